/*
 * Turns the 32-bit draws of one Pcg32Single into integers in a range and into bytes. Every draw
 * advances the shared _rng, so results depend on the order of calls, while arguments are checked
 * before drawing and a rejected call leaves the sequence unmoved.
 */
#include "framework/random/PcgRandom.h"

#include <chrono>
#include <string>

#include "framework/core/Exceptions.h"

namespace Pcg {

using VoGameFramework::Core::ArgumentNullException;
using VoGameFramework::Core::ArgumentOutOfRangeException;

namespace {
uint64_t Ticks() { return static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()); }
}  // namespace

PcgRandom::PcgRandom() : _rng(Ticks()) {}

// Casting to uint32_t first keeps the upper half of the 64-bit state zero; widening -1 directly
// would set all 64 bits.
PcgRandom::PcgRandom(int32_t seed) : _rng(static_cast<uint32_t>(seed)) {}

int32_t PcgRandom::Next(int32_t maxValue) {
  if (maxValue < 0) throw ArgumentOutOfRangeException("maxValue", "maxValue must be non-negative");
  // A bound of 0 must not reach GenerateNext, which would return a full 32-bit value for it.
  if (maxValue <= 1) return 0;
  return static_cast<int32_t>(_rng.GenerateNext(static_cast<uint32_t>(maxValue)));
}

int32_t PcgRandom::Next(int32_t minValue, int32_t maxValue) {
  if (maxValue < minValue) {
    throw ArgumentOutOfRangeException("maxValue",
                                      "maxValue must be greater than minValue (" + std::to_string(minValue) + ")");
  }
  // The subtraction is done in 64 bits because it can overflow int32_t: from -2147483648 to
  // 2147483647 the range is 4294967295, which still fits uint32_t.
  const uint32_t range = static_cast<uint32_t>(static_cast<int64_t>(maxValue) - static_cast<int64_t>(minValue));
  if (range < 2) return minValue;
  return static_cast<int32_t>(static_cast<int64_t>(minValue) + _rng.GenerateNext(range));
}

void PcgRandom::NextBytes(uint8_t* buffer, size_t count) {
  if (!buffer) throw ArgumentNullException("buffer");
  for (size_t i = 0; i < count; ++i) buffer[i] = static_cast<uint8_t>(_rng.GenerateNext());
}

void PcgRandom::NextBytes(std::span<uint8_t> buffer) {
  // An empty span may have a null data pointer, which the other overload would reject.
  if (buffer.empty()) return;
  NextBytes(buffer.data(), buffer.size());
}

}  // namespace Pcg
