// Extensions: small shared helpers of the framework. Number parsing never
// depends on the C or C++ locale: it always reads the culture-independent
// ("invariant") forms. Every function may be called from any thread.
//
// The try-forms accept the full "any" number style: leading and trailing
// white space (tab, line feed, vertical tab, form feed, carriage return,
// blank), one sign before or after the number, parentheses for a negative
// value, "," thousands separators after the first digit and before the
// decimal point, one "." decimal point, an exponent ("e"/"E", optional sign,
// digits) and one currency symbol "¤". A sign followed by white space is
// refused unless the currency symbol came first ("-¤ 5" reads, "- 5" does not).
// The integer forms succeed only when the value has no non-zero fractional
// digit and fits the type; the floating forms also read "Infinity",
// "-Infinity" and "NaN", and refuse finite text beyond the type's range.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VoGameFramework::Core {

class Extensions {
 public:
  Extensions() = delete;

  // Splits `src` at any of the separators (the earliest listed one wins where
  // several match at one place), dropping empty pieces. With no non-empty
  // separator, splits at white space.
  static std::vector<std::string> StringSplitRemoveEmptyEntries(std::string_view src,
                                                                const std::vector<std::string>& separator);

  // Empties a directory: every entry below it goes, the directory stays. A
  // missing directory is left alone; a failure stops the work and is written
  // to the framework's debug log.
  static void DelectDir(const std::string& srcPath);
  // The same work, with a failure thrown to the caller instead of logged.
  static void EmptyDirectory(const std::string& srcPath);

  // Integer text with optional surrounding white space and a leading sign.
  // Throws FormatException on bad text and OverflowException out of range.
  static int32_t IntParse(std::string_view s);
  static int64_t LongParse(std::string_view s);

  // The "any" style above; false (and a zero result) on failure, never throws.
  static bool IntTryParse(std::string_view s, int32_t& result);
  static bool LongTryParse(std::string_view s, int64_t& result);
  static bool FloatTryParse(std::string_view s, float& result);
  static bool DoubleTryParse(std::string_view s, double& result);

  // The local current time in a custom date/time pattern: yyyy, yy, MM, M,
  // MMM, MMMM, dd, d, ddd, dddd, HH, H, hh, h, mm, m, ss, s, f..fffffff,
  // F..FFFFFFF, tt, t, z, zz, zzz, K; ':' and '/' as themselves; text in
  // quotes and characters after a backslash literally.
  static std::string DateTimeNowToString(std::string_view fomart);
  // The same for a given moment, broken down in local time.
  static std::string FormatDateTime(std::string_view fomart, int64_t unixNanoseconds);
};

}  // namespace VoGameFramework::Core
