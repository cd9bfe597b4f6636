/*
 * Builds the best scores screen from DesktopOverlay parts and takes it down again. Show makes a
 * layer, attaches the component to it and hangs the panel with its header, close button and two
 * rows beneath, so Close has only the layer's object to destroy. The scores become text once, so
 * an open board does not follow later changes.
 */
#include "sdk/desktop/BestScoresOverlay.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "sdk/desktop/DesktopOverlay.h"

namespace {

const Gs::Color kBackdrop = Gs::Color::FromBytes(0, 0, 0, 170);
const Gs::Color kPanel = Gs::Color::FromBytes(250, 248, 242);
const Gs::Color kHeader = Gs::Color::FromBytes(255, 106, 74);
const Gs::Color kInk = Gs::Color::FromBytes(52, 56, 72);
const Gs::Color kRow = Gs::Color::FromBytes(236, 232, 222);

constexpr float kPanelW = 900;
constexpr float kPanelH = 680;

std::string ScoreText(std::optional<long long> score) { return score ? std::to_string(*score) : "-"; }

void AddRow(Gs::Transform* panel, const char* name, float y, const std::string& mode, const std::string& score) {
  // With the panel 900 wide a row is 760 wide, from -380 to 380 about its centre; the mode's box
  // starts at -360 and the score's ends at 350.
  Gs::Transform* row =
      DesktopOverlay::AddImage(panel, name, {0, y}, {kPanelW - 140, 150}, "panel_tinted", Gs::Color::white(), kRow)
          ->transform();
  DesktopOverlay::AddText(row, "Mode", {-120, 0}, {kPanelW - 420, 140}, mode, 56, kInk, Gs::TextAnchor::MiddleLeft);
  DesktopOverlay::AddText(row, "Score", {200, 0}, {300, 140}, score, 72, kInk, Gs::TextAnchor::MiddleRight);
}

}  // namespace

BestScoresOverlay* BestScoresOverlay::Show(std::optional<long long> classic, std::optional<long long> cut) {
  Gs::Transform* layer = DesktopOverlay::CreateLayer(kLayerName, kBackdrop);
  auto* board = layer->gameObject()->AddComponent<BestScoresOverlay>();
  Gs::Transform* panel =
      DesktopOverlay::AddImage(layer, "Panel", {0, 0}, {kPanelW, kPanelH}, "panel", kPanel, kPanel)->transform();
  panel->GetComponent<Gs::Image>()->raycastTarget = true;
  Gs::Transform* header = DesktopOverlay::AddImage(panel, "Header", {0, kPanelH / 2 - 110}, {kPanelW - 60, 160},
                                                   "panel_header", Gs::Color::white(), kHeader)
                              ->transform();
  DesktopOverlay::AddText(header, "Title", {0, 6}, {kPanelW - 260, 150}, DesktopOverlay::LocalText("bestScore", "Best"),
                          76, Gs::Color::white());
  // The centre lies 20 in from the panel's corner and the button is 120 across, so it sticks out
  // by 40 at the top and the right.
  DesktopOverlay::AddCloseButton(panel, "Close", {kPanelW / 2 - 20, kPanelH / 2 - 20}, 120, [board] { board->Close(); });
  AddRow(panel, "Classic", 10, "Classic", ScoreText(classic));
  AddRow(panel, "Cut", -180, "Cut", ScoreText(cut));
  return board;
}

void BestScoresOverlay::Close() {
  // A second call finds done set and does nothing, so the object is destroyed once.
  if (done) return;
  done = true;
  gameObject()->SetActive(false);
  Gs::Object::Destroy(gameObject());
}
