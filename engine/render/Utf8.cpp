/*
 * Decodes UTF-8 one code point at a time and sorts code points into line-breaking classes by fixed
 * ranges and lists, with no state but the caller's index.
 */
#include "engine/render/Utf8.h"

namespace Gs::Utf8 {

// Needs i < s.size(), since the first byte is read unchecked.
char32_t Next(std::string_view s, size_t& i) {
  constexpr char32_t kBad = 0xFFFD;
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  int extra;
  char32_t cp;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    ++i;
    return kBad;
  }
  // The text ends inside the sequence: with size 2 and a three-byte lead at 0, 0 + 2 >= 2.
  if (i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return kBad;
  }
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(i + static_cast<size_t>(k));
    // Only the lead is skipped, so the byte that broke the sequence is decoded afresh by the next
    // call.
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kBad;
    }
    // Each byte adds six bits: E3 81 82 gives 0x3, 0xC1, then 0x3042.
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  // Overlong forms, surrogates and values past the last plane are not text.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  // kMin is indexed by extra: C1 BF decodes to 0x7F, below 0x80, so it is refused.
  if (cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return kBad;
  return cp;
}

bool IsWideBreakable(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||  // CJK radicals, punctuation, kana, ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||  // hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
         (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

bool IsNoLineStart(char32_t c) {
  switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F: case 0xFF1A: case 0xFF1B:
    case 0xFF09: case 0x300D: case 0x300F: case 0x3011: case 0x300B: case 0x3009: case 0x201D: case 0x2019:
    case 0x2026: case 0x30FC: case 0x3015: case 0xFF3D: case 0xFF5D:
    case ',': case '.': case '!': case '?': case ':': case ';': case ')': case ']': case '}':
      return true;
    default:
      return false;
  }
}

}  // namespace Gs::Utf8
