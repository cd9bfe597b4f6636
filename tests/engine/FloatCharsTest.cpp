#include "engine/core/FloatChars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/BitCast.h"

// The portable forms are held against the standard library's, which this
// toolchain has: same text out, same value, end and error back.
namespace {

using Gs::Detail::PortableFloatFromChars;
using Gs::Detail::PortableFloatToChars;

template <class T>
std::string Standard(T value, bool scientific) {
  char buffer[128];
  auto [end, ec] = scientific ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific)
                              : std::to_chars(buffer, buffer + sizeof buffer, value);
  EXPECT_EQ(ec, std::errc());
  return std::string(buffer, end);
}

template <class T>
std::string Portable(T value, bool scientific) {
  char buffer[128];
  auto [end, ec] = PortableFloatToChars(buffer, buffer + sizeof buffer, value, scientific);
  EXPECT_EQ(ec, std::errc());
  return std::string(buffer, end);
}

template <class T>
auto Bits(T value) {
  using U = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
  return Gs::BitCast<U>(value);
}

// Writes the value both ways, in both forms, and reads the text back.
// Returns false at the first difference, so a random sweep stops early.
template <class T>
bool WritesAndReadsAsStandard(T value) {
  for (bool scientific : {false, true}) {
    const std::string expected = Standard(value, scientific);
    const std::string got = Portable(value, scientific);
    EXPECT_EQ(got, expected) << (scientific ? "scientific " : "plain ") << std::hexfloat << value;
    if (got != expected) return false;
    T back{};
    auto [end, ec] = PortableFloatFromChars(got.data(), got.data() + got.size(), back);
    EXPECT_EQ(ec, std::errc()) << got;
    EXPECT_EQ(end, got.data() + got.size()) << got;
    if (std::isnan(value)) {
      EXPECT_TRUE(std::isnan(back)) << got;
      EXPECT_EQ(std::signbit(back), std::signbit(value)) << got;
    } else {
      EXPECT_EQ(Bits(back), Bits(value)) << got;
      if (Bits(back) != Bits(value)) return false;
    }
  }
  return true;
}

template <class T>
void ExpectAwkwardValues() {
  using L = std::numeric_limits<T>;
  const T values[] = {
      T(0), -T(0), T(1), -T(1), T(0.1), T(0.2), T(0.3), T(1) / T(3), T(2) / T(3), T(100), T(1e5), T(123456),
      T(1e15), T(1e16), T(1e21), T(1e22), T(1e23), T(0.001), T(0.0001), T(0.00012), T(1.5e-5), T(9.5), T(1125),
      T(1124.3077), T(16777216), T(16777217), T(9007199254740992.0), T(123456789012345678901.0), L::min(),
      L::denorm_min(), -L::denorm_min(), L::max(), -L::max(), L::lowest(), L::epsilon(), L::infinity(),
      -L::infinity(), L::quiet_NaN(), -L::quiet_NaN(), std::nextafter(L::min(), T(0)), std::nextafter(T(1), T(2)),
      std::nextafter(T(1), T(0)), T(1e-7), T(3.14159265358979), T(2.718281828459045), T(299792458),
      std::ldexp(T(1), 60), std::ldexp(T(1), -60), std::ldexp(T(1), L::max_exponent - 1),
      std::ldexp(T(1), L::min_exponent - 1),
  };
  for (T v : values) WritesAndReadsAsStandard(v);
}

TEST(FloatCharsTest, AwkwardDoublesWriteAndReadAsTheStandardLibrary) {
  ExpectAwkwardValues<double>();
  WritesAndReadsAsStandard(1e308);
  WritesAndReadsAsStandard(5e-324);
  WritesAndReadsAsStandard(2.2250738585072014e-308);
  WritesAndReadsAsStandard(1.7976931348623157e308);
}

TEST(FloatCharsTest, AwkwardFloatsWriteAndReadAsTheStandardLibrary) {
  ExpectAwkwardValues<float>();
  WritesAndReadsAsStandard(3.4028235e38f);
  WritesAndReadsAsStandard(1.0e-45f);
}

// Every power of two: just above one the gap below is half the gap above,
// where the nearest digits of a length may not read back.
TEST(FloatCharsTest, PowersOfTwoWriteAsTheStandardLibrary) {
  for (int e = -1074; e <= 1023; ++e) {
    if (!WritesAndReadsAsStandard(std::ldexp(1.0, e))) break;
  }
  for (int e = -149; e <= 127; ++e) {
    if (!WritesAndReadsAsStandard(std::ldexp(1.0f, e))) break;
  }
}

