// UTF-8 helpers for text layout: decode one code point at a time, and the
// classes of characters that matter for line breaking. Invalid bytes decode
// as U+FFFD and advance by one, so malformed text never stalls a loop.
#pragma once
#include <cstddef>
#include <string_view>

namespace Gs::Utf8 {

// Decodes the code point at `i` and moves `i` past it.
char32_t Next(std::string_view text, size_t& i);

// Ideographs, kana, hangul and full-width forms: a line may break before and
// after each of them even without spaces.
bool IsWideBreakable(char32_t c);
// Closing punctuation that must not start a line (，。！？、：；）」 and their kind).
bool IsNoLineStart(char32_t c);
inline bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

}  // namespace Gs::Utf8
