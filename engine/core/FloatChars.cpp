#include "engine/core/FloatChars.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace Gs {

namespace {

// [SECTION] writing

// A finite value above zero as value ~ d[0].d[1]d[2]... x 10^exponent, with
// no trailing zero digit.
struct Decimal {
  char digits[24];
  int count = 0;
  int exponent = 0;
};

double ReadCanonical(const char* text, double) { return std::strtod(text, nullptr); }
float ReadCanonical(const char* text, float) { return std::strtof(text, nullptr); }

// Reads the digits back as a T. The text is "DIGITSe-N", with no radix
// character, so every locale reads it alike.
template <class T>
T ReadBack(const Decimal& d) {
  char text[48];
  std::memcpy(text, d.digits, static_cast<size_t>(d.count));
  std::snprintf(text + d.count, sizeof text - static_cast<size_t>(d.count), "e%d", d.exponent - d.count + 1);
  return ReadCanonical(text, T{});
}

// The value rounded to `precision` significant digits, by printf's exact
// rounding. The radix character is skipped whatever the locale makes it.
Decimal Rounded(double value, int precision) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
  Decimal d;
  const char* c = text;
  for (; *c != '\0' && *c != 'e'; ++c) {
    if (*c >= '0' && *c <= '9') d.digits[d.count++] = *c;
  }
  d.exponent = *c == 'e' ? static_cast<int>(std::strtol(c + 1, nullptr, 10)) : 0;
  return d;
}

// The next number up in the last digit's place.
Decimal NextUp(Decimal d) {
  int k = d.count - 1;
  while (k >= 0 && d.digits[k] == '9') d.digits[k--] = '0';
  if (k >= 0) {
    ++d.digits[k];
  } else {
    d.digits[0] = '1';
    ++d.exponent;
  }
  return d;
}

Decimal WithoutTrailingZeros(Decimal d) {
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  return d;
}

// The digits of `precision` significant figures that read back as the
// value, nearest to it first; none when no such digits exist. printf's
// rounding gives the nearest; it can miss only just above a power of two,
// where the gap to the number below is half the gap above, so the next
// digits up are tried there too.
template <class T>
bool ReadsBack(T value, int precision, Decimal& out) {
  const Decimal d = Rounded(static_cast<double>(value), precision);
  const T back = ReadBack<T>(d);
  if (back == value) {
    out = d;
    return true;
  }
  if (back < value) {
    const Decimal up = NextUp(d);
    if (ReadBack<T>(up) == value) {
      out = up;
      return true;
    }
  }
  return false;
}

// The fewest digits that read back as the value; among those, the ones
// nearest to it. A length that reads back means every longer one does too
// (its nearest digits lie no farther off, or the next ones up lie between
// them and the shorter digits), so the length is found by halving.
template <class T>
Decimal Shortest(T value) {
  int low = 1;
  int high = std::numeric_limits<T>::max_digits10;  // always reads back
  Decimal best;
  ReadsBack(value, high, best);
  while (low < high) {
    const int mid = (low + high) / 2;
    Decimal d;
    if (ReadsBack(value, mid, d)) {
      high = mid;
      best = d;
    } else {
      low = mid + 1;
    }
  }
  return WithoutTrailingZeros(best);
}

// d.ddde+XX, at least two exponent digits.
size_t WriteScientific(const Decimal& d, char* out) {
  size_t n = 0;
  out[n++] = d.digits[0];
  if (d.count > 1) {
    out[n++] = '.';
    std::memcpy(out + n, d.digits + 1, static_cast<size_t>(d.count - 1));
    n += static_cast<size_t>(d.count - 1);
  }
  n += static_cast<size_t>(std::snprintf(out + n, 16, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent)));
  return n;
}

size_t ScientificLength(const Decimal& d) {
  const int e = std::abs(d.exponent);
  return static_cast<size_t>(d.count) + (d.count > 1 ? 1 : 0) + 2 + (e >= 100 ? 3 : 2);
}

size_t FixedLength(const Decimal& d) {
  if (d.exponent < 0) return static_cast<size_t>(d.count + 1 - d.exponent);
  if (d.exponent < d.count - 1) return static_cast<size_t>(d.count + 1);
  return static_cast<size_t>(d.exponent + 1);
}

// Plain notation. A whole number is written with its exact digits: of the
// texts of that length that read back, those are the nearest to the value.
size_t WriteFixed(const Decimal& d, double magnitude, char* out, size_t room) {
  if (d.exponent < 0) {
    size_t n = 0;
    out[n++] = '0';
    out[n++] = '.';
    for (int k = 0; k < -d.exponent - 1; ++k) out[n++] = '0';
    std::memcpy(out + n, d.digits, static_cast<size_t>(d.count));
    return n + static_cast<size_t>(d.count);
  }
  if (d.exponent < d.count - 1) {
    const size_t whole = static_cast<size_t>(d.exponent + 1);
    std::memcpy(out, d.digits, whole);
    out[whole] = '.';
    std::memcpy(out + whole + 1, d.digits + whole, static_cast<size_t>(d.count) - whole);
    return static_cast<size_t>(d.count + 1);
  }
  return static_cast<size_t>(std::snprintf(out, room, "%.0f", magnitude));
}

