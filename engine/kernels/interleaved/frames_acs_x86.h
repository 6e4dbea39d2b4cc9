#pragma once

// The AVX2 add-compare-select loops over 8-bit wrapping metrics that the hard
// and the 3-bit soft decoder share: both look the eight branch metrics of a
// step up in a table through per-state symbol indices and differ only in how
// that table is made (a Table: table(f, l) gives the metrics of symbols 0..7
// of step l of frame f in bytes 0..7 of both 128-bit lanes). Internal to
// engine/kernels; only for sources that check the CPU before calling
// (kernels/single_frame/hard_acs.h).
//
// New states n and 2^(m-1) + n both come from the predecessors 2n and 2n + 1.
// A block of V consecutive n reads 2V consecutive old metrics, splits them into
// the even and the odd ones, and gives V new metrics at n and V at
// 2^(m-1) + n. The sign bits of B - A are the decisions, in state order; the
// odd predecessor survives exactly when B < A (kernels/single_frame/hard_acs.h).
//
// The loops take 1 .. 4 frames, step by step in turn: a frame's step waits on
// its previous step, so independent frames fill the gaps. Up to 128 states
// the metrics stay in registers; larger trellises go through memory, where the
// blocks of one step are independent.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#define VITERBI_SSSE3 __attribute__((target("ssse3")))
#define VITERBI_AVX2 __attribute__((target("avx2")))
#define VITERBI_INLINE __attribute__((always_inline)) inline

