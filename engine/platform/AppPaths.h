// Application: where the program keeps its files, which platform it runs on
// and the language its user reads.
//
// The data folder holds everything the program writes for the player (the
// preference database, migrated files). On desktop it is
// $XDG_DATA_HOME/gapstride, or ~/.local/share/gapstride when XDG_DATA_HOME is
// unset, empty or relative; the program's --data-dir replaces it through
// SetDataDirOverride, which it calls before anything opens the store.
//
// Threading: every function may be called from any thread.
#pragma once
#include <cstdint>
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
