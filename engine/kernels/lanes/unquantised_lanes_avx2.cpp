// AVX2 add-compare-select on float metrics of 8 frames, one per lane,
// compiled for AVX2 through target attributes; the caller checks the CPU.
//
// The values come 8 steps at a time: each lane's 24 values of the block are
// three registers, and three 8 x 8 transposes turn them into one register per
// value with the frames in its lanes. A block's first step is the one where
// the metrics are renormalised (every kRenormalisePeriod steps); the
// subtraction happens as the old metrics are read, before the additions, as in
// every other loop.

#include "engine/kernels/lanes/unquantised_lanes.h"

#if defined(VITERBI_X86_KERNELS)

#include <immintrin.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/kernels/lanes/lane_blocks_x86.h"

#include "engine/kernels/single_frame/unquantised_acs.h"  // kRenormalisePeriod

#define VITERBI_AVX2 __attribute__((target("avx2")))
#define VITERBI_INLINE __attribute__((always_inline)) inline

namespace viterbi::detail {

namespace {

constexpr std::size_t kBlockSteps = 8;
static_assert(kBlockSteps == kRenormalisePeriod, "a block starts where the metrics renormalise");
static_assert(kUnquantisedLanes == 8, "one frame per float lane of a 256-bit register");

// Value i (0..23) of a block of 8 steps into ys[i], lane f from values[f].
VITERBI_AVX2 VITERBI_INLINE void LoadBlock(const float* const* values, __m256 (&ys)[24]) {
#pragma GCC unroll 3
  for (std::size_t q = 0; q < 3; ++q) {
    __m256 r[8];
#pragma GCC unroll 8
    for (std::size_t f = 0; f < 8; ++f) {
      r[f] = _mm256_loadu_ps(values[f] + 8 * q);
    }
    lanes::Transpose8x8(r);
#pragma GCC unroll 8
    for (std::size_t c = 0; c < 8; ++c) {
      ys[8 * q + c] = r[c];
    }
  }
}

// Decisions of 4 states as one word, lane f of state j at bit
// LaneDecisionBit(f, j); kept[j] has all-ones lanes where the even
// predecessor survives, so the word is the complement of its signs.
VITERBI_AVX2 VITERBI_INLINE std::uint32_t PackDecisions(const __m256i (&kept)[4]) {
  const __m256i k01 = _mm256_packs_epi32(kept[0], kept[1]);
  const __m256i k23 = _mm256_packs_epi32(kept[2], kept[3]);
  return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_packs_epi16(k01, k23)));
}

// min(b, a) is b exactly when b < a (a on ties and NaN), and b < a means the
// two differ in their bits: the even predecessor survives where the minimum
// has a's bits. An integer comparison leaves the float pipes to the additions.
VITERBI_AVX2 VITERBI_INLINE __m256i EvenKept(__m256 minimum, __m256 a) {
  return _mm256_cmpeq_epi32(_mm256_castps_si256(minimum), _mm256_castps_si256(a));
}

// r of the renormalisation per lane: the metric of state 0 where finite, else 0.
VITERBI_AVX2 VITERBI_INLINE __m256 Offset(__m256 state0) {
  const __m256 magnitude =
      _mm256_and_ps(state0, _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF)));
  const __m256 finite =
      _mm256_cmp_ps(magnitude, _mm256_set1_ps(std::numeric_limits<float>::infinity()), _CMP_LT_OQ);
  return _mm256_and_ps(state0, finite);
}

// One trellis step of every lane: y the step's three values; `previous` the
// metrics before it (minus r when kRenormalise), `current` after it.
template <bool kRenormalise, bool kSymmetric>
VITERBI_AVX2 VITERBI_INLINE void Step(const UnquantisedLanesRun& run, const __m256* y,
                                      const __m256* previous, __m256* current, std::uint32_t* row) {
  // T(h) = ((c1 ? y1 : 0) + (c2 ? y2 : 0)) + (c3 ? y3 : 0), literally.
  const __m256 zero = _mm256_setzero_ps();
  const __m256 first[4] = {_mm256_add_ps(zero, zero), _mm256_add_ps(zero, y[1]),
                           _mm256_add_ps(y[0], zero), _mm256_add_ps(y[0], y[1])};
  __m256 table[8];
  for (std::size_t h = 0; h < 8; h += 2) {
    table[h] = _mm256_add_ps(first[h / 2], zero);
    table[h + 1] = _mm256_add_ps(first[h / 2], y[2]);
  }
  const __m256 r = kRenormalise ? Offset(previous[0]) : zero;
  const std::size_t half = std::size_t{1} << (run.m - 1);
  const std::uint16_t* branches = run.branches;
  for (std::size_t n0 = 0; n0 < half; n0 += 4) {
    __m256i low[4];
    __m256i high[4];
#pragma GCC unroll 4
    for (std::size_t j = 0; j < 4; ++j) {
      const std::size_t n = n0 + j;
      __m256 a = previous[2 * n];
      __m256 b = previous[2 * n + 1];
      if constexpr (kRenormalise) {
        a = _mm256_sub_ps(a, r);
        b = _mm256_sub_ps(b, r);
      }
      const std::uint16_t* offsets = branches + 4 * n;
      const __m256 t_even = lanes::Branch(table, offsets[0]);
      const __m256 t_odd = lanes::Branch(table, offsets[1]);
      // The odd predecessor survives when B < A: min(B, A) is B exactly then.
      const __m256 a_low = _mm256_add_ps(a, t_even);
      const __m256 b_low = _mm256_add_ps(b, t_odd);
      current[n] = _mm256_min_ps(b_low, a_low);
      low[j] = EvenKept(current[n], a_low);
      const __m256 a_high = _mm256_add_ps(a, kSymmetric ? t_odd : lanes::Branch(table, offsets[2]));
      const __m256 b_high =
          _mm256_add_ps(b, kSymmetric ? t_even : lanes::Branch(table, offsets[3]));
      current[half + n] = _mm256_min_ps(b_high, a_high);
      high[j] = EvenKept(current[half + n], a_high);
    }
    row[n0 / 4] = PackDecisions(low);
    row[(half + n0) / 4] = PackDecisions(high);
  }
}

template <bool kSymmetric>
VITERBI_AVX2 void Run(const UnquantisedLanesRun& run) {
  const std::size_t states = std::size_t{1} << run.m;
  const std::size_t words = states / 4;
  auto* previous = reinterpret_cast<__m256*>(run.metrics);
  auto* current = reinterpret_cast<__m256*>(run.spare);
  previous[0] = _mm256_setzero_ps();
  for (std::size_t s = 1; s < states; ++s) {
    previous[s] = _mm256_set1_ps(std::numeric_limits<float>::infinity());
  }
  for (std::size_t base = 0; base < run.steps; base += kBlockSteps) {
    const std::size_t count = std::min(kBlockSteps, run.steps - base);
    float padded[kUnquantisedLanes][3 * kBlockSteps];
    const float* values[kUnquantisedLanes];
    lanes::BlockValues<kBlockSteps>(run.received.data(), base, count, padded, values);
    __m256 ys[24];
    LoadBlock(values, ys);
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

VITERBI_AVX2 void RunUnquantisedAcsLanesAvx2(const UnquantisedLanesRun& run) {
  if (run.symmetric) {
    Run<true>(run);
  } else {
    Run<false>(run);
  }
}

}  // namespace viterbi::detail

#endif  // VITERBI_X86_KERNELS
