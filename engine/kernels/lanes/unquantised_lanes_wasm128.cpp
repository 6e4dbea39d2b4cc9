// WebAssembly SIMD add-compare-select on float metrics of 8 frames, one per
// lane of two 128-bit registers a state: per lane the operations of the AVX2
// loop (unquantised_lanes_avx2.cpp) in the same order, so each frame gets the
// single-frame decoder's decisions. pmin is x86's min: b < a ? b : a.

#include "engine/kernels/lanes/unquantised_lanes.h"

#if defined(VITERBI_WASM_KERNELS)

#include <wasm_simd128.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/kernels/single_frame/unquantised_acs.h"  // kRenormalisePeriod

namespace viterbi::detail {

namespace {

constexpr std::size_t kBlockSteps = 8;
static_assert(kBlockSteps == kRenormalisePeriod, "a block starts where the metrics renormalise");
static_assert(kUnquantisedLanes == 8, "two 128-bit registers of float lanes a state");

// Lanes 0..3 and 4..7.
struct Pair {
  v128_t low, high;
};

inline Pair Add(Pair a, Pair b) {
  return {wasm_f32x4_add(a.low, b.low), wasm_f32x4_add(a.high, b.high)};
}

inline Pair Sub(Pair a, Pair b) {
  return {wasm_f32x4_sub(a.low, b.low), wasm_f32x4_sub(a.high, b.high)};
}

// r of the renormalisation per lane: the metric of state 0 where finite, else 0.
inline v128_t Offset(v128_t state0) {
  const v128_t infinity = wasm_f32x4_splat(std::numeric_limits<float>::infinity());
  return wasm_v128_and(state0, wasm_f32x4_lt(wasm_f32x4_abs(state0), infinity));
}

// The survivor of the candidates a (even predecessor) and b (odd) and the
// lanes where b survives, as 4 bits of each register: b < a, exactly where
// the minimum is b.
inline Pair Select(Pair a, Pair b, std::uint32_t& odd_low, std::uint32_t& odd_high) {
  odd_low = static_cast<std::uint32_t>(wasm_i32x4_bitmask(wasm_f32x4_lt(b.low, a.low)));
  odd_high = static_cast<std::uint32_t>(wasm_i32x4_bitmask(wasm_f32x4_lt(b.high, a.high)));
  return {wasm_f32x4_pmin(a.low, b.low), wasm_f32x4_pmin(a.high, b.high)};
}

// One trellis step of every lane, as the AVX2 loop's Step.
template <bool kRenormalise, bool kSymmetric>
inline void Step(const UnquantisedLanesRun& run, const Pair* y, const Pair* previous, Pair* current,
                 std::uint32_t* row) {
  const v128_t zero_vector = wasm_f32x4_splat(0.0f);
  const Pair zero{zero_vector, zero_vector};
  const Pair first[4] = {Add(zero, zero), Add(zero, y[1]), Add(y[0], zero), Add(y[0], y[1])};
  Pair table[8];
  for (std::size_t h = 0; h < 8; h += 2) {
    table[h] = Add(first[h / 2], zero);
    table[h + 1] = Add(first[h / 2], y[2]);
  }
  const Pair r = kRenormalise ? Pair{Offset(previous[0].low), Offset(previous[0].high)} : zero;
  const std::size_t half = std::size_t{1} << (run.m - 1);
  const std::uint16_t* branches = run.branches;
  // LaneBranchOffset counts 32 bytes a symbol: one Pair.
  const auto branch = [&](std::uint16_t offset) { return table[offset / 32]; };
  for (std::size_t n0 = 0; n0 < half; n0 += 4) {
    std::uint32_t low_word = 0;
    std::uint32_t high_word = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const std::size_t n = n0 + j;
      Pair a = previous[2 * n];
      Pair b = previous[2 * n + 1];
      if constexpr (kRenormalise) {
        a = Sub(a, r);
        b = Sub(b, r);
      }
      const std::uint16_t* offsets = branches + 4 * n;
      const Pair t_even = branch(offsets[0]);
      const Pair t_odd = branch(offsets[1]);
      std::uint32_t odd_low = 0;
      std::uint32_t odd_high = 0;
      current[n] = Select(Add(a, t_even), Add(b, t_odd), odd_low, odd_high);
      // Lane f of state 4w + j at bit LaneDecisionBit(f, j).
      low_word |= odd_low << (4 * j) | odd_high << (16 + 4 * j);
      const Pair a_high = Add(a, kSymmetric ? t_odd : branch(offsets[2]));
      const Pair b_high = Add(b, kSymmetric ? t_even : branch(offsets[3]));
      current[half + n] = Select(a_high, b_high, odd_low, odd_high);
      high_word |= odd_low << (4 * j) | odd_high << (16 + 4 * j);
    }
    row[n0 / 4] = low_word;
    row[(half + n0) / 4] = high_word;
  }
}

template <bool kSymmetric>
void Run(const UnquantisedLanesRun& run) {
  const std::size_t states = std::size_t{1} << run.m;
  const std::size_t words = states / 4;
  auto* previous = reinterpret_cast<Pair*>(run.metrics);
  auto* current = reinterpret_cast<Pair*>(run.spare);
  const v128_t infinity = wasm_f32x4_splat(std::numeric_limits<float>::infinity());
  previous[0] = {wasm_f32x4_splat(0.0f), wasm_f32x4_splat(0.0f)};
  for (std::size_t s = 1; s < states; ++s) {
    previous[s] = {infinity, infinity};
  }
  for (std::size_t base = 0; base < run.steps; base += kBlockSteps) {
    const std::size_t count = std::min(kBlockSteps, run.steps - base);
    // Value i of the block of lane f at rows[i][f]; zeros beyond the steps.
    alignas(16) float rows[3 * kBlockSteps][kUnquantisedLanes] = {};
    for (std::size_t f = 0; f < kUnquantisedLanes; ++f) {
      const float* values = run.received[f] + 3 * base;
      for (std::size_t i = 0; i < 3 * count; ++i) {
        rows[i][f] = values[i];
      }
    }
    Pair ys[3 * kBlockSteps];
    for (std::size_t i = 0; i < 3 * count; ++i) {
      ys[i] = {wasm_v128_load(rows[i]), wasm_v128_load(rows[i] + 4)};
    }
    std::uint32_t* row = run.decisions + base * words;
    if (base != 0) {
      Step<true, kSymmetric>(run, ys, previous, current, row);
    } else {
      Step<false, kSymmetric>(run, ys, previous, current, row);
    }
    std::swap(previous, current);
    for (std::size_t j = 1; j < count; ++j) {
      Step<false, kSymmetric>(run, ys + 3 * j, previous, current, row + j * words);
      std::swap(previous, current);
    }
  }
}

}  // namespace

void RunUnquantisedAcsLanesWasm128(const UnquantisedLanesRun& run) {
  if (run.symmetric) {
    Run<true>(run);
  } else {
    Run<false>(run);
  }
}

}  // namespace viterbi::detail

#endif  // VITERBI_WASM_KERNELS
