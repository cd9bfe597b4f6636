/*
 * Parses numbers, splits strings, empties folders and formats dates. Number text goes through one
 * grammar into a sign, a digit string and a power of ten, from which an integer or floating value
 * is then made, so range and rounding are decided on the exact digits. The strict integer parsers
 * throw and accept a narrow form; the Try parsers return false, zero the result first and accept
 * the whole grammar. Dates are built from Unix nanoseconds in local time, one run of equal pattern
 * letters at a time.
 */
#include "framework/core/Extensions.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <limits>
#include <type_traits>

#include "framework/core/Exceptions.h"
#include "framework/core/VoGFHelper.h"

namespace VoGameFramework::Core {

namespace {

// ---- number parsing ----

enum Style : unsigned {
  // Each bit lets ParseNumber accept one feature. A character whose bit is off stops the scan and
  // is then refused as trailing text.
  kLeadingWhite = 1u << 0,
  kTrailingWhite = 1u << 1,
  kLeadingSign = 1u << 2,
  kTrailingSign = 1u << 3,
  kParentheses = 1u << 4,
  kDecimalPoint = 1u << 5,
  kThousands = 1u << 6,
  kExponent = 1u << 7,
  kCurrency = 1u << 8,
};
// Used by the strict parsers, so "1,000", "1.0" and "5-" all fail there.
constexpr unsigned kIntegerStyle = kLeadingWhite | kTrailingWhite | kLeadingSign;
constexpr unsigned kAnyStyle =
    kIntegerStyle | kTrailingSign | kParentheses | kDecimalPoint | kThousands | kExponent | kCurrency;

constexpr std::string_view kCurrencySymbol = "\xC2\xA4";  // U+00A4, the invariant currency sign

// value = 0.digits × 10^scale
struct ParsedNumber {
  bool negative = false;
  std::string digits;  // significant digits: no leading zeros, trailing zeros stripped
  // Counts the places before the decimal point: "120.5" gives digits "1205" and scale 3.
  int64_t scale = 0;
};

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The grammar of the platform's number reader with the invariant culture's
// symbols; the value itself is kept exactly (all digits, exact scale).
bool ParseNumber(std::string_view s, unsigned styles, ParsedNumber& n) {
  enum : unsigned { kSign = 1, kParens = 2, kDigits = 4, kNonZero = 8, kDecimal = 16, kCurrencySeen = 32 };
  const size_t end = s.size();
  // Past the end this yields NUL, which none of the loops accepts, so they stop there without a
  // bounds test of their own.
  auto at = [&](size_t i) { return i < end ? s[i] : '\0'; };
  auto match = [&](size_t i, std::string_view token) { return i < end && s.substr(i).starts_with(token); };
  unsigned state = 0;
  size_t p = 0;

  // Sign, parenthesis and currency symbol may come in any order, once each. An opening parenthesis
  // also sets kSign, so "(-5)" is refused.
  while (true) {
    char ch = at(p);
    // White space after a sign is refused unless the currency symbol came first.
    bool eatWhite = IsWhite(ch) && (styles & kLeadingWhite) && !((state & kSign) && !(state & kCurrencySeen));
    if (!eatWhite) {
      if ((styles & kLeadingSign) && !(state & kSign) && (ch == '+' || ch == '-')) {
        state |= kSign;
        n.negative = ch == '-';
      } else if (ch == '(' && (styles & kParentheses) && !(state & kSign)) {
        state |= kSign | kParens;
        n.negative = true;
      } else if ((styles & kCurrency) && !(state & kCurrencySeen) && match(p, kCurrencySymbol)) {
        state |= kCurrencySeen;
        // One byte short of the symbol, because the shared ++p below steps over the last one.
        p += kCurrencySymbol.size() - 1;
      } else {
        break;
      }
    }
    ++p;
  }

  while (true) {
    char ch = at(p);
    if (IsDigit(ch)) {
      state |= kDigits;
      // Leading zeros are not stored. After the point each lowers the scale instead: "0.05" ends
      // as digits "5" and scale -1.
      if (ch != '0' || (state & kNonZero)) {
        n.digits.push_back(ch);
        if (!(state & kDecimal)) ++n.scale;
        state |= kNonZero;
      } else if (state & kDecimal) {
        --n.scale;
      }
    } else if ((styles & kDecimalPoint) && !(state & kDecimal) && ch == '.') {
      state |= kDecimal;
    } else if ((styles & kThousands) && (state & kDigits) && !(state & kDecimal) && ch == ',') {
      // a group separator: skipped
    } else {
      break;
    }
    ++p;
  }
  // A lone sign or "." ends here, as at least one digit is required; a zero counts.
  if (!(state & kDigits)) return false;

  if ((at(p) == 'e' || at(p) == 'E') && (styles & kExponent)) {
    size_t mark = p++;
    bool negativeExponent = false;
    if (at(p) == '+') {
      ++p;
    } else if (at(p) == '-') {
      ++p;
      negativeExponent = true;
    }
    if (IsDigit(at(p))) {
      int64_t exponent = 0;
      for (; IsDigit(at(p)); ++p) {
        // Keeps the exponent below ten billion however long it is written, so adding it to the
        // scale cannot overflow. Surplus digits are still consumed.
        if (exponent < 1'000'000'000) exponent = exponent * 10 + (at(p) - '0');
      }
      n.scale += negativeExponent ? -exponent : exponent;
    } else {
      p = mark;  // not an exponent after all: the 'e' is left to fail below
    }
  }

  // The state carries over from the first loop: "5-" is minus five when trailing signs are
  // allowed, but "-5-" fails because the sign is already taken. A closing parenthesis clears
  // kParens, so a second one fails as well.
  while (true) {
    char ch = at(p);
    if (!(IsWhite(ch) && (styles & kTrailingWhite))) {
      if ((styles & kTrailingSign) && !(state & kSign) && (ch == '+' || ch == '-')) {
        state |= kSign;
        n.negative = ch == '-';
      } else if (ch == ')' && (state & kParens)) {
        state &= ~static_cast<unsigned>(kParens);
      } else if ((styles & kCurrency) && !(state & kCurrencySeen) && match(p, kCurrencySymbol)) {
        state |= kCurrencySeen;
        p += kCurrencySymbol.size() - 1;
      } else {
        break;
      }
    }
    ++p;
  }
  if (state & kParens) return false;
  // Trailing NUL characters are tolerated, anything else is not.
  for (; p < end; ++p) {
    if (s[p] != '\0') return false;
  }
  while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
  // Zero drops its scale, so "0e999" is plain zero and not out of range. The sign is kept.
  if (n.digits.empty()) n.scale = 0;
  return true;
}

enum class IntResult { Ok, NotInteger, Overflow };

// Exact conversion to a signed integer whose magnitude is at most maxPositive
// (maxPositive + 1 when negative).
IntResult ToInteger(const ParsedNumber& n, uint64_t maxPositive, int64_t& out) {
  out = 0;
  if (n.digits.empty()) return IntResult::Ok;
  // More digits than places before the point means a fraction is left: "1.5" has two digits and
  // scale 1. "1.50e1" has digits "15" and scale 2, so it passes as 15.
  if (static_cast<int64_t>(n.digits.size()) > n.scale) return IntResult::NotInteger;
  // The largest unsigned 64-bit value has twenty digits, so anything longer is out of range, and
  // the loop below stays short even for a huge exponent.
  if (n.scale > 20) return IntResult::Overflow;
  const uint64_t limit = n.negative ? maxPositive + 1 : maxPositive;
  uint64_t value = 0;
  for (int64_t i = 0; i < n.scale; ++i) {
    unsigned digit =
        i < static_cast<int64_t>(n.digits.size()) ? static_cast<unsigned>(n.digits[static_cast<size_t>(i)] - '0') : 0;
    // Tests value * 10 + digit against the limit without computing it, so nothing can wrap. For a
    // 32-bit 2147483648 the last step has value 214748364 and digit 8: (2147483647 - 8) / 10 is
    // 214748363, hence overflow. With a minus sign the limit is one higher, the quotient is
    // 214748364, and it passes.
    if (value > (limit - digit) / 10) return IntResult::Overflow;
    value = value * 10 + digit;
  }
  // Negated as unsigned, because the magnitude of the smallest 64-bit value does not fit the
  // signed type.
  out = n.negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
  return IntResult::Ok;
}

template <class T>
bool TryParseInteger(std::string_view s, T& result) {
  result = 0;
  ParsedNumber n;
  int64_t value = 0;
  // The full grammar applies here, so "(1,200)" gives -1200 and "1.2e3" gives 1200.
  if (!ParseNumber(s, kAnyStyle, n)) return false;
  if (ToInteger(n, static_cast<uint64_t>(std::numeric_limits<T>::max()), value) != IntResult::Ok) return false;
  result = static_cast<T>(value);
  return true;
}

template <class T>
T ParseInteger(std::string_view s, const char* typeName) {
  ParsedNumber n;
  int64_t value = 0;
  if (!ParseNumber(s, kIntegerStyle, n)) throw FormatException("Input string was not in a correct format.");
  // The integer style lets in neither point nor exponent, so the only failure possible here is a
  // value out of range.
  if (ToInteger(n, static_cast<uint64_t>(std::numeric_limits<T>::max()), value) != IntResult::Ok) {
    throw OverflowException(std::string("Value was either too large or too small for an ") + typeName + ".");
  }
  return static_cast<T>(value);
}

std::string_view TrimWhite(std::string_view s) {
  while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  return s;
}

template <class T>
bool TryParseFloating(std::string_view s, T& result) {
  result = 0;
  ParsedNumber n;
  if (!ParseNumber(s, kAnyStyle, n)) {
    // The words are tried only after the grammar has refused the text. They must match in case,
    // and white space around them is ignored.
    std::string_view word = TrimWhite(s);
    if (word == "Infinity") {
      result = std::numeric_limits<T>::infinity();
    } else if (word == "-Infinity") {
      result = -std::numeric_limits<T>::infinity();
    } else if (word == "NaN") {
      result = std::numeric_limits<T>::quiet_NaN();
    } else {
      return false;
    }
    return true;
  }
  T value = 0;
  // Far beyond any finite value, or far below the smallest subnormal.
  if (!n.digits.empty() && n.scale > 400) return false;
  // A smaller scale skips the conversion and leaves zero, which still counts as success: "1e-500"
  // yields 0 and true.
  if (!n.digits.empty() && n.scale >= -400) {
    // Digits and a power of ten only: no decimal point, so the C library's
    // locale has nothing to change, and the rounding is its exact one.
    std::string text = n.digits;
    text += 'e';
    // The scale is counted from before the first digit, the C exponent from after the last, so the
    // digit count comes off: "120.5" becomes "1205e-1".
    text += std::to_string(n.scale - static_cast<int64_t>(n.digits.size()));
    if constexpr (std::is_same_v<T, float>) {
      value = std::strtof(text.c_str(), nullptr);
    } else {
      value = std::strtod(text.c_str(), nullptr);
    }
    // Catches what the coarse scale check lets through, such as "1e39" for a float; the result
    // then stays zero.
    if (std::isinf(value)) return false;
  }
  result = n.negative ? -value : value;
  return true;
}

// ---- date and time ----

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The width covers the digits only, with a minus sign in addition: -5 at width 2 gives "-05".
std::string Padded(int64_t value, size_t width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

std::string Offset(long seconds, bool minutes, size_t width) {
  // The sign is taken from the whole offset, so -1800 seconds with minutes gives "-00:30" although
  // its hour part is zero.
  std::string out = seconds < 0 ? "-" : "+";
  long a = seconds < 0 ? -seconds : seconds;
  out += Padded(a / 3600, width);
  if (minutes) out += ":" + Padded((a / 60) % 60, 2);
  return out;
}

}  // namespace

// ---- Extensions ----

std::vector<std::string> Extensions::StringSplitRemoveEmptyEntries(std::string_view src,
                                                                   const std::vector<std::string>& separator) {
  std::vector<std::string> pieces;
  bool anySeparator = false;
  // Empty separators are ignored; if no others are given, white space separates instead.
  for (const std::string& sep : separator) anySeparator = anySeparator || !sep.empty();
  size_t start = 0;
  size_t i = 0;
  auto cut = [&](size_t at, size_t skip) {
    // Adjacent separators leave nothing between them, and such empty pieces are not stored.
    if (at > start) pieces.emplace_back(src.substr(start, at - start));
    start = at + skip;
    i = start;
  };
  while (i < src.size()) {
    size_t matched = 0;
    if (anySeparator) {
      // The first match in list order wins, not the longest: "xaby" with "a" before "ab" gives "x"
      // and "by", in the reverse order "x" and "y".
      for (const std::string& sep : separator) {
        if (!sep.empty() && src.substr(i).starts_with(sep)) {
          matched = sep.size();
          break;
        }
      }
    } else if (IsWhite(src[i])) {
      matched = 1;
    }
    if (matched) {
      cut(i, matched);
    } else {
      ++i;
    }
  }
  if (src.size() > start) pieces.emplace_back(src.substr(start));
  return pieces;
}

void Extensions::EmptyDirectory(const std::string& srcPath) {
  namespace fs = std::filesystem;
  // A missing path or a plain file is left alone without an error. The folder itself is kept; only
  // its contents go.
  if (!fs::is_directory(srcPath)) return;
  // Collected before anything is removed, because it is unspecified whether a running directory
  // iterator notices such changes.
  std::vector<fs::directory_entry> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(srcPath)) entries.push_back(entry);
  for (const fs::directory_entry& entry : entries) {
    // A link is removed itself; what it points to is left alone.
    if (entry.is_directory() && !entry.is_symlink()) {
      fs::remove_all(entry.path());
    } else {
      fs::remove(entry.path());
    }
  }
}

// The first entry that cannot be removed ends the work, so those after it remain; the error is
// logged and not passed on.
void Extensions::DelectDir(const std::string& srcPath) {
  try {
    EmptyDirectory(srcPath);
  } catch (const std::exception& e) {
    VoGFHelper::DebugLog("Extensions ", std::string("DelectDir Exception: ") + e.what());
  }
}

int32_t Extensions::IntParse(std::string_view s) { return ParseInteger<int32_t>(s, "Int32"); }
int64_t Extensions::LongParse(std::string_view s) { return ParseInteger<int64_t>(s, "Int64"); }
bool Extensions::IntTryParse(std::string_view s, int32_t& result) { return TryParseInteger(s, result); }
bool Extensions::LongTryParse(std::string_view s, int64_t& result) { return TryParseInteger(s, result); }
bool Extensions::FloatTryParse(std::string_view s, float& result) { return TryParseFloating(s, result); }
bool Extensions::DoubleTryParse(std::string_view s, double& result) { return TryParseFloating(s, result); }

std::string Extensions::DateTimeNowToString(std::string_view fomart) {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return FormatDateTime(fomart, std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

std::string Extensions::FormatDateTime(std::string_view fomart, int64_t unixNanoseconds) {
  int64_t seconds = unixNanoseconds / 1'000'000'000;
  int64_t nanos = unixNanoseconds % 1'000'000'000;
  // Division truncates toward zero, so times before 1970 need a borrow: -1 nanosecond becomes
  // second -1 with 999999999 nanoseconds.
  if (nanos < 0) {
    nanos += 1'000'000'000;
    --seconds;
  }
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  const int64_t ticks = nanos / 100;  // seven fraction digits

  std::string out;
  const std::string_view f = fomart;
  size_t i = 0;
  while (i < f.size()) {
    char c = f[i];
    // The run length selects the form: in March, "M" gives 3, "MM" 03, "MMM" Mar and "MMMM" March.
    size_t n = 1;
    while (i + n < f.size() && f[i + n] == c) ++n;
    switch (c) {
      case 'y':
        out += n <= 2 ? Padded((tm.tm_year + 1900) % 100, n) : Padded(tm.tm_year + 1900, n);
        break;
      case 'M':
        if (n <= 2) {
          out += Padded(tm.tm_mon + 1, n);
        } else {
          std::string name = kMonthNames[tm.tm_mon];
          out += n == 3 ? name.substr(0, 3) : name;
        }
        break;
      case 'd':
        if (n <= 2) {
          out += Padded(tm.tm_mday, n);
        } else {
          std::string name = kDayNames[tm.tm_wday];
          out += n == 3 ? name.substr(0, 3) : name;
        }
        break;
      case 'H':
        out += Padded(tm.tm_hour, n >= 2 ? 2 : 1);
        break;
      case 'h':
        // Midnight and noon both show as 12.
        out += Padded(tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12, n >= 2 ? 2 : 1);
        break;
      case 'm':
        out += Padded(tm.tm_min, n >= 2 ? 2 : 1);
        break;
      case 's':
        out += Padded(tm.tm_sec, n >= 2 ? 2 : 1);
        break;
      case 'f':
      case 'F': {
        size_t count = n > 7 ? 7 : n;
        int64_t scaled = ticks;
        // Cuts without rounding: 1234567 ticks under "fff" are divided four times and give 123.
        for (size_t k = count; k < 7; ++k) scaled /= 10;
        std::string digits = Padded(scaled, count);
        if (c == 'F') {
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
          // With no digits left the point before them goes too, so "ss.FFF" on a whole second
          // shows the seconds alone.
          if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += digits;
        break;
      }
      case 't':
        out += n == 1 ? (tm.tm_hour < 12 ? "A" : "P") : (tm.tm_hour < 12 ? "AM" : "PM");
        break;
      case 'z':
        // For an offset of five and a half hours, "z" gives +5, "zz" +05 and "zzz" +05:30.
        out += Offset(tm.tm_gmtoff, n >= 3, n >= 2 ? 2 : 1);
        break;
      case 'K':
        out += Offset(tm.tm_gmtoff, true, 2);
        break;
      case '\'':
      case '"': {
        // Quoted text up to the matching quote; a backslash takes the next character literally.
        size_t j = i + 1;
        while (j < f.size() && f[j] != c) {
          if (f[j] == '\\' && j + 1 < f.size()) ++j;
          out += f[j++];
        }
        // Replaces the run length with the whole quoted stretch, both quotes included, so an empty
        // pair is skipped as two characters. Without a closing quote the text runs to the end of
        // the pattern.
        n = (j < f.size() ? j + 1 : j) - i;
        break;
      }
      case '\\':
        if (i + 1 < f.size()) out += f[i + 1];
        // Also overrides the run length, so two backslashes print one and a final lone one prints
        // nothing.
        n = i + 1 < f.size() ? 2 : 1;
        break;
      case '%':
        n = 1;
        break;  // marks a lone specifier; the next character is read as usual
      default:
        out.append(n, c);
        break;
    }
    // By now n is what the case consumed, at least one character, so the loop ends for any
    // pattern.
    i += n;
  }
  return out;
}

}  // namespace VoGameFramework::Core
