#include "engine/kernels/single_frame/soft_acs.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

namespace viterbi::detail {

namespace {

// Writes the low `bytes` bytes of `word` to `out`, lowest first.
void StoreBits(std::uint8_t* out, std::uint64_t word, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) {
    out[i] = static_cast<std::uint8_t>(word >> (8 * i));
  }
}

template <class Metric>
Metric Select(unsigned d, Metric a, Metric b) {
  if constexpr (std::is_integral_v<Metric>) {
    // By mask: compilers turn "d ? b : a" on small integers into a branch.
    const auto mask = static_cast<Metric>(0 - static_cast<Metric>(d));
    return static_cast<Metric>(a ^ ((a ^ b) & mask));
  } else {
    return d ? b : a;
  }
}

// State by state. `branch(l, metric)` fills the eight branch metrics of step l;
// `odd_survives(a, b)` is 1 when candidate b (odd predecessor) beats a.
// Returns the metrics after the last step.
template <class Metric, class Branch, class OddSurvives>
Metric* RunScalar(const SoftAcsRun& run, Metric* previous, Metric* current, Branch branch,
                  OddSurvives odd_survives) {
  const std::size_t states = std::size_t{1} << run.m;
  const std::size_t half = states / 2;
  // Decisions gather in 64-bit words of up to 64 consecutive states.
  const std::size_t chunk = half < 64 ? half : 64;
  const std::uint8_t* even_symbols = run.even_symbols;
  const std::uint8_t* odd_symbols = run.odd_symbols;
  std::uint8_t* decisions = run.decisions;
  const std::size_t stride = run.stride;
  for (std::size_t l = run.first_step, last = run.last_step; l < last; ++l) {
    std::array<Metric, 8> metric;
    branch(l, metric);
    std::uint8_t* row = decisions + l * stride;
    std::uint64_t row_bits = 0;  // rows of fewer than 8 states
    for (std::size_t n0 = 0; n0 < half; n0 += chunk) {
      for (const std::size_t first : {n0, half + n0}) {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < chunk; ++i) {
          const std::size_t n = n0 + i;
          const std::size_t s = first + i;
          const auto a = static_cast<Metric>(previous[2 * n] + metric[even_symbols[s]]);
          const auto b = static_cast<Metric>(previous[2 * n + 1] + metric[odd_symbols[s]]);
          const unsigned d = odd_survives(a, b);
          current[s] = Select(d, a, b);
          bits |= std::uint64_t{d} << i;
        }
        if (half < 8) {
          row_bits |= bits << first;
        } else {
          StoreBits(row + first / 8, bits, chunk / 8);
        }
      }
    }
    if (half < 8) {
      StoreBits(row, row_bits, 1);
    }
    std::swap(previous, current);
  }
  return previous;
}

// T(h) of an int8 step, as Metric (wrapping for unsigned ones).
template <class Metric>
auto Int8Branch(const SoftAcsRun& run) {
  return [soft = run.soft](std::size_t l, std::array<Metric, 8>& metric) {
    const int y1 = soft[3 * l];
    const int y2 = soft[3 * l + 1];
    const int y3 = soft[3 * l + 2];
    for (unsigned h = 0; h < 8; ++h) {
      const int t = ((h >> 2) & 1) * y1 + ((h >> 1) & 1) * y2 + (h & 1) * y3;
      metric[h] = static_cast<Metric>(t);
    }
  };
}

}  // namespace

std::uint8_t* RunSoftAcs8Scalar(const SoftAcsRun& run, std::uint8_t* metrics, std::uint8_t* spare) {
  return RunScalar(run, metrics, spare, Int8Branch<std::uint8_t>(run),
                   [](std::uint8_t a, std::uint8_t b) {
                     return static_cast<unsigned>(static_cast<std::uint8_t>(b - a) >> 7);
                   });
}

std::uint16_t* RunSoftAcs16Scalar(const SoftAcsRun& run, std::uint16_t* metrics,
                                  std::uint16_t* spare) {
  return RunScalar(run, metrics, spare, Int8Branch<std::uint16_t>(run),
                   [](std::uint16_t a, std::uint16_t b) {
                     return static_cast<unsigned>(static_cast<std::uint16_t>(b - a) >> 15);
                   });
}

unsigned CopySoftValuesScalar(const std::int8_t* in, std::size_t n, std::int8_t* out) {
  unsigned largest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int y = in[i];
    out[i] = in[i];
    largest = std::max(largest, static_cast<unsigned>(y < 0 ? -y : y));
  }
  return largest;
}

}  // namespace viterbi::detail
