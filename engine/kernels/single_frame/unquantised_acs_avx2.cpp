// AVX2 add-compare-select on float metrics, 8 states per register, compiled for
// AVX2 through target attributes; the caller checks the CPU first.
//
// New states n and 2^(m-1) + n both come from the predecessors 2n and 2n + 1:
// a block of 8 consecutive n reads 16 consecutive old metrics, splits them into
// the even and the odd ones, and gives 8 new metrics at n and 8 at 2^(m-1) + n.
// The branch metrics T(h) of a step sit in one register and reach the states
// through a permutation with per-state indices.

#include "engine/kernels/single_frame/unquantised_acs.h"

#if defined(VITERBI_X86_KERNELS)

#include <immintrin.h>

#include <cstring>
#include <utility>

#define VITERBI_AVX2 __attribute__((target("avx2")))
#define VITERBI_INLINE __attribute__((always_inline)) inline

namespace viterbi::detail {

namespace {

// T(h) in lane h: y1, y2, y3 masked where bit 2, 1, 0 of h is set, summed in this order.
VITERBI_AVX2 VITERBI_INLINE __m256 BranchTable(const float* y) {
  const __m256 pick1 = _mm256_castsi256_ps(_mm256_setr_epi32(0, 0, 0, 0, -1, -1, -1, -1));
  const __m256 pick2 = _mm256_castsi256_ps(_mm256_setr_epi32(0, 0, -1, -1, 0, 0, -1, -1));
  const __m256 pick3 = _mm256_castsi256_ps(_mm256_setr_epi32(0, -1, 0, -1, 0, -1, 0, -1));
  const __m256 t1 = _mm256_and_ps(_mm256_broadcast_ss(y), pick1);
  const __m256 t2 = _mm256_and_ps(_mm256_broadcast_ss(y + 1), pick2);
  const __m256 t3 = _mm256_and_ps(_mm256_broadcast_ss(y + 2), pick3);
  return _mm256_add_ps(_mm256_add_ps(t1, t2), t3);
}

// Old metrics of states 2n0 .. 2n0 + 15 into those of the even and of the odd ones.
VITERBI_AVX2 VITERBI_INLINE void Split(__m256 a, __m256 b, __m256& even, __m256& odd) {
  // States 2n0 + (0..3, 8..11) and 2n0 + (4..7, 12..15): the in-lane shuffles
  // then give the even and the odd ones in order.
  const __m256 first = _mm256_permute2f128_ps(a, b, 0x20);
  const __m256 second = _mm256_permute2f128_ps(a, b, 0x31);
  even = _mm256_shuffle_ps(first, second, 0x88);
  odd = _mm256_shuffle_ps(first, second, 0xDD);
}

VITERBI_AVX2 VITERBI_INLINE __m256i LoadIndices(const std::int32_t* p) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}

// New metrics of 8 states from the branch metrics of their even and odd
// predecessors; their decisions in bits 0..7.
VITERBI_AVX2 VITERBI_INLINE __m256 AcsBranches(__m256 even, __m256 odd, __m256 even_branch,
                                               __m256 odd_branch, std::uint64_t& decisions) {
  const __m256 a = _mm256_add_ps(even, even_branch);
  const __m256 b = _mm256_add_ps(odd, odd_branch);
  const __m256 odd_survives = _mm256_cmp_ps(b, a, _CMP_LT_OQ);
  decisions = static_cast<unsigned>(_mm256_movemask_ps(odd_survives));
  return _mm256_blendv_ps(a, b, odd_survives);
}

// The same from the indices of their symbols.
VITERBI_AVX2 VITERBI_INLINE __m256 Acs(__m256 even, __m256 odd, __m256 table, __m256i even_index,
                                       __m256i odd_index, std::uint64_t& decisions) {
  return AcsBranches(even, odd, _mm256_permutevar8x32_ps(table, even_index),
                     _mm256_permutevar8x32_ps(table, odd_index), decisions);
}

// New metrics of the 8 states from n (`low`) and of the 8 from 2^(m-1) + n
// (`high`) out of the split old metrics; the indices at those of state n.
template <bool kSymmetric>
VITERBI_AVX2 VITERBI_INLINE void Butterflies(__m256 even, __m256 odd, __m256 table,
                                             const std::int32_t* even_index,
                                             const std::int32_t* odd_index, std::size_t half,
                                             __m256& low, __m256& high, std::uint64_t& low_bits,
                                             std::uint64_t& high_bits) {
  if constexpr (kSymmetric) {
    const __m256 t_even = _mm256_permutevar8x32_ps(table, LoadIndices(even_index));
    const __m256 t_odd = _mm256_permutevar8x32_ps(table, LoadIndices(odd_index));
    low = AcsBranches(even, odd, t_even, t_odd, low_bits);
    high = AcsBranches(even, odd, t_odd, t_even, high_bits);
  } else {
    low = Acs(even, odd, table, LoadIndices(even_index), LoadIndices(odd_index), low_bits);
    high = Acs(even, odd, table, LoadIndices(even_index + half), LoadIndices(odd_index + half),
               high_bits);
  }
}

VITERBI_AVX2 VITERBI_INLINE __m256 Offset(__m256 first) {
  return _mm256_set1_ps(RenormalisationOffset(_mm256_cvtss_f32(first)));
}

VITERBI_AVX2 VITERBI_INLINE bool RenormaliseBefore(std::size_t l) {
  return l != 0 && l % kRenormalisePeriod == 0;
}

// 8 states in one register: the even and the odd predecessors by permutation.
VITERBI_AVX2 float* RunEightStates(const UnquantisedAcsRun& run, float* start) {
  __m256 metrics = _mm256_load_ps(start);
  const __m256i even_lanes = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  const __m256i odd_lanes = _mm256_setr_epi32(1, 3, 5, 7, 1, 3, 5, 7);
  for (std::size_t l = 0; l < run.steps; ++l) {
    if (RenormaliseBefore(l)) {
      metrics = _mm256_sub_ps(metrics, Offset(metrics));
    }
    const __m256 table = BranchTable(run.received + 3 * l);
    std::uint64_t decisions;
    metrics = Acs(_mm256_permutevar8x32_ps(metrics, even_lanes),
                  _mm256_permutevar8x32_ps(metrics, odd_lanes), table,
                  LoadIndices(run.even_indices), LoadIndices(run.odd_indices), decisions);
    run.decisions[l] = static_cast<std::uint8_t>(decisions);
  }
  _mm256_store_ps(start, metrics);
  return start;
}

// 2^m = 16 kBlocks states, the metrics in registers.
// The row of 16 kBlocks states is 2 kBlocks bytes, written at once.
template <std::size_t kBlocks, bool kSymmetric>
VITERBI_AVX2 float* RunInRegisters(const UnquantisedAcsRun& run, float* start) {
  const std::int32_t* even_indices = run.even_indices;
  const std::int32_t* odd_indices = run.odd_indices;
  const float* received = run.received;
  std::uint8_t* decisions = run.decisions;
  __m256 metrics[2 * kBlocks];  // states 8i .. 8i + 7
#pragma GCC unroll 16
  for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
    metrics[i] = _mm256_load_ps(start + 8 * i);
  }
  for (std::size_t l = 0, steps = run.steps; l < steps; ++l) {
    if (RenormaliseBefore(l)) {
      const __m256 r = Offset(metrics[0]);
#pragma GCC unroll 16
      for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
        metrics[i] = _mm256_sub_ps(metrics[i], r);
      }
    }
    const __m256 table = BranchTable(received + 3 * l);
    __m256 next[2 * kBlocks];
    std::uint64_t row = 0;
#pragma GCC unroll 8
    for (std::size_t b = 0; b < kBlocks; ++b) {
      __m256 even, odd;
      Split(metrics[2 * b], metrics[2 * b + 1], even, odd);
      std::uint64_t low, high;
      Butterflies<kSymmetric>(even, odd, table, even_indices + 8 * b, odd_indices + 8 * b,
                              8 * kBlocks, next[b], next[kBlocks + b], low, high);
      row |= low << (8 * b) | high << (8 * (kBlocks + b));
    }
    std::memcpy(decisions + l * 2 * kBlocks, &row, 2 * kBlocks);
#pragma GCC unroll 16
    for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
      metrics[i] = next[i];
    }
  }
