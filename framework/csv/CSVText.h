// CSVText: the field scanner behind CSVTable, working on views so that a row
// is copied once, into its values. Internal to the CSV module.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace VoGameFramework::CSV {

class CSVText {
 public:
  CSVText() = delete;

  // Cuts `line` into fields. Views point into `line`, or into `arena` for
  // quoted fields whose doubled quotes had to be undone.
  static void SplitLine(std::string_view line, std::vector<std::string_view>& fields, std::string& arena);

  // The quoted field starting at `start` (its first quote): `raw` is the text
  // between the opening and the closing quote, doubled quotes still doubled.
  // Returns the index after the closing quote; on a missing closing quote
  // logs the error, leaves `raw` empty and returns the line's length.
  static size_t FindOddQuotation(std::string_view line, size_t start, std::string_view& raw);
  // The same, telling whether `raw` holds doubled quotes.
  static size_t FindOddQuotation(std::string_view line, size_t start, std::string_view& raw, bool& doubled);

  // The same on a line the caller owns: a quoted field with doubled quotes is
  // undone inside its own span of the line, and every view points into it.
  static void SplitLineInPlace(char* line, size_t length, std::vector<std::string_view>& fields);

  // Appends `raw` with every pair of double quotes made one.
  static void AppendUnescaped(std::string_view raw, std::string& out);

  // `text` without leading and trailing white space (ASCII and the Unicode
  // spaces, in UTF-8).
  static std::string_view Trim(std::string_view text) {
    // Most fields start and end with a printable ASCII character.
    if (text.empty() || (IsPlain(text.front()) && IsPlain(text.back()))) return text;
    return TrimSlow(text);
  }

  // Index of the first comma or quote at or after `i` in p[0, n), or `n`.
  static size_t NextSeparatorOrQuote(const char* p, size_t i, size_t n);

 private:
  static bool IsPlain(char c) { return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 0x80; }
  static std::string_view TrimSlow(std::string_view text);
};

}  // namespace VoGameFramework::CSV
