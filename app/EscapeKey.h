// EscapeKey: what Escape (and a phone's back key, which the platform layer
// reports as Escape) does in the game. It presses the back button of
// whatever is in front, as a tap on that button would:
//   - an SDK overlay (privacy menu, rewarded video, best scores, notices):
//     its close button; an overlay swallows the key either way, since it
//     is modal;
//   - else the topmost popup under the popup UI root: its button tagged
//     "EscapeButton" (the fail screen tags its home button, so Escape there
//     goes home; both shops tag their close buttons); a popup without one
//     ignores the key (the tutorials: they end only by playing them);
//   - else (the home screen, a run in progress) nothing.
// A button counts only while active; it acts as its own click handler
// decides (a busy or non-interactable button does nothing).
// One per session, kept across scenes. Main thread only.
#pragma once
#include "engine/core/Component.h"

namespace Gs {
class GameObject;
class Transform;
}  // namespace Gs

namespace GapstrideApp {

class EscapeKey : public Gs::Component {
 public:
  static constexpr const char* kButtonTag = "EscapeButton";  // the same tag as the SDK overlays' close buttons

  // What one press of Escape does now; true when a button was pressed.
  static bool Press();

 protected:
  void Update() override;

 private:
  // The last active child of `root`: the layer drawn in front.
  static Gs::GameObject* TopmostLayer(Gs::Transform* root);
  // The first active object tagged kButtonTag at or below `layer`.
  static Gs::GameObject* BackButtonOf(Gs::GameObject* layer);
  static void Click(Gs::GameObject* button);
};

}  // namespace GapstrideApp
