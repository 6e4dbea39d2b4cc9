/*
 * Runs the unquantised add-compare-select recursion in float, one trellis step at a time. Each
 * step turns three received values into eight branch metrics, keeps the smaller candidate for
 * every state and packs the choices, one bit per state, into that step's decision row. The two
 * metric buffers trade places after each step.
 */
#include "engine/kernels/single_frame/unquantised_acs.h"

#include <utility>

namespace viterbi::detail {

float* RunUnquantisedAcsScalar(const UnquantisedAcsRun& run, float* metrics, float* spare) {
  const std::size_t states = std::size_t{1} << run.m;
  const std::size_t half = states / 2;
  // Decision bytes of the states from n0 and from half + n0; one byte for fewer than 16 states.
  const std::size_t block = half < 8 ? half : 8;
  const unsigned high_shift = half < 8 ? static_cast<unsigned>(half) : 0;
  const std::uint8_t* even_symbols = run.even_symbols;
  const std::uint8_t* odd_symbols = run.odd_symbols;
  float* previous = metrics;
  float* current = spare;
  for (std::size_t l = 0, steps = run.steps; l < steps; ++l) {
    if (l != 0 && l % kRenormalisePeriod == 0) {
      const float r = RenormalisationOffset(previous[0]);
      for (std::size_t s = 0; s < states; ++s) {
        previous[s] = previous[s] - r;
      }
    }
    float metric[8];
    UnquantisedBranchMetrics(run.received + 3 * l, metric);
    std::uint8_t* row = run.decisions + l * run.stride;
    // States n and half + n share the predecessors 2n and 2n + 1, so one pass loads each pair once
    // and fills two decision bytes.
    for (std::size_t n0 = 0; n0 < half; n0 += block) {
      unsigned low = 0;
      unsigned high = 0;
      for (std::size_t i = 0; i < block; ++i) {
        const std::size_t n = n0 + i;
        const float even = previous[2 * n];
        const float odd = previous[2 * n + 1];
        const float a_low = even + metric[even_symbols[n]];
        const float b_low = odd + metric[odd_symbols[n]];
        const float a_high = even + metric[even_symbols[half + n]];
        const float b_high = odd + metric[odd_symbols[half + n]];
        // The strict comparison keeps the even predecessor on a tie or when either candidate is
        // NaN.
        current[n] = b_low < a_low ? b_low : a_low;
        current[half + n] = b_high < a_high ? b_high : a_high;
        low |= unsigned{b_low < a_low} << i;
        high |= unsigned{b_high < a_high} << i;
      }
      if (half < 8) {
        // With m = 3, half is 4: low fills bits 0 to 3 and high moves up to bits 4 to 7.
        row[0] = static_cast<std::uint8_t>(low | high << high_shift);
      } else {
        row[n0 / 8] = static_cast<std::uint8_t>(low);
        row[(half + n0) / 8] = static_cast<std::uint8_t>(high);
      }
    }
    std::swap(previous, current);
  }
  // After an odd number of steps this is `spare`, so the caller must read the returned pointer.
  return previous;
}

}  // namespace viterbi::detail
