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

  // Appends `raw` with every pair of double quotes made one.
  static void AppendUnescaped(std::string_view raw, std::string& out);

  // `text` without leading and trailing white space (ASCII and the Unicode
  // spaces, in UTF-8).
  static std::string_view Trim(std::string_view text);
};

}  // namespace VoGameFramework::CSV