namespace viterbi::detail::avx2 {

inline constexpr std::size_t kMaxFrames = 4;

// What the frames of one loop share (m >= 5), and each frame's buffers.
struct FrameLoop {
  unsigned m = 0;
  const std::uint8_t* even_symbols = nullptr;  // per state, 0..7
  const std::uint8_t* odd_symbols = nullptr;
  std::size_t first_step = 0;  // steps first_step .. last_step - 1
  std::size_t last_step = 0;
  std::size_t stride = 0;                    // bytes per decision row
  std::uint8_t* metrics[kMaxFrames] = {};    // 2^m metrics before first_step
  std::uint8_t* spare[kMaxFrames] = {};      // 2^m bytes of scratch
  std::uint8_t* decisions[kMaxFrames] = {};  // row l at decisions + l * stride
};

// The loop's shared part from a run (hard or soft) that names the same fields;
// the per-frame buffers are the caller's to fill.
template <class Run>
FrameLoop SharedLoop(const Run& run) {
  FrameLoop loop;
  loop.m = run.m;
  loop.even_symbols = run.even_symbols;
  loop.odd_symbols = run.odd_symbols;
  loop.first_step = run.first_step;
  loop.last_step = run.last_step;
  loop.stride = run.stride;
  return loop;
}

VITERBI_AVX2 VITERBI_INLINE __m128i Load128(const void* p) {
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

VITERBI_AVX2 VITERBI_INLINE __m256i Load256(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// Old metrics of states 2n0 .. 2n0 + 31 into those of the even and of the odd ones.
VITERBI_SSSE3 VITERBI_INLINE void Split128(__m128i a, __m128i b, __m128i& even, __m128i& odd) {
  const __m128i split = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
  a = _mm_shuffle_epi8(a, split);
  b = _mm_shuffle_epi8(b, split);
  even = _mm_unpacklo_epi64(a, b);
  odd = _mm_unpackhi_epi64(a, b);
}

// New metrics of 16 states from s, their decisions into `row`.
VITERBI_AVX2 VITERBI_INLINE __m128i Acs128(__m128i even, __m128i odd, __m128i table,
                                           __m128i even_symbols, __m128i odd_symbols,
                                           std::uint8_t* row, std::size_t s) {
  const __m128i a = _mm_add_epi8(even, _mm_shuffle_epi8(table, even_symbols));
  const __m128i b = _mm_add_epi8(odd, _mm_shuffle_epi8(table, odd_symbols));
  const __m128i difference = _mm_sub_epi8(b, a);
  const auto decisions = static_cast<std::uint16_t>(_mm_movemask_epi8(difference));
  std::memcpy(row + s / 8, &decisions, sizeof decisions);
  return _mm_blendv_epi8(a, b, difference);
}

// Old metrics of states 2n0 .. 2n0 + 63 into those of the even and of the odd
// ones, two ways. By packs: masks and shifts take the bytes out of their
// 16-bit pairs, so that only the packs and the permutations use the shuffle
// units, the bound of the loops in registers once several frames run. By
// shuffles: fewer instructions, faster where the metrics go through memory.
VITERBI_AVX2 VITERBI_INLINE void SplitByPacks(__m256i a, __m256i b, __m256i& even, __m256i& odd) {
  const __m256i low_bytes = _mm256_set1_epi16(0x00FF);
  // The packs give the quarters n0 + (0, 16, 8, 24); the permutation restores the order.
  even = _mm256_permute4x64_epi64(
      _mm256_packus_epi16(_mm256_and_si256(a, low_bytes), _mm256_and_si256(b, low_bytes)), 0xD8);
  odd = _mm256_permute4x64_epi64(
      _mm256_packus_epi16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8)), 0xD8);
}

VITERBI_AVX2 VITERBI_INLINE void SplitByShuffles(__m256i a, __m256i b, __m256i& even,
                                                 __m256i& odd) {
  // Within each 128-bit lane: even bytes to the low half, odd bytes to the high half.
  const __m256i split = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0, 2,
                                         4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
  a = _mm256_shuffle_epi8(a, split);
  b = _mm256_shuffle_epi8(b, split);
  // The unpacks give the quarters n0 + (0, 16, 8, 24); the permutation restores the order.
  even = _mm256_permute4x64_epi64(_mm256_unpacklo_epi64(a, b), 0xD8);
  odd = _mm256_permute4x64_epi64(_mm256_unpackhi_epi64(a, b), 0xD8);
}

// New metrics of 32 states from s, their decisions into `row`.
VITERBI_AVX2 VITERBI_INLINE __m256i Acs256(__m256i even, __m256i odd, __m256i table,
                                           __m256i even_symbols, __m256i odd_symbols,
                                           std::uint8_t* row, std::size_t s) {
  const __m256i a = _mm256_add_epi8(even, _mm256_shuffle_epi8(table, even_symbols));
  const __m256i b = _mm256_add_epi8(odd, _mm256_shuffle_epi8(table, odd_symbols));
  const __m256i difference = _mm256_sub_epi8(b, a);
  const auto decisions = static_cast<std::uint32_t>(_mm256_movemask_epi8(difference));
  std::memcpy(row + s / 8, &decisions, sizeof decisions);
  return _mm256_blendv_epi8(a, b, difference);
}

// 32 states, too few for 256-bit blocks, in two 128-bit registers per frame.
template <std::size_t kFrames, class Table>
VITERBI_AVX2 void RunThirtyTwoStates(const FrameLoop& loop, Table table) {
  __m128i metrics[kFrames][2];
  std::uint8_t* decisions[kFrames];
#pragma GCC unroll 16
  for (std::size_t f = 0; f < kFrames; ++f) {
    metrics[f][0] = Load128(loop.metrics[f]);
    metrics[f][1] = Load128(loop.metrics[f] + 16);
    decisions[f] = loop.decisions[f];
  }
  const __m128i even_symbols[2] = {Load128(loop.even_symbols), Load128(loop.even_symbols + 16)};
  const __m128i odd_symbols[2] = {Load128(loop.odd_symbols), Load128(loop.odd_symbols + 16)};
  const std::size_t stride = loop.stride;
  for (std::size_t l = loop.first_step, last = loop.last_step; l < last; ++l) {
#pragma GCC unroll 16
    for (std::size_t f = 0; f < kFrames; ++f) {
      const __m128i metric = _mm256_castsi256_si128(table(f, l));
      std::uint8_t* row = decisions[f] + l * stride;
      __m128i even, odd;
      Split128(metrics[f][0], metrics[f][1], even, odd);
      metrics[f][0] = Acs128(even, odd, metric, even_symbols[0], odd_symbols[0], row, 0);
      metrics[f][1] = Acs128(even, odd, metric, even_symbols[1], odd_symbols[1], row, 16);
    }
  }
}

// All 64 * kBlocks metrics of each frame in registers.
template <std::size_t kBlocks, std::size_t kFrames, class Table>
VITERBI_AVX2 void RunInRegisters(const FrameLoop& loop, Table table) {
  __m256i metrics[kFrames][2 * kBlocks];  // states 32i .. 32i + 31
  __m256i even_symbols[2 * kBlocks];
  __m256i odd_symbols[2 * kBlocks];
  std::uint8_t* decisions[kFrames];
#pragma GCC unroll 16
  for (std::size_t f = 0; f < kFrames; ++f) {
#pragma GCC unroll 16
    for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
      metrics[f][i] = Load256(loop.metrics[f] + 32 * i);
    }
    decisions[f] = loop.decisions[f];
  }
#pragma GCC unroll 16
  for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
    even_symbols[i] = Load256(loop.even_symbols + 32 * i);
    odd_symbols[i] = Load256(loop.odd_symbols + 32 * i);
  }
  const std::size_t stride = loop.stride;
  for (std::size_t l = loop.first_step, last = loop.last_step; l < last; ++l) {
#pragma GCC unroll 16
    for (std::size_t f = 0; f < kFrames; ++f) {
      const __m256i metric = table(f, l);
      std::uint8_t* row = decisions[f] + l * stride;
      __m256i next[2 * kBlocks];
#pragma GCC unroll 16
      for (std::size_t b = 0; b < kBlocks; ++b) {
        __m256i even, odd;
        SplitByPacks(metrics[f][2 * b], metrics[f][2 * b + 1], even, odd);
#pragma GCC unroll 16
        for (const std::size_t i : {b, kBlocks + b}) {
          next[i] = Acs256(even, odd, metric, even_symbols[i], odd_symbols[i], row, 32 * i);
        }
      }
#pragma GCC unroll 16
      for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
        metrics[f][i] = next[i];
      }
    }
  }
}

