/*
 * Maps typed reads and writes onto the engine's preferences and moves store files on disk. Int,
 * float and string values go straight through, while long and double values are turned into text
 * on writing and parsed again on reading. The parsers trim white space, drop a leading plus, and
 * demand that the whole remaining text be a number. The extra operations call the main ones, so
 * both see the same keys.
 */
#include "helper/store/KvStoreWrapper.h"

#include <locale.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/FloatChars.h"
#include "engine/prefs/PlayerPrefs.h"

namespace VoGameFrameworkHelper {

namespace {

namespace fs = std::filesystem;

// A fixed set, so the result does not depend on the current locale as isspace would.
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The view points into `text`, so that string must outlive it.
std::string_view Trimmed(const std::string& text) {
  std::string_view view(text);
  while (!view.empty() && IsWhite(view.front())) view.remove_prefix(1);
  while (!view.empty() && IsWhite(view.back())) view.remove_suffix(1);
  return view;
}

// from_chars takes '-' but not '+'; a '+' directly followed by a number is fine.
std::string_view WithoutPlus(std::string_view view) {
  // "+5" becomes "5". "+-5", "++5" and a lone "+" keep their plus, so the number parser refuses
  // them instead of reading "+-5" as -5.
  if (view.size() > 1 && view.front() == '+' && view[1] != '-' && view[1] != '+') view.remove_prefix(1);
  return view;
}

// With the error code form, a missing or unreadable path counts as no file instead of throwing.
bool IsFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// A rename, or a copy and delete where the folders lie on different file systems.
void MoveFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (!ec) return;
  // Only a move across file systems falls back to copying; other failures throw. The source is
  // removed last, and a failed copy throws before that, so the source is still there.
  if (ec != std::errc::cross_device_link) throw fs::filesystem_error("cannot move file", from, to, ec);
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::remove(from);
}

}  // namespace

void KvStoreWrapper::Init(const std::string&, const std::string&) {}
void KvStoreWrapper::InitExtra(const std::string&, const std::string&) {}
void KvStoreWrapper::FixKvStoreRootDir(const std::string&) {}
std::string KvStoreWrapper::GetKvStoreRootDir() { return {}; }

// The int is stored as given: a 5 written here reads back as 5, not 1. SetInt under the same key
// writes the same entry.
void KvStoreWrapper::SetBool(const std::string& key, int value) { Gs::PlayerPrefs::SetInt(key, value); }
int KvStoreWrapper::GetBool(const std::string& key, int defValue) { return Gs::PlayerPrefs::GetInt(key, defValue); }
void KvStoreWrapper::SetInt(const std::string& key, int value) { Gs::PlayerPrefs::SetInt(key, value); }
int KvStoreWrapper::GetInt(const std::string& key, int defValue) { return Gs::PlayerPrefs::GetInt(key, defValue); }

void KvStoreWrapper::SetLong(const std::string& key, int64_t value) {
  Gs::PlayerPrefs::SetString(key, LongToText(value));
}

int64_t KvStoreWrapper::GetLong(const std::string& key, int64_t defValue) {
  // The default takes the same route as a stored value, to text and back, which is exact for every
  // 64-bit integer.
  return ParseLong(Gs::PlayerPrefs::GetString(key, LongToText(defValue)));
}

void KvStoreWrapper::SetFloat(const std::string& key, float value) { Gs::PlayerPrefs::SetFloat(key, value); }
float KvStoreWrapper::GetFloat(const std::string& key, float defValue) {
  return Gs::PlayerPrefs::GetFloat(key, defValue);
}

void KvStoreWrapper::SetDouble(const std::string& key, double value) {
  Gs::PlayerPrefs::SetString(key, DoubleToText(value));
}

double KvStoreWrapper::GetDouble(const std::string& key, double defValue) {
  // A missing key has its default formatted and parsed too, so the text form must read back to the
  // same double.
  return ParseDouble(Gs::PlayerPrefs::GetString(key, DoubleToText(defValue)));
}

void KvStoreWrapper::SetString(const std::string& key, const std::string& value) {
  Gs::PlayerPrefs::SetString(key, value);
}

std::string KvStoreWrapper::GetString(const std::string& key, const std::string& defValue) {
  return Gs::PlayerPrefs::GetString(key, defValue);
}

void KvStoreWrapper::RemoveValueForKey(const std::string& key) { Gs::PlayerPrefs::DeleteKey(key); }
void KvStoreWrapper::RemoveValueWithType(const std::string& key, const std::string&) {
  Gs::PlayerPrefs::DeleteKey(key);
}

