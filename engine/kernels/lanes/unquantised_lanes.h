#pragma once

// The unquantised add-compare-select loop for 8 frames at once (AVX2, or two
// registers of WebAssembly SIMD) or 16 (AVX-512), one frame per float lane: the metric of state s is one register,
// so the butterflies need no permutation at all. Internal to the engine;
// InterleavedViterbi calls it.
//
// Per lane the same float operations in the same order as every loop of
// kernels/single_frame/unquantised_acs.h, so each frame gets the single-frame decoder's
// decisions, bit for bit.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/single_frame/hard_acs.h"  // VITERBI_X86_KERNELS

namespace viterbi::detail {

inline constexpr std::size_t kUnquantisedLanes = 8;
inline constexpr std::size_t kWideUnquantisedLanes = 16;

struct UnquantisedLanesRun {
  unsigned m = 0;  // memory, >= 3
  // Per butterfly n < 2^(m-1), at 4 n .. 4 n + 3, LaneBranchOffsets of its
  // four symbols.
  const std::uint16_t* branches = nullptr;
  // The butterflies are symmetric (UnquantisedAcsRun): only the first two
  // offsets are read.
  bool symmetric = false;
  // Lane f's 3 values per step; lanes without a frame repeat another's. The
  // AVX2 loop reads the first kUnquantisedLanes.
  std::array<const float*, kWideUnquantisedLanes> received{};
  std::size_t steps = 0;  // steps 0 .. steps - 1
  // AVX2: per step 2^m / 4 words; word w of step l holds the decisions of
  // states 4w .. 4w + 3: lane f of state 4w + j at bit LaneDecisionBit(f, j).
  // AVX-512: per step 2^m / 2 words; word w holds states 2w and 2w + 1: lane
  // f of state 2w + j at bit 16 j + f. A set bit: the odd predecessor survives.
  std::uint32_t* decisions = nullptr;
  // lanes * 2^m floats each, aligned to a register: the metrics, lane by lane
  // per state.
  float* metrics = nullptr;
  float* spare = nullptr;
};

// The four branches of butterfly n (new states n and 2^(m-1) + n from 2n and
// 2n + 1), from 2n into n, 2n + 1 into n, 2n into 2^(m-1) + n and 2n + 1 into
// 2^(m-1) + n: the byte offset of the branch metric of symbol h is 32 h.
constexpr std::uint16_t LaneBranchOffset(unsigned symbol) {
  return static_cast<std::uint16_t>(32 * symbol);
}

// The bit of lane f (0..7) and state 4w + j (j 0..3) in word w of a step.
constexpr unsigned LaneDecisionBit(std::size_t f, std::size_t j) {
  return static_cast<unsigned>(16 * (f / 4) + 4 * j + f % 4);
}

// 32-bit words of decisions for `steps` steps of 2^m states.
constexpr std::size_t LaneDecisionWords(unsigned m, std::size_t steps) {
  return steps * ((std::size_t{1} << m) / 4);
}

// 32-bit words of decisions of the 16-lane loop for `steps` steps of 2^m states.
constexpr std::size_t WideLaneDecisionWords(unsigned m, std::size_t steps) {
  return steps * ((std::size_t{1} << m) / 2);
}

#include "engine/kernels/lanes/soft_lanes.h"  // VITERBI_WASM_KERNELS

#if defined(VITERBI_WASM_KERNELS)
// The AVX2 loop's work and layout for 8 lanes in two 128-bit registers a
// state (WebAssembly SIMD).
void RunUnquantisedAcsLanesWasm128(const UnquantisedLanesRun& run);
#endif

#if defined(VITERBI_X86_KERNELS)
// Every lane starts in state 0 (the others at +infinity).
void RunUnquantisedAcsLanesAvx2(const UnquantisedLanesRun& run);
void RunUnquantisedAcsWideLanesAvx512(const UnquantisedLanesRun& run);  // CpuHasAvx512()
#endif

}  // namespace viterbi::detail
