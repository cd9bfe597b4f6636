/*
 * Loads all the tables into memory first, so a malformed row stops the run before any output is
 * written. English then serves as the reference key set, and each table is compared with it and
 * written in turn, while its displayed characters gather in one shared set. That set, widened with
 * fixed extras, becomes glyphs.txt last. Failures are thrown as runtime_error, and a key mismatch
 * can leave tables written earlier in the loop on disk.
 */
#include "content/tools/text/LanguageTables.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace ContentTool {

namespace {

// Splits UTF-8 text into code points (the tables are checked to be valid UTF-8).
std::vector<std::string> CodePoints(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length: 0xC3 >> 5 is 6, so "é" (C3 A9) takes two
    // bytes. A stray continuation byte such as 0xA9 matches no pattern and gets 0.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // Checking the length against the end first keeps the continuation loop below inside the
    // string.
    if (len == 0 || i + len > s.size()) throw std::runtime_error("language table is not valid UTF-8");
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) throw std::runtime_error("language table is not valid UTF-8");
    }
    out.push_back(s.substr(i, len));
    i += len;
  }
  return out;
}

// What the game shows for a stored value: "\n" pairs become line breaks, "^" a comma.
std::string Shown(const std::string& v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    // A backslash at the very end, or before any letter but n, is kept as it is.
    if (v[i] == '\\' && i + 1 < v.size() && v[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else if (v[i] == '^') {
      out += ',';
    } else {
      out += v[i];
    }
  }
  return out;
}

struct Table {
  std::string header;
  std::vector<std::pair<std::string, std::string>> rows;
};

Table ReadTable(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file);
  Table t;
  std::string line;
  std::set<std::string> seen;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // Binary mode leaves the CR of a CRLF ending in place; kept, it would fail the header
    // comparison and end up in values.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (t.header.empty()) {
      if (line != "Key,LanguageValue") throw std::runtime_error(file + ": the header must be Key,LanguageValue");
      t.header = line;
      continue;
    }
    // Values are plain fields: a comma is written "^" and quotes are not used, so
    // the game's CSV reader sees exactly two fields per row.
    auto comma = line.find(',');
    if (comma == std::string::npos || line.find(',', comma + 1) != std::string::npos ||
        line.find('"') != std::string::npos) {
      throw std::runtime_error(file + ":" + std::to_string(lineNo) + ": a row is a key, one comma and a value");
    }
    std::string key = line.substr(0, comma), value = line.substr(comma + 1);
    if (key.empty() || value.empty()) throw std::runtime_error(file + ":" + std::to_string(lineNo) + ": empty key or value");
    if (!seen.insert(key).second) throw std::runtime_error(file + ": duplicate key " + key);
    // The result is dropped: the call is here for its throw on malformed bytes.
    CodePoints(value);
    t.rows.emplace_back(key, value);
  }
  if (t.rows.size() < 2) throw std::runtime_error(file + ": a table needs a header and at least two rows");
  return t;
}

}  // namespace

const std::vector<std::string>& LanguageTableNames() {
  static const std::vector<std::string> names = {"ChineseSimplified", "French", "English"};
  return names;
}

const std::vector<std::string>& RequiredLanguageKeys() {
  static const std::vector<std::string> keys = {"shop",   "heros",   "enableCherry", "disableCherry", "guideTitle", "guidePlay",
                                                "cutTips", "stickTips", "share",      "gameover",      "score",      "bestScore",
                                                "earn",   "videoTitle", "videoWatch", "videoClose"};
  return keys;
}

void WriteLanguageTables(const std::string& srcDir, const std::string& outDir) {
  std::map<std::string, Table> tables;
  for (const auto& name : LanguageTableNames()) tables[name] = ReadTable(srcDir + "/" + name + ".csv");
  // Every table carries the same keys, the required ones included.
  const auto& ref = tables.at("English");
  std::set<std::string> refKeys;
  for (const auto& [k, v] : ref.rows) refKeys.insert(k);
  // Checking English alone is enough, because the equality test below holds the other tables to
  // the same keys.
  for (const auto& k : RequiredLanguageKeys()) {
    if (!refKeys.count(k)) throw std::runtime_error("English.csv lacks the key " + k);
  }
  std::set<std::string> glyphs;
  for (const auto& [name, t] : tables) {
    std::set<std::string> keys;
    for (const auto& [k, v] : t.rows) {
      keys.insert(k);
      // Glyphs come from the displayed form, so "a^b" contributes a comma rather than a caret.
      for (const auto& cp : CodePoints(Shown(v))) glyphs.insert(cp);
    }
    // Comparing sets ignores row order but rejects both missing and additional keys.
    if (keys != refKeys) throw std::runtime_error(name + ".csv does not hold the same keys as English.csv");
    std::ofstream out(outDir + "/" + name + ".csv", std::ios::binary);
    out << t.header;
    // Writes the stored value, not the displayed one: a real comma or line break would split the
    // row.
    for (const auto& [k, v] : t.rows) out << "\n" << k << "," << v;
    out << "\n";
    if (!out) throw std::runtime_error("cannot write " + name + ".csv");
  }
  // The font must also draw every number, sign and Latin letter the game prints
  // (scores, "+20", "N/A", the share text), whatever the language.
  for (char c = 0x20; c < 0x7F; ++c) glyphs.insert(std::string(1, c));
  for (const char* extra : {"×", "…", "·", "©", "\u00A0"}) glyphs.insert(extra);
  // Line breaks enter the set through Shown but need no glyph.
  glyphs.erase("\n");
  std::ofstream g(outDir + "/glyphs.txt", std::ios::binary);
  for (const auto& cp : glyphs) g << cp;
  g << "\n";
  if (!g) throw std::runtime_error("cannot write glyphs.txt");
}

}  // namespace ContentTool
