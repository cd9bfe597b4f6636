#include "framework/csv/CSVText.h"

#include <cstring>

#include "engine/log/Log.h"

namespace VoGameFramework::CSV {

namespace {

// Length of the white-space character at the front of `s`, or 0.
size_t WhiteAtFront(std::string_view s) {
  unsigned char c = static_cast<unsigned char>(s[0]);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (c < 0xC2 || s.size() < 2) return 0;
  unsigned char c1 = static_cast<unsigned char>(s[1]);
  if (c == 0xC2) return c1 == 0x85 || c1 == 0xA0 ? 2 : 0;  // U+0085, U+00A0
  if (s.size() < 3) return 0;
  unsigned char c2 = static_cast<unsigned char>(s[2]);
  if (c == 0xE1) return c1 == 0x9A && c2 == 0x80 ? 3 : 0;  // U+1680
  if (c == 0xE2 && c1 == 0x80) {
    return (c2 <= 0x8A || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF) ? 3 : 0;  // U+2000..200A, 2028, 2029, 202F
  }
  if (c == 0xE2 && c1 == 0x81) return c2 == 0x9F ? 3 : 0;  // U+205F
  if (c == 0xE3) return c1 == 0x80 && c2 == 0x80 ? 3 : 0;  // U+3000
  return 0;
}

// Length of the white-space character at the back of `s`, or 0.
size_t WhiteAtBack(std::string_view s) {
  size_t n = s.size();
  unsigned char last = static_cast<unsigned char>(s[n - 1]);
  if (last < 0x80) return WhiteAtFront(s.substr(n - 1)) ? 1 : 0;
  if (n >= 2 && WhiteAtFront(s.substr(n - 2)) == 2) return 2;
  if (n >= 3 && WhiteAtFront(s.substr(n - 3)) == 3) return 3;
  return 0;
}

}  // namespace

std::string_view CSVText::Trim(std::string_view text) {
  while (!text.empty()) {
    size_t w = WhiteAtFront(text);
    if (!w) break;
    text.remove_prefix(w);
  }
  while (!text.empty()) {
    size_t w = WhiteAtBack(text);
    if (!w) break;
    text.remove_suffix(w);
  }
  return text;
}

void CSVText::AppendUnescaped(std::string_view raw, std::string& out) {
  for (size_t i = 0; i < raw.size(); ++i) {
    out.push_back(raw[i]);
    if (raw[i] == '"' && i + 1 < raw.size() && raw[i + 1] == '"') ++i;
  }
}

size_t CSVText::FindOddQuotation(std::string_view line, size_t start, std::string_view& raw) {
  const size_t n = line.size();
  size_t i = start;
  while (i < n && line[i] == '"') ++i;
  if (i < n && (i - start) % 2 == 0) Gs::Debug::LogError("csv字符串开始引号不为奇数");
  // Runs of quotes after the opening one: an even run is escaped quotes, the
  // first odd run closes the field with its last quote.
  bool evenRunAtEnd = false;
  while (i < n) {
    const void* q = std::memchr(line.data() + i, '"', n - i);
    if (!q) break;
    size_t runStart = static_cast<size_t>(static_cast<const char*>(q) - line.data());
    size_t j = runStart;
    while (j < n && line[j] == '"') ++j;
    if ((j - runStart) % 2 == 1) {
      raw = line.substr(start + 1, j - 1 - (start + 1));
      return j;
    }
    if (j == n) evenRunAtEnd = true;
    i = j;
  }
  Gs::Debug::LogError(evenRunAtEnd ? "csv字符串结束引号不为奇数" : "csv 字符串没有引号结束");
  Gs::Debug::LogError("FindOddQuotation Error");
  raw = {};
  return n;
}

void CSVText::SplitLine(std::string_view line, std::vector<std::string_view>& fields, std::string& arena) {
  fields.clear();
  arena.clear();
  // Undone quotes only shrink a field, so the arena never outgrows the line
  // and views into it stay valid.
  arena.reserve(line.size());
  const size_t n = line.size();
  size_t i = 0;
  size_t bufferStart = 0;
  while (i < n) {
    char c = line[i];
    if (c == '"') {
      std::string_view raw;
      size_t next = FindOddQuotation(line, i, raw);
      if (raw.find("\"\"") == std::string_view::npos) {
        fields.push_back(raw);
      } else {
        size_t at = arena.size();
        AppendUnescaped(raw, arena);
        fields.emplace_back(arena.data() + at, arena.size() - at);
      }
      // The character after the closing quote is the separator: skipped.
      i = next + 1;
      bufferStart = i;
    } else if (c == ',') {
      fields.push_back(line.substr(bufferStart, i - bufferStart));
      bufferStart = ++i;
    } else {
      while (i < n && line[i] != ',' && line[i] != '"') ++i;
      if (i == n) fields.push_back(line.substr(bufferStart));
    }
  }
}

}  // namespace VoGameFramework::CSV
