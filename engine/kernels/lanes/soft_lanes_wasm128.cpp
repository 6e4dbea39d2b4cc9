// WebAssembly SIMD add-compare-select on 8-bit wrapping metrics of 32 frames,
// one per byte lane of two 128-bit registers a state, as the AVX2 loop
// (soft_lanes_avx2.cpp) computes them. The values of 32 steps are gathered
// byte by byte into one row per value with the frames in its lanes.

#include "engine/kernels/lanes/soft_lanes.h"

#if defined(VITERBI_WASM_KERNELS)

#include <wasm_simd128.h>

#include <algorithm>
#include <utility>

namespace viterbi::detail {

namespace {

constexpr std::size_t kBlockSteps = 32;
constexpr std::size_t kBlockValues = 3 * kBlockSteps;
static_assert(kSoftLanes == 32, "two 128-bit registers of byte lanes a state");

// 32 byte lanes.
struct Pair {
  v128_t low, high;
};

inline Pair Add(Pair a, Pair b) {
  return {wasm_i8x16_add(a.low, b.low), wasm_i8x16_add(a.high, b.high)};
}

// One trellis step of every lane, as the AVX2 loop's Step.
template <bool kForced, bool kSymmetric>
inline void Step(const SoftLanesRun& run, const Pair* y, const Pair* previous, Pair* current,
                 std::uint32_t* row) {
  const v128_t zero = wasm_i8x16_splat(0);
  const Pair first[4] = {{zero, zero}, y[1], y[0], Add(y[0], y[1])};
  Pair table[8];
  for (std::size_t h = 0; h < 8; h += 2) {
    table[h] = first[h / 2];
    table[h + 1] = Add(first[h / 2], y[2]);
  }
  const std::size_t half = std::size_t{1} << (run.m - 1);
  const std::uint16_t* branches = run.branches;
  // LaneBranchOffset counts 32 bytes a symbol: one Pair.
  const auto branch = [&](std::uint16_t offset) { return table[offset / 32]; };
  const auto select = [zero](Pair a, Pair b, std::uint32_t& bits) {
    // B - A wraps to the sign of the true difference: negative when the odd
    // predecessor survives, which is then A + (B - A); a minimum with 0 takes
    // that difference where it is negative in one instruction.
    const v128_t d_low = wasm_i8x16_sub(b.low, a.low);
    const v128_t d_high = wasm_i8x16_sub(b.high, a.high);
    bits = static_cast<std::uint32_t>(wasm_i8x16_bitmask(d_low)) |
           (static_cast<std::uint32_t>(wasm_i8x16_bitmask(d_high)) << 16);
    return Pair{wasm_i8x16_add(a.low, wasm_i8x16_min(d_low, zero)),
                wasm_i8x16_add(a.high, wasm_i8x16_min(d_high, zero))};
  };
  for (std::size_t n = 0; n < half; ++n) {
    const Pair a = previous[2 * n];
    const std::uint16_t* offsets = branches + 4 * n;
    const Pair t_even = branch(offsets[0]);
    const Pair t_odd = branch(offsets[1]);
    const Pair t_even_high = kSymmetric ? t_odd : branch(offsets[2]);
    if constexpr (kForced) {
      current[n] = Add(a, t_even);
      current[half + n] = Add(a, t_even_high);
      row[n] = 0;
      row[half + n] = 0;
    } else {
      const Pair b = previous[2 * n + 1];
      const Pair t_odd_high = kSymmetric ? t_even : branch(offsets[3]);
      current[n] = select(Add(a, t_even), Add(b, t_odd), row[n]);
      current[half + n] = select(Add(a, t_even_high), Add(b, t_odd_high), row[half + n]);
    }
  }
}

template <bool kSymmetric>
unsigned Run(const SoftLanesRun& run) {
  const std::size_t states = std::size_t{1} << run.m;
  auto* previous = reinterpret_cast<Pair*>(run.metrics);
  auto* current = reinterpret_cast<Pair*>(run.spare);
  // State 0 starts at 0; the others never matter (see kernels/lanes/soft_lanes.h).
  for (std::size_t s = 0; s < states; ++s) {
    previous[s] = {wasm_i8x16_splat(0), wasm_i8x16_splat(0)};
  }
  v128_t largest = wasm_i8x16_splat(0);
  for (std::size_t base = 0; base < run.steps; base += kBlockSteps) {
    const std::size_t count = std::min(kBlockSteps, run.steps - base);
    // Value i of the block of lane f at rows[i][f]; zeros beyond the steps.
    alignas(16) std::int8_t rows[kBlockValues][kSoftLanes] = {};
    for (std::size_t f = 0; f < kSoftLanes; ++f) {
      const std::int8_t* values = run.soft[f] + 3 * base;
      for (std::size_t i = 0; i < 3 * count; ++i) {
        rows[i][f] = values[i];
      }
    }
    Pair ys[kBlockValues];
    for (std::size_t i = 0; i < 3 * count; ++i) {
      ys[i] = {wasm_v128_load(rows[i]), wasm_v128_load(rows[i] + 16)};
      largest = wasm_u8x16_max(
          largest, wasm_u8x16_max(wasm_i8x16_abs(ys[i].low), wasm_i8x16_abs(ys[i].high)));
    }
    for (std::size_t j = 0; j < count; ++j) {
      const std::size_t l = base + j;
      std::uint32_t* row = run.decisions + (l << run.m);
      if (l < run.m) {
        Step<true, kSymmetric>(run, ys + 3 * j, previous, current, row);
      } else {
        Step<false, kSymmetric>(run, ys + 3 * j, previous, current, row);
      }
      std::swap(previous, current);
    }
  }
  alignas(16) std::uint8_t bytes[16];
  wasm_v128_store(bytes, largest);
  return *std::max_element(bytes, bytes + 16);
}

}  // namespace

unsigned RunSoftAcsLanesWasm128(const SoftLanesRun& run) {
  return run.symmetric ? Run<true>(run) : Run<false>(run);
}

}  // namespace viterbi::detail

#endif  // VITERBI_WASM_KERNELS