#pragma GCC unroll 16
  for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
    _mm256_store_ps(start + 8 * i, metrics[i]);
  }
  return start;
}

template <bool kSymmetric>
VITERBI_AVX2 float* RunInMemory(const UnquantisedAcsRun& run, float* previous, float* current) {
  const std::size_t states = std::size_t{1} << run.m;
  const std::size_t half = states / 2;
  const std::int32_t* even_indices = run.even_indices;
  const std::int32_t* odd_indices = run.odd_indices;
  for (std::size_t l = 0, steps = run.steps; l < steps; ++l) {
    if (RenormaliseBefore(l)) {
      const __m256 r = Offset(_mm256_load_ps(previous));
      for (std::size_t s = 0; s < states; s += 8) {
        _mm256_store_ps(previous + s, _mm256_sub_ps(_mm256_load_ps(previous + s), r));
      }
    }
    const __m256 table = BranchTable(run.received + 3 * l);
    std::uint8_t* row = run.decisions + l * run.stride;
    for (std::size_t n0 = 0; n0 < half; n0 += 8) {
      __m256 even, odd;
      Split(_mm256_load_ps(previous + 2 * n0), _mm256_load_ps(previous + 2 * n0 + 8), even, odd);
      __m256 low, high;
      std::uint64_t low_bits, high_bits;
      Butterflies<kSymmetric>(even, odd, table, even_indices + n0, odd_indices + n0, half, low,
                              high, low_bits, high_bits);
      _mm256_store_ps(current + n0, low);
      _mm256_store_ps(current + half + n0, high);
      row[n0 / 8] = static_cast<std::uint8_t>(low_bits);
      row[(half + n0) / 8] = static_cast<std::uint8_t>(high_bits);
    }
    std::swap(previous, current);
  }
  return previous;
}

template <bool kSymmetric>
VITERBI_AVX2 float* RunAvx2(const UnquantisedAcsRun& run, float* metrics, float* spare) {
  switch (run.m) {
    case 3:
      return RunEightStates(run, metrics);
    case 4:
      return RunInRegisters<1, kSymmetric>(run, metrics);
    case 5:
      return RunInRegisters<2, kSymmetric>(run, metrics);
    case 6:
      return RunInRegisters<4, kSymmetric>(run, metrics);
    default:
      return RunInMemory<kSymmetric>(run, metrics, spare);
  }
}

}  // namespace

VITERBI_AVX2 float* RunUnquantisedAcsAvx2(const UnquantisedAcsRun& run, float* metrics,
                                          float* spare) {
  return run.symmetric ? RunAvx2<true>(run, metrics, spare) : RunAvx2<false>(run, metrics, spare);
}

}  // namespace viterbi::detail

#endif  // VITERBI_X86_KERNELS
