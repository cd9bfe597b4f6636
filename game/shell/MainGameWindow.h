// MainGameWindow: the window whose transform is the main UI root. The
// background, play and home views and the curve root live under it; popups
// are created under it and then moved to the popup UI root. It has no
// behaviour of its own. Main thread only.
#pragma once
#include "mvvm/views/Window.h"

class MainGameWindow : public Mvvm::Window {
 protected:
  void OnCreate(const Mvvm::WindowBundle& /*bundle*/) override {}
};
