/*
 * Runs a window's life cycle. The public Show, Hide and Dismiss hand over to the window's manager,
 * which calls back the private Do steps in stack order; Hide and Dismiss run those steps directly
 * when no manager holds the window. Each Do step sets its flag first, then the view, then the
 * state, and calls its hook after that, so listeners and hooks see the new values.
 */
#include "mvvm/views/Window.h"

#include "engine/core/GameObject.h"
#include "mvvm/core/Log.h"
#include "mvvm/contexts/ApplicationContext.h"
#include "mvvm/core/Exceptions.h"
#include "mvvm/views/GlobalWindowManager.h"

namespace Mvvm {

const char* WindowStateName(WindowState state) {
  switch (state) {
    case WindowState::None: return "None";
    case WindowState::Created: return "Created";
    case WindowState::Visible: return "Visible";
    case WindowState::Activated: return "Activated";
    case WindowState::Passivated: return "Passivated";
    case WindowState::Hidden: return "Hidden";
    case WindowState::Dismissed: return "Dismissed";
  }
  return "?";
}

void Window::SetWindowManager(IWindowManager* windowManager) {
  IWindowManager* old = windowManagerRef.Get();
  if (old == windowManager) return;
  windowManagerRef = windowManager;  // first, so the old manager's Remove does not come back here
  if (old && old->Contains(this)) old->Remove(this);
}

void Window::Create(const WindowBundle& bundle) {
  if (isCreated || isDismissed) return;
  // Set before the event and the hook, so a nested Create from either returns at once.
  isCreated = true;
  ChangeState(WindowState::Created);
  OnCreate(bundle);
}

void Window::Show() {
  if (isDismissed) {
    Log::Error("Window \"" + name() + "\" was dismissed and cannot be shown again.");
    return;
  }
  IWindowManager* m = windowManagerRef.Get();
  if (!m) {
    m = Gs::Object::FindObjectOfType<GlobalWindowManager>();
    if (!m) throw NotFoundException("Not found the GlobalWindowManager.");
    SetWindowManager(m);
  }
  // The manager creates the window if needed and puts it on its stack; having a manager does not
  // by itself mean being in its stack.
  m->Show(this);
}

void Window::Hide() {
  // Going through the manager lets the window below activate afterwards.
  if (IWindowManager* m = windowManagerRef.Get(); m && m->Contains(this)) {
    m->Hide(this);
    return;
  }
  // Reached without a manager or outside its stack; passivating first keeps the order Activated,
  // Passivated, Hidden.
  if (isActivated) DoPassivate();
  if (isShown) DoHide();
}

void Window::Dismiss() {
  if (isDismissed) return;
  if (IWindowManager* m = windowManagerRef.Get(); m && m->Contains(this)) {
    m->Dismiss(this);
    return;
  }
  if (isActivated) DoPassivate();
  if (isShown) DoHide();
  DoDismiss();
}

// After a dismissal through the manager the window has already left the stack, so Forget finds
// nothing to do.
void Window::OnDestroy() {
  // Leave the stack quietly: the engine may be tearing the scene down.
  if (IWindowManager* m = windowManagerRef.Get()) m->Forget(this);
}

void Window::DoShow() {
  isShown = true;
  SetVisibility(true);
  ChangeState(WindowState::Visible);
  OnShow();
}

void Window::DoHide() {
  isShown = false;
  SetVisibility(false);
  ChangeState(WindowState::Hidden);
  OnHide();
}

void Window::DoActivate() {
  isActivated = true;
  SetInteractable(true);
  ChangeState(WindowState::Activated);
  OnActivatedChanged();
}

void Window::DoPassivate() {
  isActivated = false;
  SetInteractable(false);
  ChangeState(WindowState::Passivated);
  OnActivatedChanged();
}

void Window::DoDismiss() {
  isDismissed = true;
  ChangeState(WindowState::Dismissed);
  OnDismiss();
  // Comes after OnDismiss, so the hook still has a live object; a WindowContainer dismisses its
  // own windows there.
  Gs::Object::Destroy(gameObject());
}

void Window::ChangeState(WindowState next) {
  // Captures the old state before it is overwritten. A new window's first show under an activated
  // manager reports None to Created, Created to Visible, then Visible to Activated.
  WindowStateEventArgs args{this, windowState, next};
  windowState = next;
  stateChangedEvent.Invoke(args);
  ApplicationContext* context = ApplicationContext::Find();
  if (context && context->Settings().enableWindowStateBroadcast) context->WindowStateBroadcast().Invoke(args);
}

}  // namespace Mvvm
