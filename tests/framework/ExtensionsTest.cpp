/*
 * Checks the helpers for parsing numbers, splitting text, emptying a directory and formatting
 * times, mostly through tables of inputs and expected results. The TryParse functions report
 * through a bool and an output value, while the strict parsers throw. Directory tests build a real
 * tree under a temporary root and remove it afterwards. Time tests change the process's TZ
 * variable, so their fixture saves it and puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "framework/core/Exceptions.h"
#include "framework/core/Extensions.h"
#include "framework/core/VoGFHelper.h"
#include "tests/framework/LogCapture.h"

namespace {

using VoGameFramework::Core::Extensions;
using VoGameFramework::Core::FormatException;
using VoGameFramework::Core::OverflowException;
using VoGameFramework::Core::VoGFHelper;
namespace fs = std::filesystem;

struct IntCase {
  // A std::string and not a char pointer, because two cases hold zero bytes that would cut a C
  // string short.
  std::string text;
  bool ok;
  int32_t value;
};

// The value has to be whole, not its spelling: 1.5e1 is 15 and 2.000 is 2, while 1.5 and 1e-1
// fail. Commas are accepted anywhere after the first digit, so "1,,2" is 12 but ",5" fails.
// Parentheses mean a negative number and exclude a sign of their own.
TEST(ExtensionsTest, IntTryParseAcceptsTheAnyStyleAndOnlyWholeValuesInRange) {
  // C2 A4 is the currency sign in UTF-8. Some literals are split in two because a hex escape takes
  // every hex digit that follows, so a 5 right after it would become part of the escape.
  const IntCase cases[] = {
      {"1,000", true, 1000},
      {"1.5", false, 0},
      {"(5)", true, -5},
      {" 12 ", true, 12},
      {"\t9\n", true, 9},
      {"+7", true, 7},
      {"7-", true, -7},
      {"7+", true, 7},
      {"-\xC2\xA4"
       "5",
       true, -5},
      {"\xC2\xA4 5", true, 5},
      {"-\xC2\xA4 5", true, -5},
      {"5\xC2\xA4", true, 5},
      {"- 5", false, 0},
      {"\xC2\xA4"
       "5\xC2\xA4",
       false, 0},
      {"1e3", true, 1000},
      {"1.5e1", true, 15},
      {"1E+2", true, 100},
      {"1e-1", false, 0},
      {"2.000", true, 2},
      {"5.", true, 5},
      {"0.0", true, 0},
      {"-0", true, 0},
      {".5", false, 0},
      {"1,,2", true, 12},
      {"5,", true, 5},
      {",5", false, 0},
      {"1.00000000001", false, 0},
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"-2147483648", true, INT32_MIN},
      {"-2147483649", false, 0},
      {"0e1000", true, 0},
      {"1e1000", false, 0},
      {"(5", false, 0},
      {"5)", false, 0},
      {"(-5)", false, 0},
      {"( 5)", false, 0},
      {"(5 )", true, -5},
      {"", false, 0},
      {" ", false, 0},
      {"abc", false, 0},
      {"12abc", false, 0},
      {"0x10", false, 0},
      {"1e", false, 0},
      {std::string("5\0\0", 3), true, 5},
      {std::string("5\0x", 3), false, 0},
      {"$5", false, 0},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    // Starts at 99 so that the check below proves a failed parse writes 0 and does not leave the
    // old value.
    int32_t value = 99;
    EXPECT_EQ(Extensions::IntTryParse(c.text, value), c.ok);
    EXPECT_EQ(value, c.value);
  }
}

TEST(ExtensionsTest, LongTryParseCoversTheWholeRange) {
  // A double would round 9223372036854775807 up to 9223372036854775808, so accepting one and
  // refusing the other needs exact integer arithmetic.
  const std::pair<const char*, bool> cases[] = {{"9223372036854775807", true},
                                                {"-9223372036854775808", true},
                                                {"9223372036854775808", false},
                                                {"9,223,372,036,854,775,807.000", true}};
  for (auto [text, ok] : cases) {
    SCOPED_TRACE(text);
    int64_t value = 0;
    EXPECT_EQ(Extensions::LongTryParse(text, value), ok);
  }
  int64_t value = 0;
  ASSERT_TRUE(Extensions::LongTryParse("-9223372036854775808", value));
  EXPECT_EQ(value, INT64_MIN);
}

// The strict parsers take only digits, a leading sign and outer spaces. Text of the right form but
// out of range raises OverflowException, not FormatException, so callers can tell the two apart.
TEST(ExtensionsTest, StrictParseRaisesNamedErrors) {
  EXPECT_EQ(Extensions::IntParse(" -42 "), -42);
  EXPECT_EQ(Extensions::LongParse("+9000000000"), 9000000000LL);
  const char* formats[] = {"1,000", "", "+ 5", "1.0", "(5)", "5-", "12x"};
  for (const char* text : formats) {
    SCOPED_TRACE(text);
    try {
      Extensions::LongParse(text);
      ADD_FAILURE() << "no error";
    } catch (const FormatException& e) {
      EXPECT_STREQ(e.what(), "Input string was not in a correct format.");
    }
  }
  try {
    Extensions::IntParse("2147483648");
    ADD_FAILURE() << "no error";
  } catch (const OverflowException& e) {
    EXPECT_STREQ(e.what(), "Value was either too large or too small for an Int32.");
  }
  try {
    Extensions::LongParse("-9223372036854775809");
    ADD_FAILURE() << "no error";
  } catch (const OverflowException& e) {
    EXPECT_STREQ(e.what(), "Value was either too large or too small for an Int64.");
  }
}

TEST(ExtensionsTest, FloatingTryParse) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // Overflow and underflow differ: 1e400 fails, while 1e-400 succeeds as 0. The names of the
  // special values are case-sensitive.
  const Case doubles[] = {
      {"1,234.5", true, 1234.5},
      {"(1.5)", true, -1.5},
      {"1e-3", true, 0.001},
      {" \xC2\xA4"
       "3.25 ",
       true, 3.25},
      {"0.1", true, 0.1},
      {".5", true, 0.5},
      {"1e400", false, 0},
      {"1e-400", true, 0},
      {"4.9e-324", true, 4.9e-324},
      {"123456789012345678901234567890", true, 1.2345678901234568e29},
      {"abc", false, 0},
      {"1.2.3", false, 0},
      {"Infinity", true, HUGE_VAL},
      {" -Infinity ", true, -HUGE_VAL},
      {"infinity", false, 0},
  };
  for (const Case& c : doubles) {
    SCOPED_TRACE(c.text);
    double value = 99;
    EXPECT_EQ(Extensions::DoubleTryParse(c.text, value), c.ok);
    EXPECT_EQ(value, c.value);
  }
  double nan = 0;
  // NaN is not equal to itself and -0 compares equal to 0, so neither could be checked in the
  // table above.
  EXPECT_TRUE(Extensions::DoubleTryParse("NaN", nan));
  EXPECT_TRUE(std::isnan(nan));
  double negativeZero = 1;
  EXPECT_TRUE(Extensions::DoubleTryParse("-0", negativeZero));
  EXPECT_TRUE(std::signbit(negativeZero));

  float f = 0;
  EXPECT_TRUE(Extensions::FloatTryParse("3.4028235e38", f));
  EXPECT_EQ(f, std::numeric_limits<float>::max());
  // This fits a double but lies above the largest float, about 3.4028e38, so the range check is
  // made for the narrower type.
  EXPECT_FALSE(Extensions::FloatTryParse("3.5e38", f));
  EXPECT_TRUE(Extensions::FloatTryParse("0.1", f));
  EXPECT_EQ(f, 0.1f);
}

TEST(ExtensionsTest, SplitRemovesEmptyPieces) {
  struct Case {
    const char* src;
    std::vector<std::string> separators;
    std::vector<std::string> pieces;
  };
  // At one position the order of the list decides, not the length, so a separator that begins with
  // another must come before it. An empty list, or a single empty separator, splits on whitespace.
  const Case cases[] = {
      {"a,b,,c,", {","}, {"a", "b", "c"}},
      {"a--b-c", {"--", "-"}, {"a", "b", "c"}},
      {"x<>y<z", {"<>", "<"}, {"x", "y", "z"}},
      {"x<>y", {"<", "<>"}, {"x", ">y"}},  // the earliest listed separator wins
      {"  a \t b ", {}, {"a", "b"}},
      {"a b", {""}, {"a", "b"}},
      {"", {","}, {}},
      {",,,", {","}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    EXPECT_EQ(Extensions::StringSplitRemoveEmptyEntries(c.src, c.separators), c.pieces);
  }
}

class DelectDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that overlap in time out of each other's tree.
    root = fs::path(GAPSTRIDE_TEST_TMP) / ("delect_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "work" / "a" / "b");
    fs::create_directories(root / "outside");
    std::ofstream(root / "work" / "top.txt") << "x";
    std::ofstream(root / "work" / "a" / "b" / "deep.txt") << "x";
    std::ofstream(root / "outside" / "keep.txt") << "x";
    // A link to a directory inside the tree shows whether deletion follows links: the link must
    // go, and keep.txt behind it must stay.
    fs::create_directory_symlink(root / "outside", root / "work" / "link");
  }
  void TearDown() override {
    VoGFHelper::ShowLog = false;
    fs::remove_all(root);
  }
  fs::path root;
};

TEST_F(DelectDirTest, EmptiesTheDirectoryButKeepsItAndWhatLinksPointTo) {
  Extensions::DelectDir((root / "work").string());
  EXPECT_TRUE(fs::is_directory(root / "work"));
  EXPECT_TRUE(fs::is_empty(root / "work"));
  EXPECT_TRUE(fs::exists(root / "outside" / "keep.txt"));
}

TEST_F(DelectDirTest, MissingPathIsLeftAloneAndFailuresAreDebugLogged) {
  GapstrideTest::LogCapture log;
  VoGFHelper::ShowLog = true;
  Extensions::DelectDir((root / "missing").string());
  EXPECT_TRUE(log.Lines().empty());
  Extensions::DelectDir(std::string(5000, 'n'));  // a name too long to look up
  ASSERT_EQ(log.Lines().size(), 1u);
  // Only part of the message is matched, because a time stamp comes before it and the system's
  // error text after it.
  EXPECT_NE(log.Lines()[0].message.find("Extensions  : DelectDir Exception: "), std::string::npos);
}

class LocalTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Copied at once, since a later setenv may invalidate the pointer from getenv. hadTz is kept
    // apart because an unset TZ and an empty one can mean different zones.
    savedTz = tz ? tz : "";
    hadTz = tz != nullptr;
  }
  void TearDown() override {
    if (hadTz) {
      setenv("TZ", savedTz.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  static void Zone(const char* tz) {
    setenv("TZ", tz, 1);
    // Makes the C library read TZ again; setting the variable alone need not change the zone in
    // use.
    tzset();
  }
  std::string savedTz;
  bool hadTz = false;
};

TEST_F(LocalTimeTest, CustomPatterns) {
  Zone("UTC0");
  // 2024-03-05 07:08:09.1234567 UTC, a Tuesday.
  const int64_t moment = 1709622489LL * 1'000'000'000 + 123'456'700;
  struct Case {
    const char* pattern;
    const char* text;
  };
  // Quoted text and a character after a backslash are copied as they are, so 'yyyy' prints yyyy.
  // The fraction letters cut digits off without rounding: of .1234567, fff gives 123.
  const Case cases[] = {
      {"yyyy-MM-dd HH:mm:ss ", "2024-03-05 07:08:09 "}, {"yy/M/d h:m:s tt", "24/3/5 7:8:9 AM"},
      {"MMM ddd, dddd MMMM", "Mar Tue, Tuesday March"}, {"fff FFFFFFF f", "123 1234567 1"},
      {"'yyyy' \\d \"MM\" yyyy", "yyyy d MM 2024"},     {"zzz K z", "+00:00 +00:00 +0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Extensions::FormatDateTime(c.pattern, moment), c.text);
  }
  Zone("XYZ-9");  // nine hours east of UTC
  EXPECT_EQ(Extensions::FormatDateTime("yyyy-MM-dd HH:mm zzz", moment), "2024-03-05 16:08 +09:00");
  // With a zero fraction FFF prints nothing and the point before it goes too.
  EXPECT_EQ(Extensions::FormatDateTime("ss.FFF", 1709622489LL * 1'000'000'000), "09");
}

TEST_F(LocalTimeTest, SecondsSince1970RoundHalfToEven) {
  using std::chrono::milliseconds;
  using std::chrono::system_clock;
  // Exact halves go to the even second: 500 ms gives 0, and 1500 and 2500 both give 2, while 2501
  // is past the half and gives 3.
  const std::pair<int64_t, int64_t> cases[] = {{500, 0},  {1500, 2}, {2500, 2},   {2501, 3},
                                               {1499, 1}, {-500, 0}, {-1500, -2}, {0, 0}};
  for (auto [ms, seconds] : cases) {
    SCOPED_TRACE(ms);
    EXPECT_EQ(VoGFHelper::ToSecLong(system_clock::time_point(milliseconds(ms))), seconds);
  }
  Zone("XYZ-9");
  int64_t local = VoGFHelper::GetCurSecLong();
  int64_t utc = VoGFHelper::GetCurUtcSecLong();
  // The two clock reads may fall on either side of a second's turn, hence the tolerance of 1.
  EXPECT_NEAR(static_cast<double>(local - utc), 9 * 3600, 1);
}

}  // namespace
