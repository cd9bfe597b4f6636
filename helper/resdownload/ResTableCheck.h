// ResTableCheck: what a configuration table from the content server must hold
// before it may replace the one in use. Every name that becomes part of a
// local path (sub-configuration names, file names, extraction folders) must
// stay inside its folder: no "..", no separator where a plain name is meant,
// nothing absolute. A check answers the empty text when the table is sound,
// else one line saying what is wrong.
// Pure functions; any thread.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "framework/csv/CSVTable.h"

namespace VoGameFrameworkHelper::ResTableCheck {

// A plain file or folder name: not empty, not "." or "..", no "/" or "\",
// no NUL, not ending in ".temp".
bool IsPlainName(std::string_view name);
// A relative path of plain names joined by "/".
bool IsRelativePath(std::string_view path);
// 32 lowercase hexadecimal digits.
bool IsMd5(std::string_view text);
// The whole text as an integer.
std::optional<int> ParseInt(std::string_view text);

// Rows keyed "int" or "Version" are never entries.
bool IsEntryRow(std::string_view key);

std::string CheckGroupConfig(const VoGameFramework::CSV::CSVTable& table);
std::string CheckTotalConfig(const VoGameFramework::CSV::CSVTable& table);
// `listedVersion`: the version the total configuration lists for it.
std::string CheckResConfig(const VoGameFramework::CSV::CSVTable& table, int listedVersion);

}  // namespace VoGameFrameworkHelper::ResTableCheck
