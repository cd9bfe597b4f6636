// Pcg::Helpers: the arithmetic shared by the PCG generators (64-bit state,
// 32-bit outputs): PCG's standard multiplier and default increment, the
// logarithmic-time jump, and the XSH-RR / XSH-RS output functions.
#pragma once
#include <cstdint>

namespace Pcg {

class Helpers {
 public:
  Helpers() = delete;

  static constexpr uint64_t Multiplier64 = 6364136223846793005ull;
  static constexpr uint64_t Increment64 = 1442695040888963407ull;

  // The state after `delta` steps of state = state * multiplier + increment.
  static constexpr uint64_t Advance(uint64_t state, uint64_t delta, uint64_t multiplier, uint64_t increment) {
    uint64_t accMult = 1;
    uint64_t accPlus = 0;
    uint64_t curMult = multiplier;
    uint64_t curPlus = increment;
    while (delta > 0) {
      if (delta & 1) {
        accMult *= curMult;
        accPlus = accPlus * curMult + curPlus;
      }
      curPlus = (curMult + 1) * curPlus;
      curMult *= curMult;
      delta >>= 1;
    }
    return accMult * state + accPlus;
  }

  // XSH-RS: xorshift high bits, random shift.
  static constexpr uint32_t OutputXshRs(uint64_t state) {
    return static_cast<uint32_t>((state ^ (state >> 22)) >> (22 + (state >> 61)));
  }
  // XSH-RR: xorshift high bits, random rotation (pcg32's output).
  static constexpr uint32_t OutputXshRr(uint64_t state) {
    return RotateRight(static_cast<uint32_t>((state >> 45) ^ (state >> 27)), static_cast<int>(state >> 59));
  }
  // `value` rotated right by `rotate` (mod 32).
  static constexpr uint32_t RotateRight(uint32_t value, int rotate) {
    unsigned r = static_cast<unsigned>(rotate) & 31u;
    return (value >> r) | (value << ((32u - r) & 31u));
  }
};

}  // namespace Pcg
