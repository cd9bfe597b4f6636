// Application: the process's own state as the platform reports it. When
// the window is hidden or minimized (or the app goes to the background on a
// phone) the platform marks the application paused: the frame clock stops
// and whoever plays sound pauses it; on return everything resumes where it
// was, without a jump in time. Focus is reported separately (a window can
// be visible without focus).
//
// Handlers run synchronously on the main thread, in subscription order; a
// handler may subscribe or unsubscribe others (the change applies from the
// next notification). Main thread only.
#pragma once
#include <functional>

namespace Gs {

class Application {
 public:
  using Handler = std::function<void(bool)>;

  static bool isPaused();
  static bool isFocused();
  // Called by the platform; notifies only on a change.
  static void SetPaused(bool paused);
  static void SetFocused(bool focused);

  // Subscriptions return an id for removal. Pause handlers get true when
  // the application pauses and false when it resumes; focus handlers get
  // the new focus.
  static int AddPauseHandler(Handler handler);
  static int AddFocusHandler(Handler handler);
  static void RemoveHandler(int id);
};

}  // namespace Gs
