// SSE2, SSSE3 and AVX2 add-compare-select. Each kernel is compiled for its own
// instruction set through target attributes, so the rest of the program stays
// at the baseline and runs on every x86 CPU; the caller checks the CPU first.
//
// New states n and 2^(m-1) + n both come from the predecessors 2n and 2n + 1.
// A block of V consecutive n reads 2V consecutive old metrics, splits them into
// the even and the odd ones, and gives V new metrics at n and V at
// 2^(m-1) + n. The sign bits of B - A are the decisions, in state order.
//
// Small trellises keep all metrics in registers from step to step; larger ones
// go through memory, where the blocks of one step are independent. The AVX2
// loops are shared with the soft decoder (kernels/interleaved/frames_acs_x86.h).

#include "engine/kernels/single_frame/hard_acs.h"

#if defined(VITERBI_X86_KERNELS)

#include <immintrin.h>

#include <array>
#include <cstring>
#include <utility>

// Also defines VITERBI_SSSE3, VITERBI_AVX2 and VITERBI_INLINE.
#include "engine/kernels/interleaved/frames_acs_x86.h"

#define VITERBI_SSE2 __attribute__((target("sse2")))

namespace viterbi::detail {

// __builtin_cpu_init makes the checks valid even before static constructors have run.
bool CpuHasSse2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse2");
}
bool CpuHasSsse3() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3");
}
bool CpuHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
bool CpuHasAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512dq");
}
bool CpuHasAvx512Vbmi() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512vbmi");
}

namespace {

VITERBI_SSE2 VITERBI_INLINE __m128i Load128(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

VITERBI_AVX2 VITERBI_INLINE __m256i Load256(const std::uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// ---- SSE2: branch metrics r0 + h0 d0 + h1 d1 + h2 d2 from bit masks of the symbols.

VITERBI_SSE2 VITERBI_INLINE __m128i AffineBranchSse2(const std::uint8_t* bits, std::size_t states,
                                                     const __m128i (&c)[4]) {
  __m128i sum = c[0];
  for (std::size_t k = 0; k < 3; ++k) {
    sum = _mm_add_epi8(sum, _mm_and_si128(Load128(bits + k * states), c[k + 1]));
  }
  return sum;
}

// ---- SSSE3 and SSE2 share the selection: new = A + (B - A where B - A < 0).

VITERBI_SSE2 VITERBI_INLINE __m128i SelectSse2(__m128i candidate_a, __m128i candidate_b,
                                               std::uint8_t* row, std::size_t s) {
  const __m128i difference = _mm_sub_epi8(candidate_b, candidate_a);
  const auto decisions = static_cast<std::uint16_t>(_mm_movemask_epi8(difference));
  std::memcpy(row + s / 8, &decisions, sizeof decisions);
  const __m128i take_b = _mm_cmplt_epi8(difference, _mm_setzero_si128());
  return _mm_add_epi8(candidate_a, _mm_and_si128(difference, take_b));
}

// Old metrics of states 2n0 .. 2n0 + 31 into those of the even and of the odd ones.
VITERBI_SSSE3 VITERBI_INLINE void SplitSsse3(__m128i a, __m128i b, __m128i& even, __m128i& odd) {
  const __m128i split = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
  a = _mm_shuffle_epi8(a, split);
  b = _mm_shuffle_epi8(b, split);
  even = _mm_unpacklo_epi64(a, b);
  odd = _mm_unpackhi_epi64(a, b);
}

VITERBI_SSSE3 VITERBI_INLINE __m128i AcsSsse3(__m128i even, __m128i odd, __m128i metric,
                                              __m128i even_symbols, __m128i odd_symbols,
                                              std::uint8_t* row, std::size_t s) {
  return SelectSse2(_mm_add_epi8(even, _mm_shuffle_epi8(metric, even_symbols)),
                    _mm_add_epi8(odd, _mm_shuffle_epi8(metric, odd_symbols)), row, s);
}

// All 32 * kBlocks metrics in registers.
template <std::size_t kBlocks>
VITERBI_SSSE3 void RunSsse3InRegisters(const AcsRun& run) {
  __m128i metrics[2 * kBlocks];  // states 16i .. 16i + 15
  __m128i even_symbols[2 * kBlocks];
  __m128i odd_symbols[2 * kBlocks];
  for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
    metrics[i] = Load128(run.metrics + 16 * i);
    even_symbols[i] = Load128(run.even_symbols + 16 * i);
    odd_symbols[i] = Load128(run.odd_symbols + 16 * i);
  }
  for (std::size_t l = run.first_step; l < run.last_step; ++l) {
    const __m128i metric = Load128(run.reduced[run.symbols[l]].data());
    std::uint8_t* row = run.decisions + l * run.stride;
    __m128i next[2 * kBlocks];
    for (std::size_t b = 0; b < kBlocks; ++b) {
      __m128i even, odd;
      SplitSsse3(metrics[2 * b], metrics[2 * b + 1], even, odd);
      for (const std::size_t i : {b, kBlocks + b}) {
        next[i] = AcsSsse3(even, odd, metric, even_symbols[i], odd_symbols[i], row, 16 * i);
      }
    }
    for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
      metrics[i] = next[i];
    }
  }
}

// ---- AVX2 (kernels/interleaved/frames_acs_x86.h): the table of a step holds the reduced metrics
// of its received value.

struct ReducedTable {
  const std::array<std::uint8_t, 16>* reduced = nullptr;
  const std::uint8_t* symbols[avx2::kMaxFrames] = {};

