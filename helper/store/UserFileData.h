// UserFileData: the game's one door to its saved values (cherries, best
// scores, heroes, switches, tutorial flags, the migration flag). A scene-
// persistent singleton that forwards every call to KvStoreWrapper; a key that
// was never written, or was removed, reads as the caller's default.
//
// Settings: the store's folder name under the data folder (default
// "VoUserFileData") and the store key handed to the wrapper, both meant for a
// native store and unused by the preference back end. The key is never
// logged or shown. Set them before the singleton is first created.
//
// `ifSqlite` asks for the write to be committed at once; every write of the
// preference back end already is, so it changes nothing.
//
// Threading: main thread only, like every scene component.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/MonoSingleton.h"

namespace VoGameFrameworkHelper {

class UserFileData : public VoGameFramework::Core::MonoSingleton<UserFileData> {
 public:
  static constexpr bool defSqlite = false;

  // The store's folder name under the data folder.
  static std::string UserFileDataRoot();
  static void SetUserFileDataRoot(const std::string& name);
  // The store's key (seven lower-case letters for a native store).
  static void SetCryptKey(const std::string& key);

  // The data folder, filled by Init.
  std::string InternalPath;

  // Fills InternalPath and hands the store folder and key to the wrapper.
  void Init() override;

  bool GetBoolForKey(const std::string& key, bool defVaule = false);
  int GetIntForKey(const std::string& key, int defValue = 0);
  // Throws FormatException when the key holds text that is not an integer.
  int64_t GetLongForKey(const std::string& key, int64_t defValue = 0);
  float GetFloatForKey(const std::string& key, float defVaule = 0.0f);
  // Throws FormatException when the key holds text that is not a number.
  double GetDoubleForKey(const std::string& key, double defValue = 0.0);
  std::string GetStringForKey(const std::string& key, const std::string& defValue = "");

  void SetBoolForKey(const std::string& key, bool vaule, bool ifSqlite = true);
  void SetIntForKey(const std::string& key, int vaule, bool ifSqlite = true);
  void SetLongForKey(const std::string& key, int64_t vaule, bool ifSqlite = true);
  void SetFloatForKey(const std::string& key, float vaule, bool ifSqlite = true);
  void SetDoubleForKey(const std::string& key, double vaule, bool ifSqlite = true);
  void SetStringForKey(const std::string& key, const std::string& vaule, bool ifSqlite = true);

  // Deletes the key whatever its type; `valueType` is not needed here.
  void RemoveValueForKey(const std::string& key, const std::string& valueType = "", bool ifSqlite = true);
  // Deletes every key, so the game behaves as on its first launch.
  void ClearAll();
  // Not supported by the preference back end: always no array.
  std::optional<std::vector<std::string>> GetAllKeys();

  // The "extra" store; with the preference back end it shares the main entries.
  int GetIntForKeyExtra(const std::string& key, int defValue = 0);
  std::string GetStringForKeyExtra(const std::string& key, const std::string& defValue = "");
  void SetIntForKeyExtra(const std::string& key, int vaule);
  void SetStringForKeyExtra(const std::string& key, const std::string& vaule);
};

}  // namespace VoGameFrameworkHelper
