// The language tables "ChineseSimplified", "French" and "English": read from
// the sources in content/text/, checked (every key in every table, no raw
// comma, the "^" and "\n" conventions) and written to <out>/<Table>.csv, with
// glyphs.txt: every character the game's font must cover.
#pragma once
#include <string>
#include <vector>

namespace ContentTool {

const std::vector<std::string>& LanguageTableNames();
// The keys the game reads; every table must hold all of them.
const std::vector<std::string>& RequiredLanguageKeys();
void WriteLanguageTables(const std::string& srcDir, const std::string& outDir);

}  // namespace ContentTool
