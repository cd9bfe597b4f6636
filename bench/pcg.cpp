// GenerateNext() of Pcg32 and Pcg32Single beside the published reference
// pcg32_random_r, written here from the published algorithm and compiled
// with the same flags. Goal: within 5 % of the reference.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "framework/random/Pcg32.h"
#include "framework/random/Pcg32Single.h"

namespace {

// ---- the reference (pcg_basic) ----
struct pcg32_random_t {
  uint64_t state;
  // Odd once seeded, because pcg32_srandom_r sets its low bit; an even increment would cost the
  // generator its full period of 2^64 states.
  uint64_t inc;
};

uint32_t pcg32_random_r(pcg32_random_t* rng) {
  uint64_t oldstate = rng->state;
  rng->state = oldstate * 6364136223846793005ULL + rng->inc;
  uint32_t xorshifted = static_cast<uint32_t>(((oldstate >> 18u) ^ oldstate) >> 27u);
  uint32_t rot = static_cast<uint32_t>(oldstate >> 59u);
  // Rotates right by rot, 0 to 31. The mask turns a rot of 5 into a left shift of 27, and a rot of
  // 0 into 0 rather than 32, which would be undefined for a 32-bit value.
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

void pcg32_srandom_r(pcg32_random_t* rng, uint64_t initstate, uint64_t initseq) {
  rng->state = 0U;
  rng->inc = (initseq << 1u) | 1u;
  // Stepping from state zero leaves just inc there. With 42 and 54, inc is 109, the state goes
  // 109, then 151, and the second step mixes that.
  pcg32_random_r(rng);
  rng->state += initstate;
  pcg32_random_r(rng);
}

// Draws per timed iteration, enough to make the loop's own cost small; SetItemsProcessed must
// multiply by it.
constexpr int kBatch = 4096;

void BM_Reference_pcg32_random_r(benchmark::State& state) {
  pcg32_random_t rng;
  pcg32_srandom_r(&rng, 42, 54);
  for (auto _ : state) {
    uint32_t acc = 0;
    // Summing uses every draw, so none can be optimised away; the unsigned sum may wrap
    // harmlessly.
    for (int i = 0; i < kBatch; ++i) acc += pcg32_random_r(&rng);
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_Pcg32_GenerateNext(benchmark::State& state) {
  Pcg::Pcg32 rng(42, 54);
  for (auto _ : state) {
    uint32_t acc = 0;
    for (int i = 0; i < kBatch; ++i) acc += rng.GenerateNext();
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_Pcg32Single_GenerateNext(benchmark::State& state) {
  Pcg::Pcg32Single rng(42);
  for (auto _ : state) {
    uint32_t acc = 0;
    for (int i = 0; i < kBatch; ++i) acc += rng.GenerateNext();
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(BM_Reference_pcg32_random_r)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Pcg32_GenerateNext)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Pcg32Single_GenerateNext)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // The two must agree before their speeds mean anything.
  pcg32_random_t reference;
  pcg32_srandom_r(&reference, 42, 54);
  Pcg::Pcg32 ours(42, 54);
  // Same seed and sequence on both sides, so the draws must match one for one; a mismatch exits
  // before anything is timed.
  for (int i = 0; i < 1000; ++i) {
    if (pcg32_random_r(&reference) != ours.GenerateNext()) {
      std::fprintf(stderr, "Pcg32 differs from the reference at draw %d\n", i);
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
