// AVX2 add-compare-select on 8-bit wrapping metrics of 32 frames, one per byte
// lane, compiled for AVX2 through target attributes; the caller checks the CPU.
//
// The values come 32 steps at a time: each lane's 96 values of the block are
// three registers, and three 32 x 32 byte transposes turn them into one
// register per value with the frames in its lanes. The transpose takes two
// levels: 4 x 4 bytes within each 32-bit word of four frames by unpacking,
// then 8 x 8 words across the eight groups of four frames.

#include "engine/kernels/lanes/soft_lanes.h"

#if defined(VITERBI_X86_KERNELS)

#include <immintrin.h>

#include <algorithm>
#include <utility>

#include "engine/kernels/lanes/lane_blocks_x86.h"

#define VITERBI_AVX2 __attribute__((target("avx2")))
#define VITERBI_INLINE __attribute__((always_inline)) inline

namespace viterbi::detail {

namespace {

constexpr std::size_t kBlockSteps = 32;
constexpr std::size_t kBlockValues = 3 * kBlockSteps;
static_assert(kSoftLanes == 32, "one frame per byte lane of a 256-bit register");

// One trellis step of every lane: y the step's three values; `previous` the
// metrics before it, `current` after it. kForced: one of the first m steps,
// where the even predecessor survives.
template <bool kForced, bool kSymmetric>
VITERBI_AVX2 VITERBI_INLINE void Step(const SoftLanesRun& run, const __m256i* y,
                                      const __m256i* previous, __m256i* current,
                                      std::uint32_t* row) {
  // T(h) = c1 y1 + c2 y2 + c3 y3, wrapping (kernels/single_frame/soft_acs.h).
  const __m256i zero = _mm256_setzero_si256();
  const __m256i first[4] = {zero, y[1], y[0], _mm256_add_epi8(y[0], y[1])};
  __m256i table[8];
  for (std::size_t h = 0; h < 8; h += 2) {
    table[h] = first[h / 2];
    table[h + 1] = _mm256_add_epi8(first[h / 2], y[2]);
  }
  const std::size_t half = std::size_t{1} << (run.m - 1);
  const std::uint16_t* branches = run.branches;
#pragma GCC unroll 4
  for (std::size_t n = 0; n < half; ++n) {
    const __m256i a = previous[2 * n];
    const std::uint16_t* offsets = branches + 4 * n;
    const __m256i t_even = lanes::Branch(table, offsets[0]);
    const __m256i t_odd = lanes::Branch(table, offsets[1]);
    const __m256i t_even_high = kSymmetric ? t_odd : lanes::Branch(table, offsets[2]);
    if constexpr (kForced) {
      current[n] = _mm256_add_epi8(a, t_even);
      current[half + n] = _mm256_add_epi8(a, t_even_high);
      row[n] = 0;
      row[half + n] = 0;
    } else {
      const __m256i b = previous[2 * n + 1];
      const __m256i t_odd_high = kSymmetric ? t_even : lanes::Branch(table, offsets[3]);
      // B - A wraps to the sign of the true difference: negative when the
      // odd predecessor survives.
      const __m256i a_low = _mm256_add_epi8(a, t_even);
      const __m256i b_low = _mm256_add_epi8(b, t_odd);
      const __m256i d_low = _mm256_sub_epi8(b_low, a_low);
      current[n] = _mm256_blendv_epi8(a_low, b_low, d_low);
      row[n] = static_cast<std::uint32_t>(_mm256_movemask_epi8(d_low));
      const __m256i a_high = _mm256_add_epi8(a, t_even_high);
      const __m256i b_high = _mm256_add_epi8(b, t_odd_high);
      const __m256i d_high = _mm256_sub_epi8(b_high, a_high);
      current[half + n] = _mm256_blendv_epi8(a_high, b_high, d_high);
      row[half + n] = static_cast<std::uint32_t>(_mm256_movemask_epi8(d_high));
    }
  }
}

template <bool kSymmetric>
VITERBI_AVX2 unsigned Run(const SoftLanesRun& run) {
  const std::size_t states = std::size_t{1} << run.m;
  auto* previous = reinterpret_cast<__m256i*>(run.metrics);
  auto* current = reinterpret_cast<__m256i*>(run.spare);
  // State 0 starts at 0; the others never matter (see kernels/lanes/soft_lanes.h).
  for (std::size_t s = 0; s < states; ++s) {
    previous[s] = _mm256_setzero_si256();
  }
  __m256i largest = _mm256_setzero_si256();
  for (std::size_t base = 0; base < run.steps; base += kBlockSteps) {
    const std::size_t count = std::min(kBlockSteps, run.steps - base);
    alignas(32) std::int8_t padded[kSoftLanes][kBlockValues];
    const std::int8_t* values[kSoftLanes];
    lanes::BlockValues<kBlockSteps>(run.soft.data(), base, count, padded, values);
    __m256i ys[kBlockValues];
    for (std::size_t q = 0; q < 3; ++q) {
      lanes::TransposeBytes(values, q, ys, 1);
    }
    for (std::size_t i = 0; i < 3 * count; ++i) {
      largest = _mm256_max_epu8(largest, _mm256_abs_epi8(ys[i]));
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
  alignas(32) std::uint8_t bytes[32];
  _mm256_store_si256(reinterpret_cast<__m256i*>(bytes), largest);
  return *std::max_element(bytes, bytes + 32);
}

}  // namespace

VITERBI_AVX2 unsigned RunSoftAcsLanesAvx2(const SoftLanesRun& run) {
  return run.symmetric ? Run<true>(run) : Run<false>(run);
}

}  // namespace viterbi::detail

#endif  // VITERBI_X86_KERNELS
