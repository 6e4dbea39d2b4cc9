#pragma once

// Cycles per information bit without performance counters: the core clock
// from a chain of dependent additions, one cycle each, timed like the
// benchmarks (a virtual machine may hide the counters).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace bench {

// Cycles per second: the fastest of a few runs of 2 * 10^8 dependent additions.
inline double CalibratedClock() {
  static const double hz = [] {
    constexpr std::uint64_t kRounds = 25'000'000;  // 8 additions each
    double best = 0;
    for (int run = 0; run < 5; ++run) {
      std::uint64_t x = 0;
      const auto start = std::chrono::steady_clock::now();
      for (std::uint64_t i = 0; i < kRounds; ++i) {
#if defined(__x86_64__)
        asm volatile(
            "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\t"
            "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0"
            : "+r"(x));
#else
        asm volatile("" : "+r"(x));
        x += 8;
#endif
      }
      const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
      best = std::max(best, 8.0 * static_cast<double>(kRounds) / seconds.count());
      benchmark::DoNotOptimize(x);
    }
    return best;
  }();
  return hz;
}

// Counters "bits/s" and "cycles/bit" for `bits` information bits per iteration
// (in the benchmark's time: CPU time unless it measures real time).
inline void SetBitCounters(benchmark::State& state, double bits) {
  state.counters["bits/s"] =
      benchmark::Counter(bits, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["cycles/bit"] =
      benchmark::Counter(bits / CalibratedClock(), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

}  // namespace bench
