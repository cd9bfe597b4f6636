/*
 * Keeps the store's folder name and key in one mutex-guarded settings object and forwards
 * saved-value calls to KvStoreWrapper. Init reads both settings once, builds the store path under
 * the data folder and passes them on, so a setter called afterwards does not reach the wrapper
 * until Init runs again. Reads and writes go through without caching, and bools are converted to
 * ints on the way.
 */
#include "helper/store/UserFileData.h"

#include <filesystem>
#include <mutex>

#include "engine/platform/AppPaths.h"
#include "helper/store/KvStoreWrapper.h"

namespace VoGameFrameworkHelper {

namespace {

struct Settings {
  std::mutex mutex;
  std::string root = "VoUserFileData";
  // Only a native store would read it; the preference back end keeps values in the clear.
  std::string cryptKey = "vofdkey";
};

// Built on first use, so the setters work before the singleton exists and even during static
// initialization. The language makes that first construction thread-safe.
Settings& TheSettings() {
  static Settings settings;
  return settings;
}

}  // namespace

std::string UserFileData::UserFileDataRoot() {
  Settings& s = TheSettings();
  std::lock_guard lock(s.mutex);
  // The copy is made while the lock is held, so a concurrent setter cannot change the string under
  // the caller.
  return s.root;
}

void UserFileData::SetUserFileDataRoot(const std::string& name) {
  Settings& s = TheSettings();
  std::lock_guard lock(s.mutex);
  s.root = name;
}

void UserFileData::SetCryptKey(const std::string& key) {
  Settings& s = TheSettings();
  std::lock_guard lock(s.mutex);
  s.cryptKey = key;
}

void UserFileData::Init() {
  // The storage root the SDK tools report is the application's data folder.
  InternalPath = Gs::Application::persistentDataPath();
  // A data folder "/data/app" with the default name gives "/data/app/VoUserFileData".
  // UserFileDataRoot takes the settings mutex itself, and that mutex is not recursive, so this
  // call must stay outside the locked block below.
  std::string rootPath = (std::filesystem::path(InternalPath) / UserFileDataRoot()).string();
  std::string key;
  {
    // The lock covers only the copy of the key and is released before the wrapper is called.
    Settings& s = TheSettings();
    std::lock_guard lock(s.mutex);
    key = s.cryptKey;
  }
  KvStoreWrapper::Init(rootPath, key);
}

bool UserFileData::GetBoolForKey(const std::string& key, bool defVaule) {
  // Any stored int other than 0 reads as true, so an entry written as 2 by SetIntForKey counts as
  // set.
  return KvStoreWrapper::GetBool(key, defVaule ? 1 : 0) != 0;
}
int UserFileData::GetIntForKey(const std::string& key, int defValue) { return KvStoreWrapper::GetInt(key, defValue); }
int64_t UserFileData::GetLongForKey(const std::string& key, int64_t defValue) {
  // A FormatException from the wrapper passes through; the default covers a missing key, not
  // malformed text.
  return KvStoreWrapper::GetLong(key, defValue);
}
float UserFileData::GetFloatForKey(const std::string& key, float defVaule) {
  return KvStoreWrapper::GetFloat(key, defVaule);
}
double UserFileData::GetDoubleForKey(const std::string& key, double defValue) {
  return KvStoreWrapper::GetDouble(key, defValue);
}
std::string UserFileData::GetStringForKey(const std::string& key, const std::string& defValue) {
  return KvStoreWrapper::GetString(key, defValue);
}

void UserFileData::SetBoolForKey(const std::string& key, bool vaule, bool) {
  KvStoreWrapper::SetBool(key, vaule ? 1 : 0);
}
void UserFileData::SetIntForKey(const std::string& key, int vaule, bool) { KvStoreWrapper::SetInt(key, vaule); }
void UserFileData::SetLongForKey(const std::string& key, int64_t vaule, bool) { KvStoreWrapper::SetLong(key, vaule); }
void UserFileData::SetFloatForKey(const std::string& key, float vaule, bool) { KvStoreWrapper::SetFloat(key, vaule); }
void UserFileData::SetDoubleForKey(const std::string& key, double vaule, bool) {
  KvStoreWrapper::SetDouble(key, vaule);
}
void UserFileData::SetStringForKey(const std::string& key, const std::string& vaule, bool) {
  KvStoreWrapper::SetString(key, vaule);
}

void UserFileData::RemoveValueForKey(const std::string& key, const std::string& valueType, bool) {
  KvStoreWrapper::RemoveValueWithType(key, valueType);
}

void UserFileData::ClearAll() { KvStoreWrapper::ClearAll(); }

std::optional<std::vector<std::string>> UserFileData::GetAllKeys() { return KvStoreWrapper::GetAllKeys(); }

// Shares its entry with GetIntForKey: a value written through either setter is seen by both
// getters.
int UserFileData::GetIntForKeyExtra(const std::string& key, int defValue) {
  return KvStoreWrapper::GetIntExtra(key, defValue);
}
std::string UserFileData::GetStringForKeyExtra(const std::string& key, const std::string& defValue) {
  return KvStoreWrapper::GetStringExtra(key, defValue);
}
void UserFileData::SetIntForKeyExtra(const std::string& key, int vaule) { KvStoreWrapper::SetIntExtra(key, vaule); }
void UserFileData::SetStringForKeyExtra(const std::string& key, const std::string& vaule) {
  KvStoreWrapper::SetStringExtra(key, vaule);
}

}  // namespace VoGameFrameworkHelper
