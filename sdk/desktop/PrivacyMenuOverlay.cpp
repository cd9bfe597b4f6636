/*
 * Shows the privacy panel and passes the player's two choices on to the callbacks given to Show.
 * Show stores the callbacks and then builds the widgets, whose buttons call RequestDeletion and
 * Close. Two flags carry the state: one lets a deletion be requested a single time, the other ends
 * the menu, after which neither action has an effect. Deleting leaves the menu open, so the
 * closing is still reported separately.
 */
#include "sdk/desktop/PrivacyMenuOverlay.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/desktop/DesktopOverlay.h"

namespace {

using DesktopOverlay::LocalText;

const Gs::Color kBackdrop = Gs::Color::FromBytes(0, 0, 0, 170);
const Gs::Color kPanel = Gs::Color::FromBytes(250, 248, 242);
const Gs::Color kHeader = Gs::Color::FromBytes(255, 106, 74);
const Gs::Color kInk = Gs::Color::FromBytes(52, 56, 72);
const Gs::Color kDanger = Gs::Color::FromBytes(214, 62, 62);
const Gs::Color kQuiet = Gs::Color::FromBytes(96, 104, 128);
const Gs::Color kDone = Gs::Color::FromBytes(40, 150, 90);

constexpr float kPanelW = 940;
constexpr float kPanelH = 1160;

}  // namespace

PrivacyMenuOverlay* PrivacyMenuOverlay::Show(std::function<void()> onClose, std::function<void()> onDeletion) {
  Gs::Transform* layer = DesktopOverlay::CreateLayer(kLayerName, kBackdrop);
  auto* menu = layer->gameObject()->AddComponent<PrivacyMenuOverlay>();
  menu->onPrivacyMenuClose = std::move(onClose);
  menu->onDataDeletion = std::move(onDeletion);
  menu->Build();
  return menu;
}

void PrivacyMenuOverlay::Build() {
  Gs::Transform* panel =
      DesktopOverlay::AddImage(transform(), "Panel", {0, 0}, {kPanelW, kPanelH}, "panel", kPanel, kPanel)->transform();
  panel->GetComponent<Gs::Image>()->raycastTarget = true;  // a tap on the panel is not a tap on the backdrop

  Gs::Transform* header = DesktopOverlay::AddImage(panel, "Header", {0, kPanelH / 2 - 110}, {kPanelW - 60, 160},
                                                   "panel_header", Gs::Color::white(), kHeader)
                              ->transform();
  DesktopOverlay::AddText(header, "Title", {0, 6}, {kPanelW - 260, 150}, LocalText("privacyTitle", "Privacy"), 76,
                          Gs::Color::white());
  DesktopOverlay::AddCloseButton(panel, "CloseCorner", {kPanelW / 2 - 20, kPanelH / 2 - 20}, 120, [this] { Close(); });

  Gs::Text* body = DesktopOverlay::AddText(
      panel, "Body", {0, 150}, {kPanelW - 140, 420},
      LocalText("privacyBody", "Your progress is stored on this device only.\nYou can delete it at any time."), 50, kInk,
      Gs::TextAnchor::MiddleCenter);
  body->lineSpacing = 1.15f;
  // Created empty to reserve its place between the body and the buttons; RequestDeletion fills it
  // through the stored reference.
  status = DesktopOverlay::AddText(panel, "Status", {0, -110}, {kPanelW - 140, 110}, "", 46, kDone);

  deleteButton = DesktopOverlay::AddButton(panel, "Delete", {0, -260}, {660, 150}, "panel", kDanger, kDanger,
                                           LocalText("privacyDelete", "Delete my data"), 54, Gs::Color::white(),
                                           [this] { RequestDeletion(); });
  DesktopOverlay::AddButton(panel, "Close", {0, -445}, {660, 150}, "panel", kQuiet, kQuiet,
                            LocalText("privacyClose", "Close"), 54, Gs::Color::white(), [this] { Close(); });
}

void PrivacyMenuOverlay::RequestDeletion() {
  // A request after closing is dropped too, since the buttons' object exists until the frame ends.
  if (deleted || done) return;
  // Set before the callback runs, so a callback that leads back here cannot report the deletion
  // twice.
  deleted = true;
  if (Gs::Button* button = deleteButton.Get()) button->interactable = false;
  if (onDataDeletion) onDataDeletion();
  // Written only after the callback has returned, so the message does not appear if the callback
  // throws. The reference is looked up at this point because the callback may have affected the
  // menu.
  if (Gs::Text* text = status.Get()) text->text = LocalText("privacyDeleted", "Your data has been deleted.");
}

void PrivacyMenuOverlay::Close() {
  if (done) return;
  done = true;
  gameObject()->SetActive(false);
  Gs::Object::Destroy(gameObject());
  // The callback is moved to a local and called last, when the menu is already hidden and closed()
  // is true. It can therefore open another screen without this one in the way, and it no longer
  // depends on the member.
  std::function<void()> report = std::move(onPrivacyMenuClose);
  if (report) report();
}
