// Commands: an action a view triggers (a button) that its view model carries
// out, with a CanExecute guard the view can watch.
//
// RelayCommand<Args...> relays Execute to a function; it can run when it is
// enabled and its optional predicate agrees. Execute on a command that
// cannot run does nothing and answers false. CanExecuteChanged fires when
// the enabled flag changes or RaiseCanExecuteChanged is called (the
// predicate's inputs changed). Main thread only.
//   RelayCommand<Gs::GameObject*> play([this](Gs::GameObject* go) { AfterClickPlayBtn(go); });
#pragma once
#include <functional>
#include <utility>

#include "mvvm/core/Event.h"

namespace Mvvm {

template <class... Args>
class ICommand {
 public:
  virtual ~ICommand() = default;
  virtual bool CanExecute(Args... args) const = 0;
  // Runs the command if it can run; true when it ran.
  virtual bool Execute(Args... args) = 0;
  Event<>& CanExecuteChanged() { return canExecuteChanged; }

 protected:
  Event<> canExecuteChanged;
};

template <class... Args>
class RelayCommand final : public ICommand<Args...> {
 public:
  explicit RelayCommand(std::function<void(Args...)> execute, std::function<bool(Args...)> canExecute = {})
      : run(std::move(execute)), guard(std::move(canExecute)) {}

  bool Enabled() const { return enabled; }
  void SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    RaiseCanExecuteChanged();
  }
  void RaiseCanExecuteChanged() { this->canExecuteChanged.Invoke(); }

  bool CanExecute(Args... args) const override { return enabled && run && (!guard || guard(args...)); }
  bool Execute(Args... args) override {
    if (!CanExecute(args...)) return false;
    run(args...);
    return true;
  }

 private:
  std::function<void(Args...)> run;
  std::function<bool(Args...)> guard;
  bool enabled = true;
};

}  // namespace Mvvm
