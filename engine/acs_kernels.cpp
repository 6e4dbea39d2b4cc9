/*
 * Portable add-compare-select: each new state keeps the smaller of two candidate metrics and
 * records a decision bit when the odd predecessor wins. The buffers swap every step, so the final
 * metrics lie in `spare` after an odd number of steps.
 */
#include "engine/acs_kernels.h"

#include <cstring>
#include <utility>

namespace viterbi::detail {

void RunAcsScalar(const AcsRun& run) {
  const std::size_t states = std::size_t{1} << run.m;
  const std::size_t half = states / 2;
  std::uint8_t* previous = run.metrics;
  std::uint8_t* current = run.spare;
  for (std::size_t l = run.first_step; l < run.last_step; ++l) {
    const std::uint8_t* metric = run.reduced[run.symbols[l]].data();
    std::uint8_t* row = run.decisions + l * run.stride;
    std::memset(row, 0, run.stride);
    for (std::size_t n = 0; n < half; ++n) {
      for (const std::size_t s : {n, half + n}) {
        const auto a = static_cast<std::uint8_t>(previous[2 * n] + metric[run.even_symbols[s]]);
        const auto b = static_cast<std::uint8_t>(previous[2 * n + 1] + metric[run.odd_symbols[s]]);
        // Metrics wrap at 256, so the signed difference decides: a = 250, b = 4 gives 10, and a
        // stays. Ties keep a.
        if (static_cast<std::int8_t>(static_cast<std::uint8_t>(b - a)) < 0) {
          current[s] = b;
          row[s / 8] |= static_cast<std::uint8_t>(1u << (s % 8));
        } else {
          current[s] = a;
        }
      }
    }
    std::swap(previous, current);
  }
}

}  // namespace viterbi::detail