// Random bit patterns reach every exponent, denormals and NaNs; short
// decimals (k / 10^n) reach the plain form and the ties between forms.
TEST(FloatCharsTest, RandomValuesWriteAndReadAsTheStandardLibrary) {
  std::mt19937_64 random(20261225);
  std::uniform_int_distribution<int> scale(0, 25);
  std::uniform_int_distribution<int64_t> small(-999999, 999999);
  for (int k = 0; k < 60000; ++k) {
    if (!WritesAndReadsAsStandard(Gs::BitCast<double>(random()))) return;
    if (!WritesAndReadsAsStandard(Gs::BitCast<float>(static_cast<uint32_t>(random())))) return;
    const double decimal = static_cast<double>(small(random)) / std::pow(10.0, scale(random) - 8);
    if (!WritesAndReadsAsStandard(decimal)) return;
    if (!WritesAndReadsAsStandard(static_cast<float>(decimal))) return;
  }
}

TEST(FloatCharsTest, TooSmallABufferIsRefused) {
  char buffer[4];
  auto [end, ec] = PortableFloatToChars(buffer, buffer + sizeof buffer, 0.125, false);
  EXPECT_EQ(ec, std::errc::value_too_large);
  EXPECT_EQ(end, buffer + sizeof buffer);
  auto exact = PortableFloatToChars(buffer, buffer + sizeof buffer, 0.25, false);
  EXPECT_EQ(exact.ec, std::errc());
  EXPECT_EQ(std::string_view(buffer, static_cast<size_t>(exact.ptr - buffer)), "0.25");
}

// Texts of every shape: where reading stops, the error, and the value (or
// that the value is left alone) must all match the standard reading.
template <class T>
void ExpectReadsAsStandard(std::string_view text) {
  const T untouched = T(-12345.5);
  T expected = untouched;
  T got = untouched;
  auto want = std::from_chars(text.data(), text.data() + text.size(), expected);
  auto have = PortableFloatFromChars(text.data(), text.data() + text.size(), got);
  EXPECT_EQ(have.ec, want.ec) << '"' << text << '"';
  EXPECT_EQ(have.ptr - text.data(), want.ptr - text.data()) << '"' << text << '"';
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(got)) << '"' << text << '"';
    EXPECT_EQ(std::signbit(got), std::signbit(expected)) << '"' << text << '"';
  } else {
    EXPECT_EQ(Bits(got), Bits(expected)) << '"' << text << '"' << " read " << got << ", wanted " << expected;
  }
}

TEST(FloatCharsTest, TextsReadAsTheStandardLibrary) {
  const std::string_view texts[] = {
      "", "-", ".", "-.", "+1", " 1", "1", "-0", "0.", ".5", "5.", "-.5e1", "1e", "1e+", "1e-", "1E5", "1.5e-3x",
      "12abc", "00012.5000", "0.000", "1e0000000000000000000005", "0.1", "0.30000000000000004", "1.7976931348623157e308",
      "1.7976931348623159e308", "1e309", "-1e400", "1e-400", "4.9e-324", "2.4703282292062327e-324",
      "2.4703282292062328e-324", "2.2250738585072011e-308", "9007199254740993", "9007199254740993.000000000000000001",
      "9007199254740995", "3.4028235e38", "3.4028236e38", "1e39", "1e-46", "7e-46", "1.4e-45", "16777217",
      "16777217.0000001", "0x1p3", "inf", "-inf", "INF", "Infinity", "-INFINITY", "infin", "infinityx", "nan",
      "-nan", "NaN", "nan(abc_12)", "nan(", "nan(x y)", "nanx", "in", "na", "e5", "-e5",
      "123456789012345678901234567890123456789012345678901234567890e-40",
      "0.0000000000000000000000000000000000000000000000000000000000000001e64", "1e99999999999999999999",
      "1e-99999999999999999999", "0e99999",
  };
  for (std::string_view text : texts) {
    ExpectReadsAsStandard<double>(text);
    ExpectReadsAsStandard<float>(text);
  }
}

TEST(FloatCharsTest, ReadsTheWholeOfALongNumberExactly) {
  // Half way between 1 and the next double up, then a hair above it far
  // down the digits: only the last digit decides which way it rounds.
  std::string half = "1.00000000000000011102230246251565404236316680908203125";
  ExpectReadsAsStandard<double>(half);
  std::string above = half + std::string(300, '0') + "1";
  ExpectReadsAsStandard<double>(above);
  double value = 0;
  PortableFloatFromChars(above.data(), above.data() + above.size(), value);
  EXPECT_EQ(value, std::nextafter(1.0, 2.0));
}

}  // namespace
