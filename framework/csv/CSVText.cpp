#include "framework/csv/CSVText.h"

#include <bit>
#include <cstdint>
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

// Index of the first quote at or after `i` in p[0, n), or `n`; the same
// trick, for the short distances between quotes inside a field.
size_t NextQuote(const char* p, size_t i, size_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    for (; i + 8 <= n; i += 8) {
      uint64_t word;
      std::memcpy(&word, p + i, sizeof word);
      const uint64_t quotes = word ^ (kOnes * static_cast<unsigned char>('"'));
      const uint64_t hits = (quotes - kOnes) & ~quotes & kHighs;
      if (hits) return i + static_cast<size_t>(std::countr_zero(hits) >> 3);
    }
  }
  while (i < n && p[i] != '"') ++i;
  return i;
}

}  // namespace

std::string_view CSVText::TrimSlow(std::string_view text) {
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
  // Copies up to and including each quote, then skips the quote doubling it.
  size_t from = 0;
  while (from < raw.size()) {
    size_t quote = raw.find('"', from);
    if (quote == std::string_view::npos) {
      out.append(raw.substr(from));
      return;
    }
    out.append(raw.substr(from, quote + 1 - from));
    from = quote + 1;
    if (from < raw.size() && raw[from] == '"') ++from;
  }
}

size_t CSVText::FindOddQuotation(std::string_view line, size_t start, std::string_view& raw) {
  bool doubled = false;
  return FindOddQuotation(line, start, raw, doubled);
}

size_t CSVText::FindOddQuotation(std::string_view line, size_t start, std::string_view& raw, bool& doubled) {
  const size_t n = line.size();
  size_t i = start;
  while (i < n && line[i] == '"') ++i;
  if (i < n && (i - start) % 2 == 0) Gs::Debug::LogError("csv字符串开始引号不为奇数");
  doubled = i - start > 1;  // the opening run's quotes after the first are the field's
  // Runs of quotes after the opening one: an even run is escaped quotes, the
  // first odd run closes the field with its last quote.
  bool evenRunAtEnd = false;
  while (i < n) {
    size_t runStart = NextQuote(line.data(), i, n);
    if (runStart == n) break;
    size_t j = runStart;
    while (j < n && line[j] == '"') ++j;
    if ((j - runStart) % 2 == 1) {
      raw = line.substr(start + 1, j - 1 - (start + 1));
      doubled = doubled || j - runStart > 1;
      return j;
    }
    doubled = true;
    if (j == n) evenRunAtEnd = true;
    i = j;
  }
  Gs::Debug::LogError(evenRunAtEnd ? "csv字符串结束引号不为奇数" : "csv 字符串没有引号结束");
  Gs::Debug::LogError("FindOddQuotation Error");
  raw = line.substr(n);  // empty, but still a place in the line
  return n;
}

// Eight bytes at a time: a byte equal to the sought one turns into a zero
// byte, and the lowest zero byte of a word is found exactly by the usual bit trick.
size_t CSVText::NextSeparatorOrQuote(const char* p, size_t i, size_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    for (; i + 8 <= n; i += 8) {
      uint64_t word;
      std::memcpy(&word, p + i, sizeof word);
      const uint64_t commas = word ^ (kOnes * static_cast<unsigned char>(','));
      const uint64_t quotes = word ^ (kOnes * static_cast<unsigned char>('"'));
      const uint64_t hits = ((commas - kOnes) & ~commas & kHighs) | ((quotes - kOnes) & ~quotes & kHighs);
      if (hits) return i + static_cast<size_t>(std::countr_zero(hits) >> 3);
    }
  }
  while (i < n && p[i] != ',' && p[i] != '"') ++i;
  return i;
}

namespace {

// The index after the character that starts at `i`: one byte for ASCII, the
// lead byte and its continuation bytes for a longer UTF-8 character (fewer
// when the line cuts it short or it is malformed).
size_t AfterCharacter(std::string_view line, size_t i) {
  if (i >= line.size()) return i + 1;
  const auto lead = static_cast<unsigned char>(line[i]);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  size_t end = i + 1;
  while (end < i + length && end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) ++end;
  return end;
}

// The scan shared by both forms; `unescape` turns a quoted field's raw text
// into the field's view.
template <class Unescape>
void Split(std::string_view line, std::vector<std::string_view>& fields, Unescape&& unescape) {
  fields.clear();
  const size_t n = line.size();
  size_t i = 0;
  size_t bufferStart = 0;
  while (i < n) {
    char c = line[i];
    if (c == '"') {
      std::string_view raw;
      bool doubled = false;
      size_t next = CSVText::FindOddQuotation(line, i, raw, doubled);
      fields.push_back(doubled ? unescape(raw) : raw);
      // The character after the closing quote is the separator: skipped, whole.
      i = AfterCharacter(line, next);
      bufferStart = i;
    } else if (c == ',') {
      fields.push_back(line.substr(bufferStart, i - bufferStart));
      bufferStart = ++i;
    } else {
      i = CSVText::NextSeparatorOrQuote(line.data(), i, n);
      if (i == n) fields.push_back(line.substr(bufferStart));
    }
  }
}

}  // namespace

void CSVText::SplitLineInPlace(char* line, size_t length, std::vector<std::string_view>& fields) {
  Split(std::string_view(line, length), fields, [line](std::string_view raw) {
    // Undoing doubled quotes only shrinks the text, so it is written over
    // itself from the left; the scan has already passed this span.
    char* to = line + (raw.data() - line);
    size_t out = 0;
    for (size_t k = 0; k < raw.size(); ++k) {
      to[out++] = raw[k];
      if (raw[k] == '"' && k + 1 < raw.size() && raw[k + 1] == '"') ++k;
    }
    return std::string_view(to, out);
  });
}

void CSVText::SplitLine(std::string_view line, std::vector<std::string_view>& fields, std::string& arena) {
  arena.clear();
  // Undone quotes only shrink a field, so the arena never outgrows the line
  // and views into it stay valid.
  arena.reserve(line.size());
  Split(line, fields, [&arena](std::string_view raw) {
    size_t at = arena.size();
    CSVText::AppendUnescaped(raw, arena);
    return std::string_view(arena.data() + at, arena.size() - at);
  });
}

}  // namespace VoGameFramework::CSV
