/*
 * Builds a message panel on a layer of its own and takes it down again when the close button is
 * pressed. The component sits on the layer's object, so Close hides and destroys the panel and its
 * texts together with it.
 */
#include "sdk/desktop/NoticeOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "sdk/desktop/DesktopOverlay.h"

namespace {

const Gs::Color kBackdrop = Gs::Color::FromBytes(0, 0, 0, 170);
const Gs::Color kPanel = Gs::Color::FromBytes(250, 248, 242);
const Gs::Color kHeader = Gs::Color::FromBytes(255, 106, 74);
const Gs::Color kInk = Gs::Color::FromBytes(52, 56, 72);

constexpr float kPanelW = 900;
constexpr float kPanelH = 640;

}  // namespace

NoticeOverlay* NoticeOverlay::Show(const std::string& title, const std::string& body) {
  Gs::Transform* layer = DesktopOverlay::CreateLayer(kLayerName, kBackdrop);
  auto* notice = layer->gameObject()->AddComponent<NoticeOverlay>();
  notice->bodyText = body;
  Gs::Transform* panel =
      DesktopOverlay::AddImage(layer, "Panel", {0, 0}, {kPanelW, kPanelH}, "panel", kPanel, kPanel)->transform();
  panel->GetComponent<Gs::Image>()->raycastTarget = true;
  // Placed from the panel's centre: 640 / 2 - 110 = 210, so a header 160 high spans 130 to 290 and
  // stays 30 below the panel's top edge at 320.
  Gs::Transform* header = DesktopOverlay::AddImage(panel, "Header", {0, kPanelH / 2 - 110}, {kPanelW - 60, 160},
                                                   "panel_header", Gs::Color::white(), kHeader)
                              ->transform();
  DesktopOverlay::AddText(header, "Title", {0, 6}, {kPanelW - 260, 150}, title, 76, Gs::Color::white());
  DesktopOverlay::AddCloseButton(panel, "Close", {kPanelW / 2 - 20, kPanelH / 2 - 20}, 120, [notice] { notice->Close(); });
  DesktopOverlay::AddText(panel, "Body", {0, -80}, {kPanelW - 120, 380}, body, 54, kInk);
  return notice;
}

void NoticeOverlay::Close() {
  // The object lives on until the end of the frame, so a second call can still arrive; it must
  // change nothing.
  if (done) return;
  done = true;
  gameObject()->SetActive(false);
  Gs::Object::Destroy(gameObject());
}
