#include "engine/core/BitCast.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

namespace {

template <class T>
auto Bits(T value) {
  return std::bit_cast<std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>>(value);
}

// The copying form, used where std::bit_cast is missing, against the
// standard cast over random patterns (NaNs and denormals among them).
TEST(BitCastTest, ByCopyMatchesTheStandardCast) {
  std::mt19937_64 random(7);
  for (int k = 0; k < 1000; ++k) {
    const uint64_t raw = random();
    EXPECT_EQ(Bits(Gs::Detail::BitCastByCopy<double>(raw)), Bits(std::bit_cast<double>(raw)));
    const auto low = static_cast<uint32_t>(raw);
    EXPECT_EQ(Bits(Gs::Detail::BitCastByCopy<float>(low)), Bits(std::bit_cast<float>(low)));
  }
}

TEST(BitCastTest, WorksInBothDirections) {
  EXPECT_EQ(Gs::BitCast<uint32_t>(1.0f), 0x3f800000u);
  EXPECT_EQ(Gs::BitCast<double>(uint64_t{0x3ff0000000000000}), 1.0);
  EXPECT_EQ(Gs::Detail::BitCastByCopy<uint64_t>(-0.0), uint64_t{1} << 63);
}

}  // namespace