  VITERBI_AVX2 VITERBI_INLINE __m256i operator()(std::size_t f, std::size_t l) const {
    return _mm256_broadcastsi128_si256(avx2::Load128(reduced[symbols[f][l]].data()));
  }
};

// The loop of `frames` runs that share everything but their buffers.
VITERBI_AVX2 void RunAvx2(const AcsRun* runs, std::size_t frames) {
  const AcsRun& run = runs[0];
  avx2::FrameLoop loop = avx2::SharedLoop(run);
  ReducedTable table;
  table.reduced = run.reduced;
  for (std::size_t f = 0; f < frames; ++f) {
    loop.metrics[f] = runs[f].metrics;
    loop.spare[f] = runs[f].spare;
    loop.decisions[f] = runs[f].decisions;
    table.symbols[f] = runs[f].symbols;
  }
  avx2::RunFrames(loop, frames, table);
}

}  // namespace

VITERBI_SSE2 void RunAcsSse2(const AcsRun& run) {
  const std::size_t states = std::size_t{1} << run.m;
  const std::size_t half = states / 2;
  const __m128i low_bytes = _mm_set1_epi16(0x00FF);
  const std::uint8_t* even_bits = run.symbol_bits;
  const std::uint8_t* odd_bits = run.symbol_bits + 3 * states;
  std::uint8_t* previous = run.metrics;
  std::uint8_t* current = run.spare;
  for (std::size_t l = run.first_step; l < run.last_step; ++l) {
    const std::uint8_t* affine = run.affine[run.symbols[l]].data();
    __m128i c[4];
    for (std::size_t k = 0; k < 4; ++k) {
      c[k] = _mm_set1_epi8(static_cast<char>(affine[k]));
    }
    std::uint8_t* row = run.decisions + l * run.stride;
    for (std::size_t n0 = 0; n0 < half; n0 += 16) {
      const __m128i a = Load128(previous + 2 * n0);
      const __m128i b = Load128(previous + 2 * n0 + 16);
      const __m128i even =
          _mm_packus_epi16(_mm_and_si128(a, low_bytes), _mm_and_si128(b, low_bytes));
      const __m128i odd = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
      for (const std::size_t s : {n0, half + n0}) {
        const __m128i next =
            SelectSse2(_mm_add_epi8(even, AffineBranchSse2(even_bits + s, states, c)),
                       _mm_add_epi8(odd, AffineBranchSse2(odd_bits + s, states, c)), row, s);
        std::memcpy(current + s, &next, sizeof next);
      }
    }
    std::swap(previous, current);
  }
}

