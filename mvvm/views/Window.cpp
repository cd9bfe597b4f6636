#include "mvvm/views/Window.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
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
  IWindowManager* old = manager.Get();
  if (old == windowManager) return;
  manager = windowManager;  // first, so the old manager's Remove does not come back here
  if (old && old->Contains(this)) old->Remove(this);
}

void Window::Create(const WindowBundle& bundle) {
  if (created || dismissed) return;
  created = true;
  ChangeState(WindowState::Created);
  OnCreate(bundle);
}

void Window::Show() {
  if (dismissed) {
    Gs::Debug::LogError("Window \"" + name() + "\" was dismissed and cannot be shown again.");
    return;
  }
  IWindowManager* m = manager.Get();
  if (!m) {
    m = Gs::Object::FindObjectOfType<GlobalWindowManager>();
    if (!m) throw NotFoundException("Not found the GlobalWindowManager.");
    SetWindowManager(m);
  }
  m->Show(this);
}

void Window::Hide() {
  if (IWindowManager* m = manager.Get(); m && m->Contains(this)) {
    m->Hide(this);
    return;
  }
  if (activated) DoPassivate();
  if (shown) DoHide();
}

void Window::Dismiss() {
  if (dismissed) return;
  if (IWindowManager* m = manager.Get(); m && m->Contains(this)) {
    m->Dismiss(this);
    return;
  }
  if (activated) DoPassivate();
  if (shown) DoHide();
  DoDismiss();
}

void Window::OnDestroy() {
  // Leave the stack quietly: the engine may be tearing the scene down.
  if (IWindowManager* m = manager.Get()) m->Forget(this);
}

void Window::DoShow() {
  shown = true;
  SetVisibility(true);
  ChangeState(WindowState::Visible);
  OnShow();
}

void Window::DoHide() {
  shown = false;
  SetVisibility(false);
  ChangeState(WindowState::Hidden);
  OnHide();
}

void Window::DoActivate() {
  activated = true;
  SetInteractable(true);
  ChangeState(WindowState::Activated);
  OnActivatedChanged();
}

void Window::DoPassivate() {
  activated = false;
  SetInteractable(false);
  ChangeState(WindowState::Passivated);
  OnActivatedChanged();
}

void Window::DoDismiss() {
  dismissed = true;
  ChangeState(WindowState::Dismissed);
  OnDismiss();
  Gs::Object::Destroy(gameObject());
}

void Window::ChangeState(WindowState next) {
  WindowStateEventArgs args{this, state, next};
  state = next;
  stateChanged.Invoke(args);
  ApplicationContext* context = ApplicationContext::Find();
  if (context && context->Settings().enableWindowStateBroadcast) context->WindowStateBroadcast().Invoke(args);
}

}  // namespace Mvvm
