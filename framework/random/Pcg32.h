// Pcg::Pcg32: the pcg32 generator (64-bit LCG state, XSH-RR output) on a
// selectable stream. Pcg32(42, 54) gives the published pcg32 demo sequence.
// Also a standard uniform random bit generator (operator(), min, max), so it
// plugs into <random>'s distributions. Not thread-safe: one per thread.
#pragma once
#include <cstdint>

#include "framework/random/Helpers.h"

namespace Pcg {

class Pcg32 {
 public:
  using result_type = uint32_t;

  // Seeds the generator with `state` on stream `sequence`.
  constexpr Pcg32(uint64_t state, uint64_t sequence) : _state(0), _inc((sequence << 1) | 1u) {
    Step();
    _state += state;
    Step();
  }

  constexpr void Step() { _state = _state * Helpers::Multiplier64 + _inc; }

  // The output of the current state; then one step.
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

  // Jumps `delta` steps ahead in logarithmic time.
  constexpr void Advance(uint64_t delta) { _state = Helpers::Advance(_state, delta, Helpers::Multiplier64, _inc); }

  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return UINT32_MAX; }
  constexpr result_type operator()() { return GenerateNext(); }

  constexpr uint64_t State() const { return _state; }
  constexpr uint64_t Increment() const { return _inc; }

 private:
  uint64_t _state;
  uint64_t _inc;  // always odd: the stream
};

}  // namespace Pcg
