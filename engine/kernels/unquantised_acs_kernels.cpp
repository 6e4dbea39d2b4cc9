/*
 * Computes the unquantised float recursion state by state: per step, eight branch metrics, one
 * survivor per state and one decision bit per state, eight states to a byte. The buffers swap
 * after each step, so the result pointer depends on the parity of the step count.
 */
#include "engine/kernels/unquantised_acs_kernels.h"

#include <utility>

namespace viterbi::detail {

float* RunUnquantisedAcsScalar(const UnquantisedAcsRun& run, float* metrics, float* spare) {
  const std::size_t states = std::size_t{1} << run.m;
  const std::size_t half = states / 2;
  const std::size_t row_states = states < 8 ? states : 8;
  float* previous = metrics;
  float* current = spare;
  for (std::size_t l = 0; l < run.steps; ++l) {
    if (l != 0 && l % kRenormalisePeriod == 0) {
      const float r = RenormalisationOffset(previous[0]);
      for (std::size_t s = 0; s < states; ++s) {
        previous[s] = previous[s] - r;
      }
    }
    float metric[8];
    UnquantisedBranchMetrics(run.received + 3 * l, metric);
    std::uint8_t* row = run.decisions + l * run.stride;
    for (std::size_t s0 = 0; s0 < states; s0 += 8) {
      unsigned byte = 0;
      for (std::size_t i = 0; i < row_states; ++i) {
        const std::size_t s = s0 + i;
        // States s and s + half share predecessors: with m = 3, states 1 and 5 both give n = 1 and
        // read metrics 2 and 3.
        const std::size_t n = s % half;
        const float a = previous[2 * n] + metric[run.even_symbols[s]];
        const float b = previous[2 * n + 1] + metric[run.odd_symbols[s]];
        // Strict, so a tie keeps the even predecessor.
        const bool odd = b < a;
        current[s] = odd ? b : a;
        byte |= unsigned{odd} << i;
      }
      row[s0 / 8] = static_cast<std::uint8_t>(byte);
    }
    std::swap(previous, current);
  }
  return previous;
}

}  // namespace viterbi::detail
