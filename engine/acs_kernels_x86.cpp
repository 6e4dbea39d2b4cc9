// SSE2, SSSE3 and AVX2 add-compare-select. Each kernel is compiled for its own
// instruction set through a target attribute, so the rest of the program stays
// at the baseline and runs on every x86 CPU; the caller checks the CPU first.

#include "engine/acs_kernels.h"

#if defined(VITERBI_X86_KERNELS)

#include <immintrin.h>

#include <cstring>
#include <utility>

namespace viterbi::detail {

bool CpuHasSse2() {
  return __builtin_cpu_supports("sse2");
}
bool CpuHasSsse3() {
  return __builtin_cpu_supports("ssse3");
}
bool CpuHasAvx2() {
  return __builtin_cpu_supports("avx2");
}

// New states n and 2^(m-1) + n both come from the predecessors 2n and 2n + 1.
// A block of V consecutive n reads 2V consecutive old metrics, splits them into
// the even and the odd ones, and writes V new metrics at n and V at
// 2^(m-1) + n. The sign bits of B - A are the decisions, in state order.

__attribute__((target("sse2"))) void RunAcsSse2(const AcsRun& run) {
  const std::size_t states = std::size_t{1} << run.m;
  const std::size_t half = states / 2;
  const __m128i low_bytes = _mm_set1_epi16(0x00FF);
  const __m128i zero = _mm_setzero_si128();
  std::uint8_t* previous = run.metrics;
  std::uint8_t* current = run.spare;
  for (std::size_t l = run.first_step; l < run.last_step; ++l) {
    // Branch metric of a symbol with bits h2 h1 h0: r0 + h0 d0 + h1 d1 + h2 d2.
    const std::uint8_t* c = run.affine[run.symbols[l]].data();
    const __m128i r0 = _mm_set1_epi8(static_cast<char>(c[0]));
    const __m128i d0 = _mm_set1_epi8(static_cast<char>(c[1]));
    const __m128i d1 = _mm_set1_epi8(static_cast<char>(c[2]));
    const __m128i d2 = _mm_set1_epi8(static_cast<char>(c[3]));
    std::uint8_t* row = run.decisions + l * run.stride;
    for (std::size_t n0 = 0; n0 < half; n0 += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + 2 * n0));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + 2 * n0 + 16));
      const __m128i even =
          _mm_packus_epi16(_mm_and_si128(a, low_bytes), _mm_and_si128(b, low_bytes));
      const __m128i odd = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
      for (const std::size_t s : {n0, half + n0}) {
        // Masks of bits 0, 1, 2 of the even predecessors' symbols, then of the odd ones'.
        const std::uint8_t* bits = run.symbol_bits + s;
        __m128i mask[6];
        for (std::size_t k = 0; k < 6; ++k) {
          mask[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bits + k * states));
        }
        __m128i branch_a = _mm_add_epi8(r0, _mm_and_si128(mask[0], d0));
        branch_a = _mm_add_epi8(branch_a, _mm_and_si128(mask[1], d1));
        branch_a = _mm_add_epi8(branch_a, _mm_and_si128(mask[2], d2));
        __m128i branch_b = _mm_add_epi8(r0, _mm_and_si128(mask[3], d0));
        branch_b = _mm_add_epi8(branch_b, _mm_and_si128(mask[4], d1));
        branch_b = _mm_add_epi8(branch_b, _mm_and_si128(mask[5], d2));
        const __m128i candidate_a = _mm_add_epi8(even, branch_a);
        const __m128i candidate_b = _mm_add_epi8(odd, branch_b);
        const __m128i difference = _mm_sub_epi8(candidate_b, candidate_a);
        const __m128i take_b = _mm_cmplt_epi8(difference, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(current + s),
                         _mm_add_epi8(candidate_a, _mm_and_si128(difference, take_b)));
        const auto decisions = static_cast<std::uint16_t>(_mm_movemask_epi8(difference));
        std::memcpy(row + s / 8, &decisions, sizeof decisions);
      }
    }
    std::swap(previous, current);
  }
}

