// AVX-512 add-compare-select on 8-bit wrapping metrics of 64 frames, one per
// byte lane of a 512-bit register, compiled through target attributes; the
// caller checks the CPU. The same loop as soft_acs_lanes_x86.cpp with twice
// the frames per instruction: each half of a register's values comes from the
// 32-lane transpose, and a step's decisions come straight from the sign masks,
// one 64-bit word a state.

#include "engine/kernels/lanes/soft_lanes.h"

#if defined(VITERBI_X86_KERNELS)

#include <immintrin.h>

#include <algorithm>
#include <utility>

#include "engine/kernels/lanes/lane_blocks_x86.h"

#define VITERBI_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512dq")))
#define VITERBI_INLINE __attribute__((always_inline)) inline

namespace viterbi::detail {

namespace {

constexpr std::size_t kBlockSteps = 32;
constexpr std::size_t kBlockValues = 3 * kBlockSteps;
static_assert(kWideSoftLanes == 64, "one frame per byte lane of a 512-bit register");

// One trellis step of every lane: y the step's three values; `previous` the
// metrics before it, `current` after it. kForced: one of the first m steps,
// where the even predecessor survives.
template <bool kForced, bool kSymmetric>
VITERBI_AVX512 VITERBI_INLINE void Step(const SoftLanesRun& run, const __m512i* y,
                                        const __m512i* previous, __m512i* current,
                                        std::uint64_t* row) {
  // T(h) = c1 y1 + c2 y2 + c3 y3, wrapping (kernels/single_frame/soft_acs.h).
  const __m512i zero = _mm512_setzero_si512();
  const __m512i first[4] = {zero, y[1], y[0], _mm512_add_epi8(y[0], y[1])};
  __m512i table[8];
  for (std::size_t h = 0; h < 8; h += 2) {
    table[h] = first[h / 2];
    table[h + 1] = _mm512_add_epi8(first[h / 2], y[2]);
  }
  const std::size_t half = std::size_t{1} << (run.m - 1);
  const std::uint16_t* branches = run.branches;
#pragma GCC unroll 4
  for (std::size_t n = 0; n < half; ++n) {
    const __m512i a = previous[2 * n];
    const std::uint16_t* offsets = branches + 4 * n;
    const __m512i t_even = lanes::WideBranch(table, offsets[0]);
    const __m512i t_odd = lanes::WideBranch(table, offsets[1]);
    const __m512i t_even_high = kSymmetric ? t_odd : lanes::WideBranch(table, offsets[2]);
    if constexpr (kForced) {
      current[n] = _mm512_add_epi8(a, t_even);
      current[half + n] = _mm512_add_epi8(a, t_even_high);
      row[n] = 0;
      row[half + n] = 0;
    } else {
      const __m512i b = previous[2 * n + 1];
      const __m512i t_odd_high = kSymmetric ? t_even : lanes::WideBranch(table, offsets[3]);
      // B - A wraps to the sign of the true difference: negative when the
      // odd predecessor survives.
      const __m512i a_low = _mm512_add_epi8(a, t_even);
      const __m512i b_low = _mm512_add_epi8(b, t_odd);
      const __mmask64 odd_low = _mm512_movepi8_mask(_mm512_sub_epi8(b_low, a_low));
      current[n] = _mm512_mask_blend_epi8(odd_low, a_low, b_low);
      row[n] = _cvtmask64_u64(odd_low);
      const __m512i a_high = _mm512_add_epi8(a, t_even_high);
      const __m512i b_high = _mm512_add_epi8(b, t_odd_high);
      const __mmask64 odd_high = _mm512_movepi8_mask(_mm512_sub_epi8(b_high, a_high));
      current[half + n] = _mm512_mask_blend_epi8(odd_high, a_high, b_high);
      row[half + n] = _cvtmask64_u64(odd_high);
    }
  }
}

template <bool kSymmetric>
VITERBI_AVX512 unsigned Run(const SoftLanesRun& run) {
  const std::size_t states = std::size_t{1} << run.m;
  auto* previous = reinterpret_cast<__m512i*>(run.metrics);
  auto* current = reinterpret_cast<__m512i*>(run.spare);
  // State 0 starts at 0; the others never matter (see kernels/lanes/soft_lanes.h).
  for (std::size_t s = 0; s < states; ++s) {
    previous[s] = _mm512_setzero_si512();
  }
  __m512i largest = _mm512_setzero_si512();
  auto* rows = reinterpret_cast<std::uint64_t*>(run.decisions);
  for (std::size_t base = 0; base < run.steps; base += kBlockSteps) {
    const std::size_t count = std::min(kBlockSteps, run.steps - base);
    alignas(32) std::int8_t padded[kWideSoftLanes][kBlockValues];
    const std::int8_t* values[kWideSoftLanes];
    lanes::BlockValues<kBlockSteps>(run.soft.data(), base, count, padded, values);
    // Lanes 0 .. 31 into the low halves of the rows, 32 .. 63 into the high.
    __m512i ys[kBlockValues];
    for (std::size_t h = 0; h < 2; ++h) {
      for (std::size_t q = 0; q < 3; ++q) {
        lanes::TransposeBytes(values + kSoftLanes * h, q, reinterpret_cast<__m256i*>(ys) + h, 2);
      }
    }
    for (std::size_t i = 0; i < 3 * count; ++i) {
      largest = _mm512_max_epu8(largest, _mm512_abs_epi8(ys[i]));
    }
    for (std::size_t j = 0; j < count; ++j) {
      const std::size_t l = base + j;
      std::uint64_t* row = rows + (l << run.m);
      if (l < run.m) {
        Step<true, kSymmetric>(run, ys + 3 * j, previous, current, row);
      } else {
        Step<false, kSymmetric>(run, ys + 3 * j, previous, current, row);
      }
      std::swap(previous, current);
    }
  }
  alignas(64) std::uint8_t bytes[64];
  _mm512_store_si512(bytes, largest);
  return *std::max_element(bytes, bytes + 64);
}

}  // namespace

VITERBI_AVX512 unsigned RunSoftAcsWideLanesAvx512(const SoftLanesRun& run) {
  return run.symmetric ? Run<true>(run) : Run<false>(run);
}

}  // namespace viterbi::detail

#endif  // VITERBI_X86_KERNELS