template <std::size_t kFrames, class Table>
VITERBI_AVX2 void RunInMemory(const FrameLoop& loop, Table table) {
  const std::size_t half = std::size_t{1} << (loop.m - 1);
  const std::uint8_t* even_symbols = loop.even_symbols;
  const std::uint8_t* odd_symbols = loop.odd_symbols;
  std::uint8_t* previous[kFrames];
  std::uint8_t* current[kFrames];
  std::uint8_t* decisions[kFrames];
#pragma GCC unroll 16
  for (std::size_t f = 0; f < kFrames; ++f) {
    previous[f] = loop.metrics[f];
    current[f] = loop.spare[f];
    decisions[f] = loop.decisions[f];
  }
  const std::size_t stride = loop.stride;
  for (std::size_t l = loop.first_step, last = loop.last_step; l < last; ++l) {
#pragma GCC unroll 16
    for (std::size_t f = 0; f < kFrames; ++f) {
      const __m256i metric = table(f, l);
      std::uint8_t* row = decisions[f] + l * stride;
      for (std::size_t n0 = 0; n0 < half; n0 += 32) {
        __m256i even, odd;
        SplitByShuffles(Load256(previous[f] + 2 * n0), Load256(previous[f] + 2 * n0 + 32), even,
                        odd);
        for (const std::size_t s : {n0, half + n0}) {
          const __m256i next = Acs256(even, odd, metric, Load256(even_symbols + s),
                                      Load256(odd_symbols + s), row, s);
          std::memcpy(current[f] + s, &next, sizeof next);
        }
      }
      std::swap(previous[f], current[f]);
    }
  }
}

template <std::size_t kFrames, class Table>
VITERBI_AVX2 void RunFrameCount(const FrameLoop& loop, Table table) {
  switch (loop.m) {
    case 5:
      RunThirtyTwoStates<kFrames>(loop, table);
      return;
    case 6:
      RunInRegisters<1, kFrames>(loop, table);
      return;
    case 7:
      RunInRegisters<2, kFrames>(loop, table);
      return;
    default:
      RunInMemory<kFrames>(loop, table);
  }
}

// RunFrames for `frames` frames, 1 .. kMaxFrames.
template <class Table>
VITERBI_AVX2 void RunFrames(const FrameLoop& loop, std::size_t frames, Table table) {
  switch (frames) {
    case 1:
      RunFrameCount<1>(loop, table);
      return;
    case 2:
      RunFrameCount<2>(loop, table);
      return;
    case 3:
      RunFrameCount<3>(loop, table);
      return;
    default:
      RunFrameCount<4>(loop, table);
  }
}

}  // namespace viterbi::detail::avx2
