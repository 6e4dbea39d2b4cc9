#pragma once

// The 8-bit soft add-compare-select loop for 32 frames at once (AVX2, or two
// registers of WebAssembly SIMD) or 64 (AVX-512), one frame per byte lane: the metric of state s is one register,
// so the butterflies need no permutation. Internal to the engine;
// InterleavedViterbi calls it.
//
// Metrics wrap modulo 2^8 as in kernels/single_frame/soft_acs.h: the caller checks that the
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

#include "engine/kernels/single_frame/hard_acs.h"  // VITERBI_X86_KERNELS

namespace viterbi::detail {

inline constexpr std::size_t kSoftLanes = 32;
inline constexpr std::size_t kWideSoftLanes = 64;

struct SoftLanesRun {
  unsigned m = 0;  // memory, >= 1
  // Per butterfly n < 2^(m-1), at 4 n .. 4 n + 3, LaneBranchOffset of its four
  // symbols (kernels/lanes/unquantised_lanes.h).
  const std::uint16_t* branches = nullptr;
  bool symmetric = false;  // only the first two offsets are read
  // Lane f's 3 values per step; lanes without a frame repeat another's. The
  // AVX2 loop reads the first kSoftLanes.
  std::array<const std::int8_t*, kWideSoftLanes> soft{};
  std::size_t steps = 0;  // steps 0 .. steps - 1
  // AVX2: per step 2^m words, bit f of word s is lane f's decision for state s.
  // AVX-512: per step 2^(m+1) words, lane f of state s at bit f mod 32 of
  // word 2 s + f / 32 (one 64-bit word a state). A set bit: the odd
  // predecessor survives.
  std::uint32_t* decisions = nullptr;
  // lanes * 2^m bytes each, aligned to a register: the metrics, lane by lane
  // per state.
  std::uint8_t* metrics = nullptr;
  std::uint8_t* spare = nullptr;
};

// 32-bit words of decisions for `steps` steps of 2^m states.
constexpr std::size_t SoftLaneDecisionWords(unsigned m, std::size_t steps) {
  return steps << m;
}

// 32-bit words of decisions of the 64-lane loop for `steps` steps of 2^m states.
constexpr std::size_t SoftWideLaneDecisionWords(unsigned m, std::size_t steps) {
  return steps << (m + 1);
}

#if defined(__wasm_simd128__)
#define VITERBI_WASM_KERNELS 1
#endif

#if defined(VITERBI_WASM_KERNELS)
// The same for 32 lanes in two 128-bit registers a state (WebAssembly SIMD),
// with the AVX2 loop's layout of values, metrics and decisions.
unsigned RunSoftAcsLanesWasm128(const SoftLanesRun& run);
#endif

#if defined(VITERBI_X86_KERNELS)
// Return the largest magnitude among the values of all lanes (128 for -128);
// the decisions hold only where the caller's check passes with it.
unsigned RunSoftAcsLanesAvx2(const SoftLanesRun& run);
unsigned RunSoftAcsWideLanesAvx512(const SoftLanesRun& run);  // CpuHasAvx512()
#endif

}  // namespace viterbi::detail
