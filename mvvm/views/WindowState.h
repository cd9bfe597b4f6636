// The states a window goes through, and the arguments of a state change.
#pragma once

namespace Mvvm {

class Window;

// The last transition a window made. Created once; then Visible and Hidden
// as it is shown and hidden, Activated and Passivated as it gains and loses
// the top of its manager; Dismissed is final.
enum class WindowState { None, Created, Visible, Activated, Passivated, Hidden, Dismissed };

const char* WindowStateName(WindowState state);

struct WindowStateEventArgs {
  Window* window = nullptr;  // valid while the event runs
  WindowState oldState = WindowState::None;
  WindowState newState = WindowState::None;
};

}  // namespace Mvvm
