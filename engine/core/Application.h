// Application: the process's own state as the platform reports it. When
// the window is hidden or minimized (or the app goes to the background on a
// phone) the platform marks the application paused: the frame clock stops
// and whoever plays sound pauses it; on return everything resumes where it
// was, without a jump in time. Focus is reported separately (a window can
// be visible without focus).
//
// Handlers run synchronously on the main thread, in subscription order; a
// handler may subscribe or unsubscribe others (the change applies from the
// next notification). The pause and focus calls are main thread only; the
// file, platform and language calls may come from any thread.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/platform/SystemLanguage.h"

namespace Gs {

// The platforms the code branches on. Only the desktop Linux value is ever
// reported by this build; the others exist so that platform branches read
// the same here as on the targets they describe.
enum class RuntimePlatform : int {
  LinuxPlayer,
  WindowsPlayer,
  WindowsEditor,
  OSXPlayer,
  OSXEditor,
  IPhonePlayer,
  Android,
  WebGLPlayer,
};

const char* RuntimePlatformName(RuntimePlatform platform);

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

  // ---- files, platform and language (any thread; see AppPaths.h) ----
  // The data folder, created on first use. When it cannot be created or
  // written, one error line is logged and the result is empty; the next call
  // tries again (without repeating the line for the same folder).
  static std::string persistentDataPath();
  // Replaces the data folder from now on; an empty path restores the default.
  // Stores opened on the old folder notice the change (see DataDirGeneration).
  static void SetDataDirOverride(const std::string& path);
  // The folder persistentDataPath() would use, without creating or checking it.
  static std::string DataDirCandidate();
  // Bumped by every SetDataDirOverride, so long-lived users of the data folder
  // can tell cheaply that it moved.
  static uint64_t DataDirGeneration();

  static RuntimePlatform platform();

  // The user's language (see SystemLanguage.h for how it is read).
  static SystemLanguage systemLanguage();
  // Replaces the platform's answer from now on; nullopt restores it.
  static void SetSystemLanguageOverride(std::optional<SystemLanguage> language);

  // The application's package identifier (the name of its private folder on
  // phones). A setting; "com.gapstride.game" unless told otherwise.
  static std::string identifier();
  static void SetIdentifier(const std::string& id);
};

}  // namespace Gs
