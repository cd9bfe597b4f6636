// The engine's random source: xorshift-128, seedable so tests and bots repeat.
// Main thread only. `Random` is the static face over the current engine's
// generator; `RandomSource` is the generator itself.
#pragma once
#include <cstdint>

namespace Gs {

class RandomSource {
 public:
  explicit RandomSource(uint32_t seed = 0x2545F491u) { InitState(seed); }
  void InitState(uint32_t seed);
  uint32_t NextUInt();
  // min inclusive, max exclusive; min == max gives min; min > max swaps the
  // bounds and keeps the first argument as the inclusive end, so Range(5, 0) is in 1..5.
  int Range(int min, int max);
  // Both ends inclusive; swapped if min > max.
  float Range(float min, float max);
  // Uniform in [0, 1], both ends reachable.
  float value();

 private:
  uint32_t s[4];
};

class Random {
 public:
  static void InitState(uint32_t seed);
  static int Range(int min, int max);
  static float Range(float min, float max);
  static float value();
  static RandomSource& Source();
};

}  // namespace Gs
