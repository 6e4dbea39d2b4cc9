#pragma once

// The 8-bit soft add-compare-select loop for 32 frames at once, one frame per
// byte lane: the metric of state s is one register of 32 lanes, so the
// butterflies need no permutation. Internal to the engine; InterleavedViterbi
// calls it.
//
// Metrics wrap modulo 2^8 as in soft_acs_kernels.h: the caller checks that the
// largest magnitude times the ones of G is at most 127, so that from step m on
// the two candidates of a state differ by at most 127. In the first m steps
// the even predecessor survives into every state: a state that a path from
// state 0 reaches in l <= m steps has only its even predecessor so reached,
// and the decoders charge every other start more than any m steps cost. Those
// are the only states a traceback from state 0 passes, so every frame gets the
// single-frame decoder's information bits.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/acs_kernels.h"  // VITERBI_X86_KERNELS

namespace viterbi::detail {

inline constexpr std::size_t kSoftLanes = 32;

struct SoftLanesRun {
  unsigned m = 0;  // memory, >= 1
  // Per butterfly n < 2^(m-1), at 4 n .. 4 n + 3, LaneBranchOffset of its four
  // symbols (unquantised_acs_lanes.h).
  const std::uint16_t* branches = nullptr;
  bool symmetric = false;  // only the first two offsets are read
  // Lane f's 3 values per step; lanes without a frame repeat another's.
  std::array<const std::int8_t*, kSoftLanes> soft{};
  std::size_t steps = 0;  // steps 0 .. steps - 1
  // Per step 2^m words: bit f of word s is lane f's decision for state s.
  std::uint32_t* decisions = nullptr;
  // 32 * 2^m bytes each, 32-byte aligned: the metrics, lane by lane per state.
  std::uint8_t* metrics = nullptr;
  std::uint8_t* spare = nullptr;
};

// 32-bit words of decisions for `steps` steps of 2^m states.
constexpr std::size_t SoftLaneDecisionWords(unsigned m, std::size_t steps) {
  return steps << m;
}

#if defined(VITERBI_X86_KERNELS)
// Returns the largest magnitude among the values of all lanes (128 for -128);
// the decisions hold only where the caller's check passes with it.
unsigned RunSoftAcsLanesAvx2(const SoftLanesRun& run);
#endif

}  // namespace viterbi::detail
