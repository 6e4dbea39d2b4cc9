#pragma once

// Add-compare-select loops of the soft-decision decoder on unquantised values,
// metrics in float. Internal to the engine; SoftViterbiDecoder chooses one.
//
// Every loop does the same float operations in the same order, so all give the
// same decisions, bit for bit:
//   - Branch metric of symbol h = c1 c2 c3 (bits 2, 1, 0) at step l, y1, y2, y3
//     the step's values: T(h) = ((c1 ? y1 : 0) + (c2 ? y2 : 0)) + (c3 ? y3 : 0),
//     minimised (kernels/single_frame/soft_acs.h says why this ranks paths as the cost does).
//   - Candidates A = M(2n) + T(even symbol), B = M(2n + 1) + T(odd symbol) of
//     state s (n = s mod 2^(m-1)); the odd predecessor survives when B < A (a
//     NaN loses every comparison).
//   - Renormalisation: before every step l > 0 that is a multiple of
//     kRenormalisePeriod, r = M(0) (0 when M(0) is not finite) is subtracted
//     from every metric, M(s) = M(s) - r. Metrics stay near 0 however long the
//     frame, so float keeps its precision.
//
// Bit s of a decision row is 1 when the survivor into state s comes from the
// odd predecessor; every loop writes whole rows (unused high bits 0).

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/single_frame/hard_acs.h"  // VITERBI_X86_KERNELS, CpuHasAvx2

namespace viterbi::detail {

inline constexpr std::size_t kRenormalisePeriod = 8;

struct UnquantisedAcsRun {
  unsigned m = 0;                              // memory; 2^m states
  const std::uint8_t* even_symbols = nullptr;  // scalar loop: per state, 0..7
  const std::uint8_t* odd_symbols = nullptr;
  const std::int32_t* even_indices = nullptr;  // vector loop: the same as 32-bit lanes,
  const std::int32_t* odd_indices = nullptr;   // 64-byte aligned
  // Symmetric butterflies: the branch from 2n into 2^(m-1) + n carries the
  // symbol of the branch from 2n + 1 into n, and the branch from 2n + 1 into
  // 2^(m-1) + n that of 2n into n (every row of G taps the newest and the oldest
  // bit alike). The vector loop then permutes the branch metrics once per pair.
  bool symmetric = false;
  const float* received = nullptr;             // 3 values per step
  std::size_t steps = 0;                       // steps 0 .. steps - 1
  std::uint8_t* decisions = nullptr;           // row l at decisions + l * stride
  std::size_t stride = 0;                      // bytes per decision row
};

// The branch metrics T(0) .. T(7) of the values y[0..2].
inline void UnquantisedBranchMetrics(const float* y, float (&metric)[8]) {
  for (unsigned h = 0; h < 8; ++h) {
    metric[h] = ((h & 4 ? y[0] : 0.0f) + (h & 2 ? y[1] : 0.0f)) + (h & 1 ? y[2] : 0.0f);
  }
}

// r of the renormalisation (see above) for the metric of state 0.
inline float RenormalisationOffset(float state0) {
  return std::isfinite(state0) ? state0 : 0.0f;
}

// Any m >= 1. `metrics` holds the 2^m metrics before step 0, `spare` 2^m more;
// returns the one of the two that holds the metrics after the last step.
float* RunUnquantisedAcsScalar(const UnquantisedAcsRun& run, float* metrics, float* spare);

#if defined(VITERBI_X86_KERNELS)
// m >= 3; metrics and spare 32-byte aligned.
float* RunUnquantisedAcsAvx2(const UnquantisedAcsRun& run, float* metrics, float* spare);
#endif

}  // namespace viterbi::detail