void KvStoreWrapper::RemoveValuesForKeys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) Gs::PlayerPrefs::DeleteKey(key);
}

void KvStoreWrapper::RemoveValuesWithTypes(const std::vector<std::string>& keys, const std::vector<std::string>&) {
  RemoveValuesForKeys(keys);
}

int KvStoreWrapper::ContainsKey(const std::string& key) { return Gs::PlayerPrefs::HasKey(key) ? 1 : 0; }
void KvStoreWrapper::ClearAll() { Gs::PlayerPrefs::DeleteAll(); }
std::optional<std::vector<std::string>> KvStoreWrapper::GetAllKeys() { return std::nullopt; }

void KvStoreWrapper::SetIntExtra(const std::string& key, int value) { SetInt(key, value); }
int KvStoreWrapper::GetIntExtra(const std::string& key, int defValue) { return GetInt(key, defValue); }
void KvStoreWrapper::SetStringExtra(const std::string& key, const std::string& value) { SetString(key, value); }
std::string KvStoreWrapper::GetStringExtra(const std::string& key, const std::string& defValue) {
  return GetString(key, defValue);
}
void KvStoreWrapper::RemoveValueForKeyExtra(const std::string& key, const std::string&) { RemoveValueForKey(key); }
void KvStoreWrapper::ClearAllExtra() { ClearAll(); }

void* KvStoreWrapper::getAndroidJavaClass() { return nullptr; }

void KvStoreWrapper::FileMove(const std::string& src, const std::string& target, const std::string& srcName,
                              const std::string& targetName) {
  fs::path from = fs::path(src) / srcName;
  fs::path to = fs::path(target) / targetName;
  // The source is checked before the target is deleted, so a missing source leaves an existing
  // target alone.
  if (!IsFile(from)) return;
  if (IsFile(to)) fs::remove(to);
  MoveFile(from, to);
}

void KvStoreWrapper::CheckFileIsRename(const std::string& target, const std::string& srcName,
                                       const std::string& targetName) {
  fs::path from = fs::path(target) / srcName;
  fs::path to = fs::path(target) / targetName;
  std::error_code ec;
  // Anything already at the new name, even a folder, stops the rename, so repeating the call after
  // a successful one changes nothing.
  if (IsFile(from) && !fs::exists(to, ec)) MoveFile(from, to);
}

std::string KvStoreWrapper::LongToText(int64_t value) { return std::to_string(value); }

std::string KvStoreWrapper::DoubleToText(double value) {
  // The shortest form of a double needs at most 24 characters, as in -2.2250738585072014e-308. No
  // NUL is written, so result.ptr marks the end.
  char buffer[64];
  auto result = Gs::FloatToChars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

int64_t KvStoreWrapper::ParseLong(const std::string& text) {
  std::string_view view = WithoutPlus(Trimmed(text));
  int64_t value = 0;
  auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
  // "9223372036854775808", one above the largest value, ends here and is not clamped.
  if (ec == std::errc::result_out_of_range) {
    throw FormatException("Value \"" + text + "\" is out of the range of a 64-bit integer");
  }
  // " +42 " passes as 42. "12abc" fails because parsing stops before the end of the view, and
  // blank text fails because no digits are found.
  if (ec != std::errc() || end != view.data() + view.size() || view.empty()) {
    throw FormatException("Input string \"" + text + "\" was not in a correct format for a 64-bit integer");
  }
  return value;
}

double KvStoreWrapper::ParseDouble(const std::string& text) {
  std::string_view view = WithoutPlus(Trimmed(text));
  double value = 0;
  auto [end, ec] = Gs::FloatFromChars(view.data(), view.data() + view.size(), value);
  // "1e999" is accepted as infinity and "1e-999" as zero. "1e999x" does not reach the end of the
  // view, so it goes on to the throw below.
  if (ec == std::errc::result_out_of_range && end == view.data() + view.size()) {
    // from_chars leaves the value alone here; a double parse gives the
    // nearest infinity or zero, which strtod in the C locale does too.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // strtod_l needs NUL-terminated text, which a trimmed view does not provide.
    std::string copy(view);
    return strtod_l(copy.c_str(), nullptr, cLocale);
  }
  if (ec != std::errc() || end != view.data() + view.size() || view.empty()) {
    throw FormatException("Input string \"" + text + "\" was not in a correct format for a double");
  }
  return value;
}

}  // namespace VoGameFrameworkHelper
