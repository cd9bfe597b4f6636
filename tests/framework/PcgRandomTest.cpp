/*
 * Compares the PCG random generators with known output and with slower or simpler ways of getting
 * the same values. The tests start with the raw 32-bit generators and their arithmetic helpers,
 * then turn to PcgRandom, which builds ranges, doubles and bytes on a single-stream generator.
 * Most checks run two equally seeded generators side by side, so both must make the same number of
 * draws to stay in step.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "framework/core/Exceptions.h"
#include "framework/random/Pcg32.h"
#include "framework/random/PcgRandom.h"

namespace {

using Pcg::Helpers;
using Pcg::Pcg32;
using Pcg::Pcg32Single;
using Pcg::PcgRandom;

TEST(PcgTest, Pcg32ReproducesThePublishedDemoSequence) {
  // pcg32-demo, initstate 42, initseq 54, round 1.
  const uint32_t published[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
  Pcg32 rng(42, 54);
  for (uint32_t expected : published) EXPECT_EQ(rng.GenerateNext(), expected);
}

TEST(PcgTest, AdvanceEqualsSteppingOneByOne) {
  for (uint64_t n : {0ull, 1ull, 2ull, 7ull, 1000ull, 65537ull}) {
    SCOPED_TRACE(n);
    Pcg32 jumped(42, 54);
    Pcg32 walked(42, 54);
    jumped.Advance(n);
    uint32_t last = 0;
    // Draws n + 1 values, so last is the one that follows n steps. For n = 2 the third value
    // walked must equal the first value after the jump.
    for (uint64_t i = 0; i <= n; ++i) last = walked.GenerateNext();
    EXPECT_EQ(jumped.GenerateNext(), last);
    Pcg32Single single(99);
    Pcg32Single singleWalked(99);
    single.Advance(n);
    for (uint64_t i = 0; i <= n; ++i) last = singleWalked.GenerateNext();
    EXPECT_EQ(single.GenerateNext(), last);
  }
}

TEST(PcgTest, BoundedDrawsRejectTheBiasedLowRange) {
  for (uint32_t bound : {1u, 3u, 10u, 0x80000001u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(bound);
    Pcg32 rng(7, 11);
    Pcg32 reference = rng;
    // Unsigned wraparound makes this 2^32 mod bound. For bound 10 it is 6: raw values 0 to 5 are
    // redrawn, and the remaining 4294967290 split evenly into tens. For 0x80000001 nearly half of
    // the raw values are rejected, which puts the retry loop to work.
    const uint32_t threshold = (0u - bound) % bound;
    for (int i = 0; i < 200; ++i) {
      uint32_t r;
      do {
        r = reference.GenerateNext();
      } while (r < threshold);
      uint32_t got = rng.GenerateNext(bound);
      ASSERT_EQ(got, r % bound);
      ASSERT_LT(got, bound);
    }
  }
  Pcg32 zero(1, 2);
  Pcg32 plain = zero;
  // A bound of 0 means no bound and must not reach the modulo, which would divide by zero.
  EXPECT_EQ(zero.GenerateNext(0), plain.GenerateNext());
}

TEST(PcgTest, HelperArithmetic) {
  EXPECT_EQ(Helpers::RotateRight(0x80000001u, 1), 0xC0000000u);
  // The count is taken modulo 32, so 33 acts as 1. A count of 0 needs care as well, since shifting
  // a 32-bit value by 32 is undefined.
  EXPECT_EQ(Helpers::RotateRight(0x80000001u, 33), 0xC0000000u);
  EXPECT_EQ(Helpers::RotateRight(0x12345678u, 0), 0x12345678u);
  const uint64_t s = 0x853c49e6748fea9bull;
  // The top three bits of the state choose the shift. Here they are 100, or 4, so the total shift
  // is 26.
  EXPECT_EQ(Helpers::OutputXshRs(s), static_cast<uint32_t>((s ^ (s >> 22)) >> (22 + (s >> 61))));
  EXPECT_EQ(Helpers::Advance(s, 0, Helpers::Multiplier64, Helpers::Increment64), s);
  EXPECT_EQ(Helpers::Advance(s, 1, Helpers::Multiplier64, Helpers::Increment64),
            s * Helpers::Multiplier64 + Helpers::Increment64);
}

TEST(PcgRandomTest, SeededSourcesRepeatAndFollowTheSingleStream) {
  PcgRandom a(7);
  PcgRandom b(7);
  Pcg32Single reference(7);
  for (int i = 0; i < 100; ++i) {
    int32_t x = a.Next();
    ASSERT_EQ(x, b.Next());
    // The bound is INT32_MAX, so that value itself is not returned.
    ASSERT_EQ(static_cast<uint32_t>(x), reference.GenerateNext(2147483647u));
    ASSERT_GE(x, 0);
  }
  PcgRandom minusOne(-1);
  // A negative seed is taken as its 32-bit pattern, without sign extension to 64 bits.
  EXPECT_EQ(minusOne.Generator().State(), Pcg32Single(4294967295u).State());
  PcgRandom timed1;
  PcgRandom timed2;
  // Two unseeded sources made back to back must still start differently.
  EXPECT_NE(timed1.Generator().State(), timed2.Generator().State());
}

TEST(PcgRandomTest, RangesAndTheirShortcuts) {
  PcgRandom rng(3);
  const uint64_t before = rng.Generator().State();
  // A range with one possible result returns it without a draw. Adding a draw here would shift the
  // later values of a seeded sequence.
  EXPECT_EQ(rng.Next(5, 5), 5);
  EXPECT_EQ(rng.Next(5, 6), 5);
  EXPECT_EQ(rng.Next(0), 0);
  EXPECT_EQ(rng.Next(1), 0);
  EXPECT_EQ(rng.Generator().State(), before);  // none of these drew
  for (int i = 0; i < 1000; ++i) {
    int32_t v = rng.Next(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    ASSERT_LT(rng.Next(10), 10);
    double d = rng.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  // The width is 4294967295, which overflows int32_t but fits uint32_t.
  int32_t wide = rng.Next(INT32_MIN, INT32_MAX);
  EXPECT_LT(wide, INT32_MAX);

  PcgRandom s(9);
  Pcg32Single raw(9);
  // Dividing by 2^32 keeps the result below 1 even for the largest raw value.
  EXPECT_EQ(s.Sample(), raw.GenerateNext() / 4294967296.0);

  std::array<uint8_t, 5> bytes{};
  PcgRandom r(11);
  Pcg32Single rawBytes(11);
  r.NextBytes(bytes);
  // One full draw per byte, of which the low 8 bits are kept.
  for (uint8_t byte : bytes) EXPECT_EQ(byte, static_cast<uint8_t>(rawBytes.GenerateNext()));

  std::uniform_int_distribution<int> dist(1, 6);  // usable as a standard generator
  int roll = dist(r);
  EXPECT_TRUE(roll >= 1 && roll <= 6);
}

TEST(PcgRandomTest, ArgumentErrorsNameTheParameter) {
  using VoGameFramework::Core::ArgumentException;
  PcgRandom rng(1);
  struct Case {
    const char* name;
    void (*call)(PcgRandom&);
    const char* param;
    const char* message;
  };
  const Case cases[] = {
      {"negative max", [](PcgRandom& r) { r.Next(-1); }, "maxValue", "maxValue must be non-negative"},
      {"max below min", [](PcgRandom& r) { r.Next(5, 4); }, "maxValue", "maxValue must be greater than minValue (5)"},
      {"no buffer", [](PcgRandom& r) { r.NextBytes(nullptr, 4); }, "buffer", "Value cannot be null."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call(rng);
      // Reached when the call does not throw; without it such a row would pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const ArgumentException& e) {
      EXPECT_EQ(e.ParamName(), c.param);
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_THROW(rng.Next(-1), VoGameFramework::Core::ArgumentOutOfRangeException);
  // Null is refused even with a length of 0.
  EXPECT_THROW(rng.NextBytes(nullptr, 0), VoGameFramework::Core::ArgumentNullException);
}

}  // namespace
