/*
 * Validates parsed CSV tables before their contents are used as file names, versions or checksums.
 * Three table checks build on small text predicates and return an empty string for an acceptable
 * table, or a message describing the first problem found. Nothing is kept between calls and no
 * table is changed, so the checks can run in any order. The sub-configuration check also needs the
 * version its caller expects.
 */
#include "helper/resdownload/ResTableCheck.h"

#include <charconv>

namespace VoGameFrameworkHelper::ResTableCheck {

using VoGameFramework::CSV::CSVTable;

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 keeps the NUL in the search set; without it the literal would end after
  // the backslash.
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  return !name.ends_with(".temp");
}

// Splits on "/" and holds each segment to IsPlainName, so "a/b" passes while "/a", "a//b", "a/"
// and "a/../b" fail on an empty or ".." segment.
bool IsRelativePath(std::string_view path) {
  if (path.empty()) return false;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    // On the last segment slash is npos; the oversized count is clamped by substr to the end of
    // the path.
    if (!IsPlainName(path.substr(start, slash - start))) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

bool IsMd5(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The whole text must be one int: "12x" stops before the end, " 12" and "+12" do not parse, and an
// overflowing number sets ec, so each gives nullopt.
std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Entry loops skip these two keys because their rows hold no entry and would fail the per-entry
// checks.
bool IsEntryRow(std::string_view key) { return key != "int" && key != "Version"; }

namespace {

std::string Row(std::string_view key, const std::string& what) { return "row " + std::string(key) + ": " + what; }

std::string CheckExtraction(std::string_view key, const VoGameFramework::CSV::CSVDataObject& row) {
  auto isUnzip = ParseInt(row.GetValue("IsUnzip"));
  if (!isUnzip || (*isUnzip != 0 && *isUnzip != 1)) return Row(key, "IsUnzip is not 0 or 1");
  // UnzipPath is checked only when IsUnzip is 1, so a row with 0 may leave it empty.
  if (*isUnzip == 1 && !IsRelativePath(row.GetValue("UnzipPath"))) {
    return Row(key, "UnzipPath \"" + std::string(row.GetValue("UnzipPath")) + "\" leaves its folder");
  }
  return {};
}

}  // namespace

std::string CheckGroupConfig(const CSVTable& table) {
  auto version = table.DataObjDic().TryGetValue("RemoteVersion");
  if (!version || !ParseInt(version->GetValue("Value"))) return "no integer RemoteVersion";
  auto groups = table.DataObjDic().TryGetValue("GroupValue");
  if (!groups || groups->GetValue("Value").empty()) return "no GroupValue";
  return {};
}

std::string CheckTotalConfig(const CSVTable& table) {
  auto version = table.DataObjDic().TryGetValue("Version");
  if (!version || !ParseInt(version->GetValue("Version"))) return "no integer Version";
  for (const auto& row : table) {
    std::string_view key = row->ID();
    if (!IsEntryRow(key)) continue;
    std::string_view name = row->GetValue("Name");
    if (!IsPlainName(name)) return Row(key, "Name \"" + std::string(name) + "\" is not a plain name");
    if (!ParseInt(row->GetValue("Version"))) return Row(key, "Version is not an integer");
    // The save location is pinned to the name: "Hero" must be saved as "Hero.csv".
    if (row->GetValue("SaveRootPath") != "LocalResConfig" || row->GetValue("SaveFileName") != std::string(name) + ".csv") {
      return Row(key, "not saved as LocalResConfig/" + std::string(name) + ".csv");
    }
    if (!IsMd5(row->GetValue("Md5"))) return Row(key, "Md5 is not 32 lowercase hex digits");
    if (row->GetValue("DownUrl").empty()) return Row(key, "no DownUrl");
  }
  return {};
}

std::string CheckResConfig(const CSVTable& table, int listedVersion) {
  auto version = table.DataObjDic().TryGetValue("Version");
  auto number = version ? ParseInt(version->GetValue("Version")) : std::nullopt;
  if (!number) return "no integer Version";
  // Equality is required, so a newer table than the listed one is refused too.
  if (*number != listedVersion) {
    return "version " + std::to_string(*number) + " is not the listed " + std::to_string(listedVersion);
  }
  // version is non-null here, since number has a value only when that row was found.
  if (version->GetValue("DownUrl").empty()) return "no base DownUrl";
  for (const auto& row : table) {
    std::string_view key = row->ID();
    if (!IsEntryRow(key)) continue;
    if (!ParseInt(key)) return Row(key, "the key is not an integer");
    if (row->GetValue("Name").empty()) return Row(key, "no Name");
    if (!ParseInt(row->GetValue("Version"))) return Row(key, "Version is not an integer");
    std::string_view file = row->GetValue("SaveFileName");
    if (!IsPlainName(file)) return Row(key, "SaveFileName \"" + std::string(file) + "\" is not a plain file name");
    if (!IsMd5(row->GetValue("Md5"))) return Row(key, "Md5 is not 32 lowercase hex digits");
    if (std::string e = CheckExtraction(key, *row); !e.empty()) return e;
  }
  return {};
}

}  // namespace VoGameFrameworkHelper::ResTableCheck
