// AVX-512 add-compare-select on float metrics of 16 frames, one per lane of a
// 512-bit register, compiled through target attributes; the caller checks the
// CPU. The same loop as unquantised_acs_lanes_x86.cpp with twice the frames
// per instruction; the decisions of a step come straight from the comparison
// masks, two states a word.

#include "engine/kernels/lanes/unquantised_lanes.h"

#if defined(VITERBI_X86_KERNELS)

#include <immintrin.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/kernels/lanes/lane_blocks_x86.h"
#include "engine/kernels/single_frame/unquantised_acs.h"  // kRenormalisePeriod

#define VITERBI_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512dq")))
#define VITERBI_INLINE __attribute__((always_inline)) inline

namespace viterbi::detail {

namespace {

constexpr std::size_t kBlockSteps = 8;
static_assert(kBlockSteps == kRenormalisePeriod, "a block starts where the metrics renormalise");
static_assert(kWideUnquantisedLanes == 16, "one frame per float lane of a 512-bit register");

// Value i (0..23) of a block of 8 steps into ys[i], lane f from values[f]:
// 8 x 8 transposes of each half of the lanes, the halves joined.
VITERBI_AVX512 VITERBI_INLINE void LoadBlock(const float* const* values, __m512 (&ys)[24]) {
#pragma GCC unroll 3
  for (std::size_t q = 0; q < 3; ++q) {
    __m256 halves[2][8];
#pragma GCC unroll 2
    for (std::size_t h = 0; h < 2; ++h) {
#pragma GCC unroll 8
      for (std::size_t f = 0; f < 8; ++f) {
        halves[h][f] = _mm256_loadu_ps(values[8 * h + f] + 8 * q);
      }
      lanes::Transpose8x8(halves[h]);
    }
#pragma GCC unroll 8
    for (std::size_t c = 0; c < 8; ++c) {
      ys[8 * q + c] = _mm512_insertf32x8(_mm512_castps256_ps512(halves[0][c]), halves[1][c], 1);
    }
  }
}

// r of the renormalisation per lane: the metric of state 0 where finite, else 0.
VITERBI_AVX512 VITERBI_INLINE __m512 Offset(__m512 state0) {
  const __mmask16 finite = _mm512_cmp_ps_mask(
      _mm512_abs_ps(state0), _mm512_set1_ps(std::numeric_limits<float>::infinity()), _CMP_LT_OQ);
  return _mm512_maskz_mov_ps(finite, state0);
}

// min(b, a) per lane, written with a merge source: the plain intrinsic's
// undefined source trips GCC 12's uninitialised-value warning.
VITERBI_AVX512 VITERBI_INLINE __m512 Min(__m512 b, __m512 a) {
  return _mm512_mask_min_ps(a, 0xFFFF, b, a);
}

// Lanes where the odd predecessor survives: min(b, a) is b exactly when
// b < a (a on ties and NaN), and then the two differ in their bits.
VITERBI_AVX512 VITERBI_INLINE __mmask16 OddSurvives(__m512 minimum, __m512 a) {
  return _mm512_cmpneq_epi32_mask(_mm512_castps_si512(minimum), _mm512_castps_si512(a));
}

// One trellis step of every lane: y the step's three values; `previous` the
// metrics before it (minus r when kRenormalise), `current` after it.
template <bool kRenormalise, bool kSymmetric>
VITERBI_AVX512 VITERBI_INLINE void Step(const UnquantisedLanesRun& run, const __m512* y,
                                        const __m512* previous, __m512* current,
                                        std::uint32_t* row) {
  // T(h) = ((c1 ? y1 : 0) + (c2 ? y2 : 0)) + (c3 ? y3 : 0), literally.
  const __m512 zero = _mm512_setzero_ps();
  const __m512 first[4] = {_mm512_add_ps(zero, zero), _mm512_add_ps(zero, y[1]),
                           _mm512_add_ps(y[0], zero), _mm512_add_ps(y[0], y[1])};
  __m512 table[8];
  for (std::size_t h = 0; h < 8; h += 2) {
    table[h] = _mm512_add_ps(first[h / 2], zero);
    table[h + 1] = _mm512_add_ps(first[h / 2], y[2]);
  }
  const __m512 r = kRenormalise ? Offset(previous[0]) : zero;
  const std::size_t half = std::size_t{1} << (run.m - 1);
  const std::uint16_t* branches = run.branches;
  for (std::size_t n0 = 0; n0 < half; n0 += 2) {
    __mmask16 low[2];
    __mmask16 high[2];
#pragma GCC unroll 2
    for (std::size_t j = 0; j < 2; ++j) {
      const std::size_t n = n0 + j;
      __m512 a = previous[2 * n];
      __m512 b = previous[2 * n + 1];
      if constexpr (kRenormalise) {
        a = _mm512_sub_ps(a, r);
        b = _mm512_sub_ps(b, r);
      }
      const std::uint16_t* offsets = branches + 4 * n;
      const __m512 t_even = lanes::WideBranch(table, offsets[0]);
      const __m512 t_odd = lanes::WideBranch(table, offsets[1]);
      const __m512 a_low = _mm512_add_ps(a, t_even);
      const __m512 b_low = _mm512_add_ps(b, t_odd);
      current[n] = Min(b_low, a_low);
      low[j] = OddSurvives(current[n], a_low);
      const __m512 a_high =
          _mm512_add_ps(a, kSymmetric ? t_odd : lanes::WideBranch(table, offsets[2]));
      const __m512 b_high =
          _mm512_add_ps(b, kSymmetric ? t_even : lanes::WideBranch(table, offsets[3]));
      current[half + n] = Min(b_high, a_high);
      high[j] = OddSurvives(current[half + n], a_high);
    }
    row[n0 / 2] = _cvtmask32_u32(_mm512_kunpackw(low[1], low[0]));
    row[(half + n0) / 2] = _cvtmask32_u32(_mm512_kunpackw(high[1], high[0]));
  }
}

template <bool kSymmetric>
VITERBI_AVX512 void Run(const UnquantisedLanesRun& run) {
  const std::size_t states = std::size_t{1} << run.m;
  const std::size_t words = WideLaneDecisionWords(run.m, 1);
  auto* previous = reinterpret_cast<__m512*>(run.metrics);
  auto* current = reinterpret_cast<__m512*>(run.spare);
  previous[0] = _mm512_setzero_ps();
  for (std::size_t s = 1; s < states; ++s) {
    previous[s] = _mm512_set1_ps(std::numeric_limits<float>::infinity());
  }
  for (std::size_t base = 0; base < run.steps; base += kBlockSteps) {
    const std::size_t count = std::min(kBlockSteps, run.steps - base);
    float padded[kWideUnquantisedLanes][3 * kBlockSteps];
    const float* values[kWideUnquantisedLanes];
    lanes::BlockValues<kBlockSteps>(run.received.data(), base, count, padded, values);
    __m512 ys[24];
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

VITERBI_AVX512 void RunUnquantisedAcsWideLanesAvx512(const UnquantisedLanesRun& run) {
  if (run.symmetric) {
    Run<true>(run);
  } else {
    Run<false>(run);
  }
}

}  // namespace viterbi::detail

#endif  // VITERBI_X86_KERNELS
