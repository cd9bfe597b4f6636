// Pcg::Pcg32Single: pcg32 on the single default stream (increment
// Helpers::Increment64). Not thread-safe: one per thread.
#pragma once
#include <cstdint>

#include "framework/random/Helpers.h"

namespace Pcg {

class Pcg32Single {
 public:
  using result_type = uint32_t;

  constexpr explicit Pcg32Single(uint64_t state) : _state(0) {
    Step();
    _state += state;
    Step();
  }

  constexpr void Step() { _state = _state * Helpers::Multiplier64 + Helpers::Increment64; }

  constexpr uint32_t GenerateNext() {
    uint64_t old = _state;
    Step();
    return Helpers::OutputXshRr(old);
  }

  // Uniform in [0, bound) by rejection; a bound of 0 gives the full 32-bit value.
  constexpr uint32_t GenerateNext(uint32_t bound) {
    if (bound == 0) return GenerateNext();
    const uint32_t threshold = (0u - bound) % bound;
    while (true) {
      uint32_t r = GenerateNext();
      if (r >= threshold) return r % bound;
    }
  }

  constexpr void Advance(uint64_t delta) {
    _state = Helpers::Advance(_state, delta, Helpers::Multiplier64, Helpers::Increment64);
  }

  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return UINT32_MAX; }
  constexpr result_type operator()() { return GenerateNext(); }

  constexpr uint64_t State() const { return _state; }

 private:
  uint64_t _state;
};

}  // namespace Pcg