VITERBI_SSSE3 void RunAcsSsse3(const AcsRun& run) {
  if (run.m == 5) {
    RunSsse3InRegisters<1>(run);
    return;
  }
  if (run.m == 6) {
    RunSsse3InRegisters<2>(run);
    return;
  }
  const std::size_t half = std::size_t{1} << (run.m - 1);
  const std::uint8_t* even_symbols = run.even_symbols;
  const std::uint8_t* odd_symbols = run.odd_symbols;
  std::uint8_t* previous = run.metrics;
  std::uint8_t* current = run.spare;
  for (std::size_t l = run.first_step; l < run.last_step; ++l) {
    const __m128i metric = Load128(run.reduced[run.symbols[l]].data());
    std::uint8_t* row = run.decisions + l * run.stride;
    for (std::size_t n0 = 0; n0 < half; n0 += 16) {
      __m128i even, odd;
      SplitSsse3(Load128(previous + 2 * n0), Load128(previous + 2 * n0 + 16), even, odd);
      for (const std::size_t s : {n0, half + n0}) {
        const __m128i next = AcsSsse3(even, odd, metric, Load128(even_symbols + s),
                                      Load128(odd_symbols + s), row, s);
        std::memcpy(current + s, &next, sizeof next);
      }
    }
    std::swap(previous, current);
  }
}

VITERBI_AVX2 void RunAcsAvx2(const AcsRun& run) {
  RunAvx2(&run, 1);
}

VITERBI_AVX2 void RunAcsAvx2Frames(const AcsRun* runs, std::size_t frames) {
  RunAvx2(runs, frames);
}

// Branch metrics r0 + h0 d0 + h1 d1 + h2 d2 of the eight symbols h for all 32
// sequences, then per new state s from n = s mod 2^(m-1): A = old 2n + metric
// of the even predecessor's symbol, B = old 2n + 1 + that of the odd one's.
template <unsigned kM>
VITERBI_AVX2 void RunBatchAvx2(const BatchAcsRun& run) {
  constexpr std::size_t kStates = std::size_t{1} << kM;
  constexpr std::size_t kHalf = kStates / 2;
  std::uint8_t even_symbols[kStates];
  std::uint8_t odd_symbols[kStates];
  std::memcpy(even_symbols, run.even_symbols, kStates);
  std::memcpy(odd_symbols, run.odd_symbols, kStates);
  __m256i* previous = reinterpret_cast<__m256i*>(run.metrics);
  __m256i* current = reinterpret_cast<__m256i*>(run.spare);
  const std::uint8_t* affine = run.affine;
  std::uint32_t* decisions = run.decisions;
  for (std::size_t l = 0; l < run.steps; ++l) {
    const __m256i r0 = Load256(affine);
    const __m256i d0 = Load256(affine + 32);
    const __m256i d1 = Load256(affine + 64);
    const __m256i d2 = Load256(affine + 96);
    __m256i metric[8];
    metric[0] = r0;
    metric[1] = _mm256_add_epi8(r0, d0);
    metric[2] = _mm256_add_epi8(r0, d1);
    metric[3] = _mm256_add_epi8(metric[1], d1);
    for (std::size_t h = 0; h < 4; ++h) {
      metric[4 + h] = _mm256_add_epi8(metric[h], d2);
    }
    for (std::size_t n = 0; n < kHalf; ++n) {
      const __m256i even = _mm256_loadu_si256(previous + 2 * n);
      const __m256i odd = _mm256_loadu_si256(previous + 2 * n + 1);
      for (const std::size_t s : {n, kHalf + n}) {
        const __m256i a = _mm256_add_epi8(even, metric[even_symbols[s]]);
        const __m256i b = _mm256_add_epi8(odd, metric[odd_symbols[s]]);
        const __m256i difference = _mm256_sub_epi8(b, a);
        decisions[s] = static_cast<std::uint32_t>(_mm256_movemask_epi8(difference));
        _mm256_storeu_si256(current + s, _mm256_blendv_epi8(a, b, difference));
      }
    }
    std::swap(previous, current);
    affine += 128;
    decisions += kStates;
  }
}

VITERBI_AVX2 void RunBatchAcsAvx2(const BatchAcsRun& run) {
  switch (run.m) {
    case 1:
      RunBatchAvx2<1>(run);
      return;
    case 2:
      RunBatchAvx2<2>(run);
      return;
    case 3:
      RunBatchAvx2<3>(run);
      return;
    case 4:
      RunBatchAvx2<4>(run);
      return;
    case 5:
      RunBatchAvx2<5>(run);
      return;
    default:
      RunBatchAvx2<6>(run);
  }
}

}  // namespace viterbi::detail

#endif  // VITERBI_X86_KERNELS
