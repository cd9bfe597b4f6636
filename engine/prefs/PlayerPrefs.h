// PlayerPrefs: the engine's persistent preferences, the static face over one
// process-wide PreferencesStore kept in the data folder (Application).
//
// The store is process-wide rather than owned by an Engine: the entries belong
// to the install, not to one engine's lifetime, and framework code on worker
// threads may touch them where no engine is current. It opens on first use at
// persistentDataPath()/preferences.db, and reopens on the new folder after
// Application::SetDataDirOverride. A data folder that cannot be written but
// holds a store is still read (changes then stay in memory); without a data
// folder it keeps the entries in memory for the session (the folder's error
// is already logged).
//
// Every setter commits at once, so Save() is not needed for safety; it folds
// the write-ahead log into the database file (call it on quit).
//
// Threading: main thread use, safe from any thread.
#pragma once
#include <string>
#include <string_view>

namespace Gs {

class PreferencesStore;

class PlayerPrefs {
 public:
  static constexpr const char* kFileName = "preferences.db";

  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();

  // The shared store, opened on the current data folder.
  static PreferencesStore& Store();
  // Closes the shared store; the next use opens it again.
  static void Close();
};

}  // namespace Gs
