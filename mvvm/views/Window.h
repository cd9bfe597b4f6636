// Window: a view that a window manager shows, hides, activates and
// dismisses (see IWindowManager for the order of transitions). A window is
// created once (OnCreate runs with the bundle it was created with), shown
// and hidden any number of times, and dismissed once, which destroys its
// object. The activated window is interactable; a passivated one is not.
//
// Each transition changes State(), runs the matching hook and fires
// StateChanged; with GlobalSetting::enableWindowStateBroadcast on it is also
// sent on the application context's WindowStateBroadcast.
// Subclasses that override OnDestroy call Window::OnDestroy().
// Main thread only.
#pragma once
#include <any>
#include <string>
#include <unordered_map>

#include "mvvm/core/Event.h"
#include "mvvm/views/IWindowManager.h"
#include "mvvm/views/UIView.h"
#include "mvvm/views/WindowState.h"

namespace Mvvm {

// Data handed to a window when it is created.
using WindowBundle = std::unordered_map<std::string, std::any>;

class Window : public UIView {
 public:
  WindowState State() const { return windowState; }
  bool Created() const { return isCreated; }
  // Shown by its manager and not hidden since.
  bool Shown() const { return isShown; }
  bool Activated() const { return isActivated; }
  bool Dismissed() const { return isDismissed; }

  IWindowManager* WindowManager() const { return windowManagerRef.Get(); }
  // Gives the window a manager (taking it out of the old one's stack); Show adds it.
  void SetWindowManager(IWindowManager* windowManager);

  // Runs OnCreate once; Show does it when needed.
  void Create(const WindowBundle& bundle = {});
  // Shows through the window's manager; a window without one is given the
  // scene's GlobalWindowManager, and with none in the scene this throws
  // NotFoundException("Not found the GlobalWindowManager.").
  void Show();
  void Hide();
  void Dismiss();

  Event<const WindowStateEventArgs&>& StateChanged() { return stateChangedEvent; }

 protected:
  Window() = default;
  virtual void OnCreate(const WindowBundle& /*bundle*/) {}
  virtual void OnShow() {}
  virtual void OnHide() {}
  virtual void OnActivatedChanged() {}
  virtual void OnDismiss() {}
  void OnDestroy() override;

 private:
  friend class WindowManagerCore;
  void DoShow();
  void DoHide();
  void DoActivate();
  void DoPassivate();
  void DoDismiss();
  void ChangeState(WindowState next);

  WindowManagerRef windowManagerRef;
  WindowState windowState = WindowState::None;
  bool isCreated = false;
  bool isShown = false;
  bool isActivated = false;
  bool isDismissed = false;
  Event<const WindowStateEventArgs&> stateChangedEvent;
};

}  // namespace Mvvm
