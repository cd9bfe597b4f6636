// KvStoreWrapper: the one place that knows where the user data store keeps its
// entries. This build keeps them in the engine's persistent preferences
// (Gs::PlayerPrefs) on every platform, so the operations shaped for a native
// memory-mapped store (Init, InitExtra, FixKvStoreRootDir, GetKvStoreRootDir,
// getAndroidJavaClass) do nothing, and the "extra" operations address the same
// entries as the main ones.
//
// Encodings: bool crosses as int 1/0 and sits in an int entry; long and double
// sit in text entries (decimal text; shortest text that reads back to the same
// double, with '.' whatever the locale). Values are in the clear.
//
// Threading: main thread use; the preference store under it is safe from any thread.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace VoGameFrameworkHelper {

// Raised when the text under a long or double key does not read as a number.
class FormatException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class KvStoreWrapper {
 public:
  static void Init(const std::string& path, const std::string& cryptKey);
  static void InitExtra(const std::string& path, const std::string& cryptKey);
  static void FixKvStoreRootDir(const std::string& path);
  static std::string GetKvStoreRootDir();

  static void SetBool(const std::string& key, int value);
  static int GetBool(const std::string& key, int defValue);
  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defValue);
  static void SetLong(const std::string& key, int64_t value);
  // Throws FormatException when the stored text is not a 64-bit integer.
  static int64_t GetLong(const std::string& key, int64_t defValue);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defValue);
  static void SetDouble(const std::string& key, double value);
  // Throws FormatException when the stored text is not a number.
  static double GetDouble(const std::string& key, double defValue);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defValue);

  static void RemoveValueForKey(const std::string& key);
  static void RemoveValueWithType(const std::string& key, const std::string& valueType);
  static void RemoveValuesForKeys(const std::vector<std::string>& keys);
  // `valueTypes` is not needed by this back end.
  static void RemoveValuesWithTypes(const std::vector<std::string>& keys, const std::vector<std::string>& valueTypes);
  // 1 when the key holds a value of any type, else 0.
  static int ContainsKey(const std::string& key);
  static void ClearAll();
  // The preference back end cannot list its keys: always no array.
  static std::optional<std::vector<std::string>> GetAllKeys();

  static void SetIntExtra(const std::string& key, int value);
  static int GetIntExtra(const std::string& key, int defValue);
  static void SetStringExtra(const std::string& key, const std::string& value);
  static std::string GetStringExtra(const std::string& key, const std::string& defValue);
  static void RemoveValueForKeyExtra(const std::string& key, const std::string& valueType);
  static void ClearAllExtra();

  // The handle of the native store's platform class; none in this build.
  static void* getAndroidJavaClass();

  // Moves src/srcName to target/targetName, replacing it, when the source exists.
  static void FileMove(const std::string& src, const std::string& target, const std::string& srcName,
                       const std::string& targetName);
  // Renames target/srcName to target/targetName when the first exists and the second does not.
  static void CheckFileIsRename(const std::string& target, const std::string& srcName, const std::string& targetName);

  // The text forms of long and double entries.
  static std::string LongToText(int64_t value);
  static std::string DoubleToText(double value);
  // Leading and trailing white space and a leading sign are accepted; throw FormatException otherwise.
  static int64_t ParseLong(const std::string& text);
  static double ParseDouble(const std::string& text);
};

}  // namespace VoGameFrameworkHelper
