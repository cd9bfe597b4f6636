// ShellUI: how the shell's screens make views out of UI templates.
//
// CreateView loads a template from the template package, instantiates it at
// the origin under `createUnder` and places its view with
// GameUIHelper::SetBaseUIConfig under `placeUnder`. OpenPopup is that for
// popups: created under the main UI root, then moved to the popup UI root.
// A template the content lacks gives none with one line in the log (a
// warning for popups, which later releases add, an error for the views
// start-up needs); a template that fails to build gives none with the
// template layer's own error line. Main thread only.
#pragma once
#include <string>

namespace Gs {
class Transform;
}

namespace Mvvm {
class UIView;
}

class ShellUI {
 public:
  ShellUI() = delete;

  enum class Missing { Warning, Error };

  // Whether the loaded template package holds `templateName` (asks quietly:
  // nothing is logged either way).
  static bool HasUITemplate(const std::string& templateName);
  // The view of a new instance of `templateName`, or none (see above).
  static Mvvm::UIView* CreateView(const std::string& templateName, Gs::Transform* createUnder, Gs::Transform* placeUnder,
                                  Missing missing);
  // The main canvas's height over the reference height 2436 (1 without a
  // main canvas): how much shorter or taller than its layout the screen is.
  static float CanvasHeightRatio();
  // A popup: created under the main UI root, placed under the popup UI root.
  static Mvvm::UIView* OpenPopup(const std::string& templateName);
};