__attribute__((target("ssse3"))) void RunAcsSsse3(const AcsRun& run) {
  const std::size_t states = std::size_t{1} << run.m;
  const std::size_t half = states / 2;
  // Even bytes to the low half, odd bytes to the high half.
  const __m128i split = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
  const __m128i zero = _mm_setzero_si128();
  std::uint8_t* previous = run.metrics;
  std::uint8_t* current = run.spare;
  for (std::size_t l = run.first_step; l < run.last_step; ++l) {
    const __m128i metric =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(run.reduced[run.symbols[l]].data()));
    std::uint8_t* row = run.decisions + l * run.stride;
    for (std::size_t n0 = 0; n0 < half; n0 += 16) {
      const __m128i a = _mm_shuffle_epi8(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + 2 * n0)), split);
      const __m128i b = _mm_shuffle_epi8(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + 2 * n0 + 16)), split);
      const __m128i even = _mm_unpacklo_epi64(a, b);
      const __m128i odd = _mm_unpackhi_epi64(a, b);
      for (const std::size_t s : {n0, half + n0}) {
        const __m128i candidate_a = _mm_add_epi8(
            even,
            _mm_shuffle_epi8(
                metric, _mm_loadu_si128(reinterpret_cast<const __m128i*>(run.even_symbols + s))));
        const __m128i candidate_b = _mm_add_epi8(
            odd,
            _mm_shuffle_epi8(
                metric, _mm_loadu_si128(reinterpret_cast<const __m128i*>(run.odd_symbols + s))));
        const __m128i difference = _mm_sub_epi8(candidate_b, candidate_a);
        const __m128i take_b = _mm_cmplt_epi8(difference, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(current + s),
                         _mm_add_epi8(candidate_a, _mm_and_si128(difference, take_b)));
        const auto decisions = static_cast<std::uint16_t>(_mm_movemask_epi8(difference));
        std::memcpy(row + s / 8, &decisions, sizeof decisions);
      }
    }
    std::swap(previous, current);
  }
}

__attribute__((target("avx2"))) void RunAcsAvx2(const AcsRun& run) {
  const std::size_t states = std::size_t{1} << run.m;
  const std::size_t half = states / 2;
  // Within each 128-bit lane: even bytes to the low half, odd bytes to the high half.
  const __m256i split = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0, 2,
                                         4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
  std::uint8_t* previous = run.metrics;
  std::uint8_t* current = run.spare;
  for (std::size_t l = run.first_step; l < run.last_step; ++l) {
    const __m256i metric = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(run.reduced[run.symbols[l]].data())));
    std::uint8_t* row = run.decisions + l * run.stride;
    for (std::size_t n0 = 0; n0 < half; n0 += 32) {
      const __m256i a = _mm256_shuffle_epi8(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(previous + 2 * n0)), split);
      const __m256i b = _mm256_shuffle_epi8(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(previous + 2 * n0 + 32)), split);
      // The unpacks give the quarters n0 + (0, 16, 8, 24); the permutation restores the order.
      const __m256i even = _mm256_permute4x64_epi64(_mm256_unpacklo_epi64(a, b), 0xD8);
      const __m256i odd = _mm256_permute4x64_epi64(_mm256_unpackhi_epi64(a, b), 0xD8);
      for (const std::size_t s : {n0, half + n0}) {
        const __m256i candidate_a = _mm256_add_epi8(
            even, _mm256_shuffle_epi8(metric, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(
                                                  run.even_symbols + s))));
        const __m256i candidate_b = _mm256_add_epi8(
            odd,
            _mm256_shuffle_epi8(
                metric, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run.odd_symbols + s))));
        const __m256i difference = _mm256_sub_epi8(candidate_b, candidate_a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(current + s),
                            _mm256_blendv_epi8(candidate_a, candidate_b, difference));
        const auto decisions = static_cast<std::uint32_t>(_mm256_movemask_epi8(difference));
        std::memcpy(row + s / 8, &decisions, sizeof decisions);
      }
    }
    std::swap(previous, current);
  }
}

}  // namespace viterbi::detail

#endif  // VITERBI_X86_KERNELS
