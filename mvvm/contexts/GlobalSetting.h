// GlobalSetting: the framework's switches, one set per application context
// (so per engine). The two switches are off until start-up turns them on.
#pragma once
#include "mvvm/core/Log.h"

namespace Mvvm {

struct GlobalSetting {
  // Every window state change is also sent on the application context's
  // WindowStateBroadcast, besides the window's own StateChanged event.
  bool enableWindowStateBroadcast = false;
  // A view's Interactable flag is carried by its canvas group's pointer
  // blocking (blocksRaycasts) in place of the group's interactable flag, so
  // a non-interactable view lets taps through to what lies behind it.
  bool useBlocksRaycastsInsteadOfInteractable = false;
  // The framework's log level (see Log): warnings and errors by default.
  LogLevel logLevel = LogLevel::Warn;

  // The settings of the current application context.
  static GlobalSetting& Current();
};

}  // namespace Mvvm
