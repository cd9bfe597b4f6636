// PopupWindow: the window whose transform is the popup UI root. It is made
// after the main window under the same container, so everything under it
// (shops, tutorials, the fail screen, the mask, the cut-mode view) draws in
// front of the main UI root. It has no behaviour of its own. Main thread only.
#pragma once
#include "mvvm/views/Window.h"

class PopupWindow : public Mvvm::Window {
 protected:
  void OnCreate(const Mvvm::WindowBundle& /*bundle*/) override {}
};
