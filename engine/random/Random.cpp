/*
 * Steps a four-word xorshift state and maps each 32-bit draw to an int or float; the static calls
 * forward to the current engine's generator, so they share one sequence.
 */
#include "engine/random/Random.h"

#include "engine/core/Engine.h"

namespace Gs {

void RandomSource::InitState(uint32_t seed) {
  // Expand the seed with the same linear recurrence the engine's generator uses.
  s[0] = seed;
  // The +1 keeps the state from being all zero, where the generator would stick: seed 0 gives s[1]
  // = 1.
  s[1] = s[0] * 1812433253u + 1;
  s[2] = s[1] * 1812433253u + 1;
  s[3] = s[2] * 1812433253u + 1;
}

uint32_t RandomSource::NextUInt() {
  // Taken before the shift below overwrites s[0].
  uint32_t t = s[0] ^ (s[0] << 11);
  s[0] = s[1];
  s[1] = s[2];
  s[2] = s[3];
  s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
  return s[3];
}

int RandomSource::Range(int min, int max) {
  // Returns without a draw, so the sequence does not advance, and keeps span nonzero for the
  // modulo.
  if (min == max) return min;
  uint32_t next = NextUInt();
  if (min < max) {
    // Widened first because max - min can overflow int; the full int range gives 4294967295.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(next % span));
  }
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(min) - max);
  return static_cast<int>(min - static_cast<int64_t>(next % span));
}

float RandomSource::Range(float min, float max) {
  if (min > max) {
    float t = min;
    min = max;
    max = t;
  }
  float t = value();
  float r = min + (max - min) * t;
  // Rounding can push r just past max.
  return r > max ? max : r;
}

float RandomSource::value() {
  // Divide by 2^32 - 1 (in double, so 1.0 is reachable exactly).
  return static_cast<float>(static_cast<double>(NextUInt()) / 4294967295.0);
}

RandomSource& Random::Source() { return Engine::Current()->random(); }
void Random::InitState(uint32_t seed) { Source().InitState(seed); }
int Random::Range(int min, int max) { return Source().Range(min, max); }
float Random::Range(float min, float max) { return Source().Range(min, max); }
float Random::value() { return Source().value(); }

}  // namespace Gs