template <class T>
std::to_chars_result Write(char* first, char* last, T value, bool scientific) {
  char text[64];
  size_t n = 0;
  if (std::signbit(value)) text[n++] = '-';
  if (std::isnan(value)) {
    std::memcpy(text + n, "nan", 3);
    n += 3;
  } else if (std::isinf(value)) {
    std::memcpy(text + n, "inf", 3);
    n += 3;
  } else if (value == 0) {
    const char* zero = scientific ? "0e+00" : "0";
    std::memcpy(text + n, zero, std::strlen(zero));
    n += std::strlen(zero);
  } else {
    const T magnitude = std::fabs(value);
    const Decimal d = Shortest(magnitude);
    // Plain form wins ties.
    if (!scientific && FixedLength(d) <= ScientificLength(d)) {
      n += WriteFixed(d, static_cast<double>(magnitude), text + n, sizeof text - n);
    } else {
      n += WriteScientific(d, text + n);
    }
  }
  if (static_cast<size_t>(last - first) < n) return {last, std::errc::value_too_large};
  std::memcpy(first, text, n);
  return {first + n, std::errc()};
}

// [SECTION] reading

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithWord(const char* p, const char* last, const char* word) {
  for (; *word != '\0'; ++word, ++p) {
    if (p == last || Lower(*p) != *word) return false;
  }
  return true;
}

// "inf", "infinity", "nan" or "nan(letters, digits, _)", after the sign.
template <class T>
std::from_chars_result ReadSpecial(const char* first, const char* p, const char* last, bool negative, T& value) {
  if (StartsWithWord(p, last, "inf")) {
    p += 3;
    if (StartsWithWord(p, last, "inity")) p += 5;
    value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return {p, std::errc()};
  }
  if (StartsWithWord(p, last, "nan")) {
    p += 3;
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_')) ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    value = negative ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
    return {p, std::errc()};
  }
  return {first, std::errc::invalid_argument};
}

template <class T>
std::from_chars_result Read(const char* first, const char* last, T& value) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  if (p != last && !IsDigit(*p) && *p != '.') return ReadSpecial(first, p, last, negative, value);

  // The significant digits, and the power of ten they are scaled by.
  std::string digits;
  int64_t exponent = 0;
  bool anyDigit = false;
  for (; p != last && IsDigit(*p); ++p) {
    anyDigit = true;
    if (!digits.empty() || *p != '0') digits.push_back(*p);
  }
  if (p != last && *p == '.') {
    const char* q = p + 1;
    for (; q != last && IsDigit(*q); ++q) {
      anyDigit = true;
      --exponent;
      if (!digits.empty() || *q != '0') digits.push_back(*q);
    }
    if (anyDigit) p = q;
  }
  if (!anyDigit) return {first, std::errc::invalid_argument};
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    const bool down = q != last && *q == '-';
    if (q != last && (*q == '-' || *q == '+')) ++q;
    if (q != last && IsDigit(*q)) {
      int64_t written = 0;
      for (; q != last && IsDigit(*q); ++q) {
        if (written < 1'000'000'000) written = written * 10 + (*q - '0');  // far past any range
      }
      exponent += down ? -written : written;
      p = q;
    }
  }

  if (digits.empty()) {
    value = negative ? -T(0) : T(0);
    return {p, std::errc()};
  }
  while (digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  // The value lies in [10^(magnitude-1), 10^magnitude): far outside the
  // type's range it is not worth handing on.
  const int64_t magnitude = static_cast<int64_t>(digits.size()) + exponent;
  if (magnitude > 400 || magnitude < -400) return {p, std::errc::result_out_of_range};
  digits += 'e';
  digits += std::to_string(exponent);
  const T read = ReadCanonical(digits.c_str(), T{});
  if (std::isinf(read) || read == 0) return {p, std::errc::result_out_of_range};
  value = negative ? -read : read;
  return {p, std::errc()};
}

}  // namespace

namespace Detail {
std::to_chars_result PortableFloatToChars(char* first, char* last, double value, bool scientific) {
  return Write(first, last, value, scientific);
}
std::to_chars_result PortableFloatToChars(char* first, char* last, float value, bool scientific) {
  return Write(first, last, value, scientific);
}
std::from_chars_result PortableFloatFromChars(const char* first, const char* last, double& value) {
  return Read(first, last, value);
}
std::from_chars_result PortableFloatFromChars(const char* first, const char* last, float& value) {
  return Read(first, last, value);
}
}  // namespace Detail

#if defined(__cpp_lib_to_chars)
std::to_chars_result FloatToChars(char* first, char* last, double value) { return std::to_chars(first, last, value); }
std::to_chars_result FloatToChars(char* first, char* last, float value) { return std::to_chars(first, last, value); }
std::to_chars_result FloatToCharsScientific(char* first, char* last, double value) {
  return std::to_chars(first, last, value, std::chars_format::scientific);
}
std::to_chars_result FloatToCharsScientific(char* first, char* last, float value) {
  return std::to_chars(first, last, value, std::chars_format::scientific);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
#else
std::to_chars_result FloatToChars(char* first, char* last, double value) {
  return Detail::PortableFloatToChars(first, last, value, false);
}
std::to_chars_result FloatToChars(char* first, char* last, float value) {
  return Detail::PortableFloatToChars(first, last, value, false);
}
std::to_chars_result FloatToCharsScientific(char* first, char* last, double value) {
  return Detail::PortableFloatToChars(first, last, value, true);
}
std::to_chars_result FloatToCharsScientific(char* first, char* last, float value) {
  return Detail::PortableFloatToChars(first, last, value, true);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  return Detail::PortableFloatFromChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  return Detail::PortableFloatFromChars(first, last, value);
}
#endif

}  // namespace Gs
