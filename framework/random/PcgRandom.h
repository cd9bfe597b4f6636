// Pcg::PcgRandom: a general random source on Pcg32Single with the usual
// operations (integers in ranges, bytes, doubles in [0, 1)). It is also a
// standard uniform random bit generator, so <random>'s distributions and
// std::shuffle take it. Argument errors throw the framework's
// ArgumentOutOfRangeException / ArgumentNullException naming the parameter.
// Not thread-safe: one per thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "framework/random/Pcg32Single.h"

namespace Pcg {

class PcgRandom {
 public:
  using result_type = uint32_t;

  // Seeded from the high-resolution clock's current tick count.
  PcgRandom();
  // Seeded with the 32 bits of `seed` read as unsigned (-1 seeds 4294967295).
  explicit PcgRandom(int32_t seed);

  // In [0, 2147483646].
  int32_t Next() { return static_cast<int32_t>(_rng.GenerateNext(2147483647u)); }
  // In [0, maxValue); 0 for a maxValue of 0 or 1, without drawing.
  int32_t Next(int32_t maxValue);
  // In [minValue, maxValue); minValue without drawing when the range is below 2.
  int32_t Next(int32_t minValue, int32_t maxValue);
  // Each byte in order gets the low 8 bits of one draw. A null buffer throws.
  void NextBytes(uint8_t* buffer, size_t count);
  void NextBytes(std::span<uint8_t> buffer);
  // In [0, 1): one 32-bit draw times 2^-32.
  double Sample() { return _rng.GenerateNext() * (1.0 / 4294967296.0); }
  double NextDouble() { return Sample(); }

  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return UINT32_MAX; }
  result_type operator()() { return _rng.GenerateNext(); }

  const Pcg32Single& Generator() const { return _rng; }

 private:
  Pcg32Single _rng;
};

}  // namespace Pcg
