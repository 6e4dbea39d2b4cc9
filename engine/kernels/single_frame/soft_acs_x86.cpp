// SSSE3 and AVX2 add-compare-select of the soft-decision decoder, compiled for
// their instruction sets through target attributes like the hard decoder's;
// the caller checks the CPU first.
//
// New states n and 2^(m-1) + n both come from the predecessors 2n and 2n + 1:
// a block of V consecutive n reads 2V consecutive old metrics, splits them into
// the even and the odd ones, and gives V new metrics at n and V at 2^(m-1) + n.
// The branch metrics T(h) of a step sit in one 16-byte table (8 bytes or 8
// 16-bit words) and reach the states through byte shuffles with per-state
// indices. The sign bits of B - A are the decisions, in state order.

#include "engine/kernels/single_frame/soft_acs.h"

#if defined(VITERBI_X86_KERNELS)

#include <immintrin.h>

#include <cstring>
#include <utility>

#include "engine/kernels/interleaved/frames_acs_x86.h"  // the steps it shares with the frame loops
#include "engine/kernels/single_frame/soft_branch_table_x86.h"

// This macro and VITERBI_INLINE are also defined in soft_branch_table_x86.h. Repeating a
// definition is accepted only while the text is identical, so a change here has to be made there
// as well.
#define VITERBI_SSSE3 __attribute__((target("ssse3")))
#define VITERBI_AVX2 __attribute__((target("avx2")))
// A forced inline needs a caller whose target covers the callee's. The SSSE3 helpers can therefore
// be inlined into AVX2 functions, but an AVX2 helper cannot be inlined into an SSSE3 one.
#define VITERBI_INLINE __attribute__((always_inline)) inline

namespace viterbi::detail {

namespace {

// The loads and stores here are the unaligned forms, so these loops ask for no alignment of
// metrics, index tables or soft values.
VITERBI_SSSE3 VITERBI_INLINE __m128i Load128(const void* p) {
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

VITERBI_AVX2 VITERBI_INLINE __m256i Load256(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

VITERBI_SSSE3 VITERBI_INLINE void Store128(void* p, __m128i v) {
  _mm_storeu_si128(static_cast<__m128i*>(p), v);
}

VITERBI_AVX2 VITERBI_INLINE void Store256(void* p, __m256i v) {
  _mm256_storeu_si256(static_cast<__m256i*>(p), v);
}

// T(h) in 16-bit word h.
VITERBI_SSSE3 VITERBI_INLINE __m128i BranchTable16(const std::int8_t* soft, std::size_t l) {
  // Four bytes are read for three values, so the byte after the last step's values must be
  // readable. No pick below selects it, so its content does not matter.
  const __m128i y8 = StepValues(soft, l);
  // Sign extension without SSE4.1: the comparison gives 0xFF for negative bytes and 0 for others,
  // and the unpack makes that the high byte. A value of -3 (0xFD) becomes 0xFFFD.
  const __m128i y = _mm_unpacklo_epi8(y8, _mm_cmpgt_epi8(_mm_setzero_si128(), y8));
  // A shuffle index with its top bit set writes 0, which drops a value from the symbols that do
  // not contain it.
  const char z = -128;
  // Bytes 0 and 1 hold the first value as a word, and words 4..7 are those whose index has bit 2
  // set. With values 10, -3, 7, word 5 (binary 101) becomes 10 + 0 + 7 = 17. Sums stay within
  // -384..381, so they cannot overflow 16 bits.
  const __m128i pick1 = _mm_setr_epi8(z, z, z, z, z, z, z, z, 0, 1, 0, 1, 0, 1, 0, 1);
  const __m128i pick2 = _mm_setr_epi8(z, z, z, z, 2, 3, 2, 3, z, z, z, z, 2, 3, 2, 3);
  const __m128i pick3 = _mm_setr_epi8(z, z, 4, 5, z, z, 4, 5, z, z, 4, 5, z, z, 4, 5);
  return _mm_add_epi16(_mm_add_epi16(_mm_shuffle_epi8(y, pick1), _mm_shuffle_epi8(y, pick2)),
                       _mm_shuffle_epi8(y, pick3));
}

// ---- 8-bit metrics, SSSE3: 16 states per register.

// new = A + (B - A where B - A < 0); 16 decision bits at state s.
VITERBI_SSSE3 VITERBI_INLINE __m128i Acs8Ssse3(__m128i even, __m128i odd, __m128i table,
                                               __m128i even_symbols, __m128i odd_symbols,
                                               std::uint8_t* row, std::size_t s) {
  const __m128i a = _mm_add_epi8(even, _mm_shuffle_epi8(table, even_symbols));
  const __m128i b = _mm_add_epi8(odd, _mm_shuffle_epi8(table, odd_symbols));
  // Metrics wrap modulo 256 and are not renormalised in these loops. The sign of the wrapped
  // difference is still right as long as the true B - A lies in -128..127. For example, A = 250
  // and B = 260, stored as 4, give 4 - 250 = 10 modulo 256, so A is kept. An ordinary comparison
  // of the stored bytes would choose wrongly.
  const __m128i difference = _mm_sub_epi8(b, a);
  const auto decisions = static_cast<std::uint16_t>(_mm_movemask_epi8(difference));
  // Covers states s .. s + 15, so s must be a multiple of 16; s = 16 fills bytes 2 and 3 of the
  // row. x86 stores the low byte first, which keeps bit s of the row at state s.
  std::memcpy(row + s / 8, &decisions, sizeof decisions);
  // A tie gives difference 0, hence decision bit 0 and the even predecessor, so the mask and the
  // stored bits agree. The mask comes from a comparison because SSE has no arithmetic shift on
  // bytes.
  const __m128i take_b = _mm_cmplt_epi8(difference, _mm_setzero_si128());
  return _mm_add_epi8(a, _mm_and_si128(difference, take_b));
}

// Handles 32 * kBlocks states, so kBlocks must equal 2^(m-5). The metrics stay in local vectors
// across all steps and return to `start` only after the last one, so no spare buffer is needed.
template <std::size_t kBlocks>
VITERBI_SSSE3 std::uint8_t* Run8Ssse3InRegisters(const SoftAcsRun& run, std::uint8_t* start) {
  __m128i metrics[2 * kBlocks];  // states 16i .. 16i + 15
  __m128i even_symbols[2 * kBlocks];
  __m128i odd_symbols[2 * kBlocks];
  for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
    metrics[i] = Load128(start + 16 * i);
    even_symbols[i] = Load128(run.even_symbols + 16 * i);
    odd_symbols[i] = Load128(run.odd_symbols + 16 * i);
  }
  // The step number is absolute: soft values and decision rows are both addressed from step 0 even
  // when the run begins later. An empty range leaves the metrics as they were.
  for (std::size_t l = run.first_step; l < run.last_step; ++l) {
    const __m128i table = BranchTable8(run.soft, l);
    std::uint8_t* row = run.decisions + l * run.stride;
    // The results need their own array because a block writes registers that a later block still
    // reads. With kBlocks = 2, block 0 produces registers 0 and 2, while block 1 takes its old
    // metrics from registers 2 and 3.
    __m128i next[2 * kBlocks];
    for (std::size_t b = 0; b < kBlocks; ++b) {
      __m128i even, odd;
      avx2::Split128(metrics[2 * b], metrics[2 * b + 1], even, odd);
      // Both halves of the new states share one pair of predecessors and differ only in their
      // symbols. Register kBlocks + b starts at state 16 * kBlocks + 16b, which is half + 16b.
      for (const std::size_t i : {b, kBlocks + b}) {
        next[i] = Acs8Ssse3(even, odd, table, even_symbols[i], odd_symbols[i], row, 16 * i);
      }
    }
    for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
      metrics[i] = next[i];
    }
  }
  for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
    Store128(start + 16 * i, metrics[i]);
  }
  return start;
}

// Needs m >= 5, since even the first block reads 32 old metrics. The two buffers must not overlap,
// because new metrics are stored while old ones are still to be read.
VITERBI_SSSE3 std::uint8_t* Run8Ssse3InMemory(const SoftAcsRun& run, std::uint8_t* previous,
                                              std::uint8_t* current) {
  const std::size_t half = std::size_t{1} << (run.m - 1);
  for (std::size_t l = run.first_step; l < run.last_step; ++l) {
    const __m128i table = BranchTable8(run.soft, l);
    std::uint8_t* row = run.decisions + l * run.stride;
    for (std::size_t n0 = 0; n0 < half; n0 += 16) {
      __m128i even, odd;
      // Old metrics are read at 2 * n0, twice as fast as the new ones are written in each half, so
      // the loop over half the states consumes all the old ones.
      avx2::Split128(Load128(previous + 2 * n0), Load128(previous + 2 * n0 + 16), even, odd);
      for (const std::size_t s : {n0, half + n0}) {
        Store128(current + s, Acs8Ssse3(even, odd, table, Load128(run.even_symbols + s),
                                        Load128(run.odd_symbols + s), row, s));
      }
    }
    // After the swap `previous` holds the newest metrics. The returned pointer is therefore the
    // first buffer after an even number of steps and the second after an odd number.
    std::swap(previous, current);
  }
  return previous;
}

// ---- 8-bit metrics, AVX2: 32 states per register.

// 32 states, too few for 256-bit blocks, in two 128-bit registers.
VITERBI_AVX2 std::uint8_t* Run8Avx2ThirtyTwoStates(const SoftAcsRun& run, std::uint8_t* start) {
  // A 256-bit block would need 64 old metrics, while m = 5 has only 32; one 128-bit block covers
  // them exactly.
  __m128i metrics[2] = {Load128(start), Load128(start + 16)};
  const __m128i even_symbols[2] = {Load128(run.even_symbols), Load128(run.even_symbols + 16)};
  const __m128i odd_symbols[2] = {Load128(run.odd_symbols), Load128(run.odd_symbols + 16)};
  for (std::size_t l = run.first_step; l < run.last_step; ++l) {
    const __m128i table = BranchTable8(run.soft, l);
    std::uint8_t* row = run.decisions + l * run.stride;
    __m128i even, odd;
    // `even` and `odd` hold all the old metrics once the split is done, so both registers can be
    // overwritten in place without a `next` array.
    avx2::Split128(metrics[0], metrics[1], even, odd);
    metrics[0] = avx2::Acs128(even, odd, table, even_symbols[0], odd_symbols[0], row, 0);
    metrics[1] = avx2::Acs128(even, odd, table, even_symbols[1], odd_symbols[1], row, 16);
  }
  Store128(start, metrics[0]);
  Store128(start + 16, metrics[1]);
  return start;
}

VITERBI_AVX2 VITERBI_INLINE __m256i BranchTable8Avx2(const std::int8_t* soft, std::size_t l) {
  // The 256-bit byte shuffle looks up each 128-bit lane only within that lane, so both lanes need
  // their own copy of the table.
  return _mm256_broadcastsi128_si256(BranchTable8(soft, l));
}

// Handles 64 * kBlocks states, so kBlocks must equal 2^(m-6). As in the SSSE3 version, the metrics
// return to `start` only at the end.
template <std::size_t kBlocks>
VITERBI_AVX2 std::uint8_t* Run8Avx2InRegisters(const SoftAcsRun& run, std::uint8_t* start) {
  __m256i metrics[2 * kBlocks];  // states 32i .. 32i + 31
  __m256i even_symbols[2 * kBlocks];
  __m256i odd_symbols[2 * kBlocks];
  for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
    metrics[i] = Load256(start + 32 * i);
    even_symbols[i] = Load256(run.even_symbols + 32 * i);
    odd_symbols[i] = Load256(run.odd_symbols + 32 * i);
  }
  for (std::size_t l = run.first_step; l < run.last_step; ++l) {
    const __m256i table = BranchTable8Avx2(run.soft, l);
    std::uint8_t* row = run.decisions + l * run.stride;
    // Kept apart from `metrics` for the same reason as in the SSSE3 loop: later blocks still read
    // registers that earlier ones produce.
    __m256i next[2 * kBlocks];
    for (std::size_t b = 0; b < kBlocks; ++b) {
      __m256i even, odd;
      avx2::SplitByShuffles(metrics[2 * b], metrics[2 * b + 1], even, odd);
      for (const std::size_t i : {b, kBlocks + b}) {
        next[i] = avx2::Acs256(even, odd, table, even_symbols[i], odd_symbols[i], row, 32 * i);
      }
    }
    for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
      metrics[i] = next[i];
    }
  }
  for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
    Store256(start + 32 * i, metrics[i]);
  }
  return start;
}

// Needs m >= 6, because one block reads 64 old metrics; m = 5 has its own function. Which buffer
// is returned depends on the parity of the number of steps.
VITERBI_AVX2 std::uint8_t* Run8Avx2InMemory(const SoftAcsRun& run, std::uint8_t* previous,
                                            std::uint8_t* current) {
  const std::size_t half = std::size_t{1} << (run.m - 1);
  for (std::size_t l = run.first_step; l < run.last_step; ++l) {
    const __m256i table = BranchTable8Avx2(run.soft, l);
    std::uint8_t* row = run.decisions + l * run.stride;
    for (std::size_t n0 = 0; n0 < half; n0 += 32) {
      __m256i even, odd;
      avx2::SplitByShuffles(Load256(previous + 2 * n0), Load256(previous + 2 * n0 + 32), even, odd);
      for (const std::size_t s : {n0, half + n0}) {
        Store256(current + s, avx2::Acs256(even, odd, table, Load256(run.even_symbols + s),
                                           Load256(run.odd_symbols + s), row, s));
      }
    }
    std::swap(previous, current);
  }
  return previous;
}

// ---- 16-bit metrics, SSSE3: 8 states per register.

// Old metrics of states 2n0 .. 2n0 + 15 into those of the even and of the odd ones.
VITERBI_SSSE3 VITERBI_INLINE void Split16(__m128i a, __m128i b, __m128i& even, __m128i& odd) {
  // Gathers words 0, 2, 4, 6 in the low half and 1, 3, 5, 7 in the high half. Joining the low
  // halves of both registers then gives 0, 2, .. 14 in order, and joining the high halves gives 1,
  // 3, .. 15.
  const __m128i split = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
  a = _mm_shuffle_epi8(a, split);
  b = _mm_shuffle_epi8(b, split);
  even = _mm_unpacklo_epi64(a, b);
  odd = _mm_unpackhi_epi64(a, b);
}

// New metrics of states n0 .. n0 + 7 (`low`) and half + n0 .. (`high`) and their decisions.
VITERBI_SSSE3 VITERBI_INLINE void Acs16Ssse3(__m128i even, __m128i odd, __m128i table,
                                             const std::uint8_t* even_pairs,
                                             const std::uint8_t* odd_pairs, std::size_t n0,
                                             std::size_t half, std::uint8_t* row, __m128i& low,
                                             __m128i& high) {
  __m128i difference[2];
  __m128i* out[2] = {&low, &high};
  for (std::size_t j = 0; j < 2; ++j) {
    const std::size_t s = j == 0 ? n0 : half + n0;
    // The pair tables hold two byte indices per state, hence the offset 2 * s. To fetch word h of
    // the table, a state needs bytes 2h and 2h + 1: for symbol 5 these are 10 and 11.
    const __m128i a = _mm_add_epi16(even, _mm_shuffle_epi8(table, Load128(even_pairs + 2 * s)));
    const __m128i b = _mm_add_epi16(odd, _mm_shuffle_epi8(table, Load128(odd_pairs + 2 * s)));
    // As with bytes, wrapping is harmless while the true difference fits the signed lane. The
    // shift by 15 then spreads its sign over the whole word, giving the mask that turns A into B.
    difference[j] = _mm_sub_epi16(b, a);
    *out[j] = _mm_add_epi16(a, _mm_and_si128(difference[j], _mm_srai_epi16(difference[j], 15)));
  }
  // The pack saturates, which keeps the sign of each word. Truncation would not: -256 is 0xFF00
  // and its low byte is 0, whereas saturation gives -128. One mask thus carries both halves, `low`
  // in bits 0..7 and `high` in bits 8..15.
  const auto decisions =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(difference[0], difference[1])));
  // The two bytes go to separate places in the row, half / 8 bytes apart; they are adjacent only
  // when half is 8.
  row[n0 / 8] = static_cast<std::uint8_t>(decisions);
  row[(half + n0) / 8] = static_cast<std::uint8_t>(decisions >> 8);
}

// Handles 16 * kBlocks states, so kBlocks must equal 2^(m-4). kHalf has to match 2^(m-1), as it
// places both the symbol lookups and the decisions of the upper half.
template <std::size_t kBlocks>
VITERBI_SSSE3 std::uint16_t* Run16Ssse3InRegisters(const SoftAcsRun& run, std::uint16_t* start) {
  constexpr std::size_t kHalf = 8 * kBlocks;
  __m128i metrics[2 * kBlocks];  // states 8i .. 8i + 7
  for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
    metrics[i] = Load128(start + 8 * i);
  }
  for (std::size_t l = run.first_step; l < run.last_step; ++l) {
    const __m128i table = BranchTable16(run.soft, l);
    std::uint8_t* row = run.decisions + l * run.stride;
    __m128i next[2 * kBlocks];
    for (std::size_t b = 0; b < kBlocks; ++b) {
      __m128i even, odd;
      Split16(metrics[2 * b], metrics[2 * b + 1], even, odd);
      Acs16Ssse3(even, odd, table, run.even_pairs, run.odd_pairs, 8 * b, kHalf, row, next[b],
                 next[kBlocks + b]);
    }
    for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
      metrics[i] = next[i];
    }
  }
  for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
    Store128(start + 8 * i, metrics[i]);
  }
  return start;
}

// Needs m >= 4, since one block reads 16 old metrics. Offsets into the buffers count 16-bit
// metrics, not bytes.
VITERBI_SSSE3 std::uint16_t* Run16Ssse3InMemory(const SoftAcsRun& run, std::uint16_t* previous,
                                                std::uint16_t* current) {
  const std::size_t half = std::size_t{1} << (run.m - 1);
  for (std::size_t l = run.first_step; l < run.last_step; ++l) {
    const __m128i table = BranchTable16(run.soft, l);
    std::uint8_t* row = run.decisions + l * run.stride;
    for (std::size_t n0 = 0; n0 < half; n0 += 8) {
      __m128i even, odd, low, high;
      Split16(Load128(previous + 2 * n0), Load128(previous + 2 * n0 + 8), even, odd);
      Acs16Ssse3(even, odd, table, run.even_pairs, run.odd_pairs, n0, half, row, low, high);
      Store128(current + n0, low);
      Store128(current + half + n0, high);
    }
    std::swap(previous, current);
  }
  return previous;
}

// ---- 16-bit metrics, AVX2: 16 states per register.

// Old metrics of states 2n0 .. 2n0 + 31 into those of the even and of the odd ones.
VITERBI_AVX2 VITERBI_INLINE void Split16Avx2(__m256i a, __m256i b, __m256i& even, __m256i& odd) {
  // The same even/odd grouping as in Split16, repeated for each lane because the byte shuffle
  // cannot cross lanes.
  const __m256i split = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15, 0, 1,
                                         4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
  a = _mm256_shuffle_epi8(a, split);
  b = _mm256_shuffle_epi8(b, split);
  // The unpack also works within lanes, so the even states arrive as 0..6, 16..22, 8..14, 24..30.
  // 0xD8 swaps the two middle quarters and restores ascending order, which the per-state indices
  // and decision bits rely on.
  even = _mm256_permute4x64_epi64(_mm256_unpacklo_epi64(a, b), 0xD8);
  odd = _mm256_permute4x64_epi64(_mm256_unpackhi_epi64(a, b), 0xD8);
}

// New metrics of states n0 .. n0 + 15 (`low`) and half + n0 .. (`high`) and their decisions.
VITERBI_AVX2 VITERBI_INLINE void Acs16Avx2(__m256i even, __m256i odd, __m256i table,
                                           __m256i even_low, __m256i odd_low, __m256i even_high,
                                           __m256i odd_high, std::size_t n0, std::size_t half,
                                           std::uint8_t* row, __m256i& low, __m256i& high) {
  const __m256i a_low = _mm256_add_epi16(even, _mm256_shuffle_epi8(table, even_low));
  const __m256i b_low = _mm256_add_epi16(odd, _mm256_shuffle_epi8(table, odd_low));
  const __m256i a_high = _mm256_add_epi16(even, _mm256_shuffle_epi8(table, even_high));
  const __m256i b_high = _mm256_add_epi16(odd, _mm256_shuffle_epi8(table, odd_high));
  const __m256i difference_low = _mm256_sub_epi16(b_low, a_low);
  const __m256i difference_high = _mm256_sub_epi16(b_high, a_high);
  // The blend looks at the top bit of every byte, so the sign must first fill the word. Without
  // the shift, a difference of 128 (0x0080) would take the low byte from B and the high byte from
  // A.
  low = _mm256_blendv_epi8(a_low, b_low, _mm256_srai_epi16(difference_low, 15));
  high = _mm256_blendv_epi8(a_high, b_high, _mm256_srai_epi16(difference_high, 15));
  // The pack interleaves 8-state quarters across the lanes; the permutation restores the order.
  const __m256i signs =
      _mm256_permute4x64_epi64(_mm256_packs_epi16(difference_low, difference_high), 0xD8);
  // Bits 0..15 belong to states n0 .. n0 + 15 and bits 16..31 to the same states in the upper
  // half, so the mask is cut in two and stored at two places in the row.
  const auto decisions = static_cast<std::uint32_t>(_mm256_movemask_epi8(signs));
  const auto low_bits = static_cast<std::uint16_t>(decisions);
  const auto high_bits = static_cast<std::uint16_t>(decisions >> 16);
  std::memcpy(row + n0 / 8, &low_bits, sizeof low_bits);
  std::memcpy(row + (half + n0) / 8, &high_bits, sizeof high_bits);
}

VITERBI_AVX2 VITERBI_INLINE __m256i BranchTable16Avx2(const std::int8_t* soft, std::size_t l) {
  return _mm256_broadcastsi128_si256(BranchTable16(soft, l));
}

// Handles 32 * kBlocks states, so kBlocks must equal 2^(m-5).
template <std::size_t kBlocks>
VITERBI_AVX2 std::uint16_t* Run16Avx2InRegisters(const SoftAcsRun& run, std::uint16_t* start) {
  constexpr std::size_t kHalf = 16 * kBlocks;
  __m256i metrics[2 * kBlocks];  // states 16i .. 16i + 15
  __m256i even_pairs[2 * kBlocks];
  __m256i odd_pairs[2 * kBlocks];
  for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
    metrics[i] = Load256(start + 16 * i);
    // Two index bytes per state make 32 bytes for the 16 states of register i, whereas the metrics
    // above advance by 16 elements.
    even_pairs[i] = Load256(run.even_pairs + 32 * i);
    odd_pairs[i] = Load256(run.odd_pairs + 32 * i);
  }
  for (std::size_t l = run.first_step; l < run.last_step; ++l) {
    const __m256i table = BranchTable16Avx2(run.soft, l);
    std::uint8_t* row = run.decisions + l * run.stride;
    __m256i next[2 * kBlocks];
    for (std::size_t b = 0; b < kBlocks; ++b) {
      __m256i even, odd;
      Split16Avx2(metrics[2 * b], metrics[2 * b + 1], even, odd);
      // Registers b and kBlocks + b hold the symbol indices of the lower and upper states that
      // share these predecessors.
      Acs16Avx2(even, odd, table, even_pairs[b], odd_pairs[b], even_pairs[kBlocks + b],
                odd_pairs[kBlocks + b], 16 * b, kHalf, row, next[b], next[kBlocks + b]);
    }
    for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
      metrics[i] = next[i];
    }
  }
  for (std::size_t i = 0; i < 2 * kBlocks; ++i) {
    Store256(start + 16 * i, metrics[i]);
  }
  return start;
}

// Needs m >= 5, because one block reads 32 old metrics. As in the other loops in memory, the swap
// makes the return value either of the two buffers.
VITERBI_AVX2 std::uint16_t* Run16Avx2InMemory(const SoftAcsRun& run, std::uint16_t* previous,
                                              std::uint16_t* current) {
  const std::size_t half = std::size_t{1} << (run.m - 1);
  const std::uint8_t* even_pairs = run.even_pairs;
  const std::uint8_t* odd_pairs = run.odd_pairs;
  for (std::size_t l = run.first_step; l < run.last_step; ++l) {
    const __m256i table = BranchTable16Avx2(run.soft, l);
    std::uint8_t* row = run.decisions + l * run.stride;
    for (std::size_t n0 = 0; n0 < half; n0 += 16) {
      __m256i even, odd, low, high;
      Split16Avx2(Load256(previous + 2 * n0), Load256(previous + 2 * n0 + 16), even, odd);
      Acs16Avx2(even, odd, table, Load256(even_pairs + 2 * n0), Load256(odd_pairs + 2 * n0),
                Load256(even_pairs + 2 * (half + n0)), Load256(odd_pairs + 2 * (half + n0)), n0,
                half, row, low, high);
      Store256(current + n0, low);
      Store256(current + half + n0, high);
    }
    std::swap(previous, current);
  }
  return previous;
}

}  // namespace

// The caller must continue with the returned pointer: it is `metrics` for the sizes kept in
// registers, but can be `spare` in the default case. That case also catches every m not listed,
// and its loop works only from m = 5 up.
VITERBI_SSSE3 std::uint8_t* RunSoftAcs8Ssse3(const SoftAcsRun& run, std::uint8_t* metrics,
                                             std::uint8_t* spare) {
  switch (run.m) {
    case 5:
      return Run8Ssse3InRegisters<1>(run, metrics);
    case 6:
      return Run8Ssse3InRegisters<2>(run, metrics);
    default:
      return Run8Ssse3InMemory(run, metrics, spare);
  }
}

// m = 5 fills just one 256-bit register and so takes the 128-bit path. Sizes from m = 8 go through
// memory and may end in `spare`; m below 5 is not supported.
VITERBI_AVX2 std::uint8_t* RunSoftAcs8Avx2(const SoftAcsRun& run, std::uint8_t* metrics,
                                           std::uint8_t* spare) {
  switch (run.m) {
    case 5:
      return Run8Avx2ThirtyTwoStates(run, metrics);
    case 6:
      return Run8Avx2InRegisters<1>(run, metrics);
    case 7:
      return Run8Avx2InRegisters<2>(run, metrics);
    default:
      return Run8Avx2InMemory(run, metrics, spare);
  }
}

// Words halve the states per register, so the smallest size is m = 4 here, one less than for 8-bit
// metrics.
VITERBI_SSSE3 std::uint16_t* RunSoftAcs16Ssse3(const SoftAcsRun& run, std::uint16_t* metrics,
                                               std::uint16_t* spare) {
  switch (run.m) {
    case 4:
      return Run16Ssse3InRegisters<1>(run, metrics);
    case 5:
      return Run16Ssse3InRegisters<2>(run, metrics);
    default:
      return Run16Ssse3InMemory(run, metrics, spare);
  }
}

// Accepts m >= 5; a run with m = 4 would reach the default loop, whose first block reads 32
// metrics where only 16 exist.
VITERBI_AVX2 std::uint16_t* RunSoftAcs16Avx2(const SoftAcsRun& run, std::uint16_t* metrics,
                                             std::uint16_t* spare) {
  switch (run.m) {
    case 5:
      return Run16Avx2InRegisters<1>(run, metrics);
    case 6:
      return Run16Avx2InRegisters<2>(run, metrics);
    case 7:
      return Run16Avx2InRegisters<4>(run, metrics);
    default:
      return Run16Avx2InMemory(run, metrics, spare);
  }
}

// Copies the values and finds the largest magnitude in the same pass. Whole blocks of 16 are done
// here and the remaining n % 16 by the scalar routine; for n = 40 that is two blocks and 8 values.
VITERBI_SSSE3 unsigned CopySoftValuesSsse3(const std::int8_t* in, std::size_t n, std::int8_t* out) {
  __m128i largest = _mm_setzero_si128();
  std::size_t i = 0;
  // Written as i + 16 <= n because n - 16 would wrap around for n below 16. Such short inputs go
  // entirely to the scalar routine.
  for (; i + 16 <= n; i += 16) {
    const __m128i y = Load128(in + i);
    Store128(out + i, y);
    largest = _mm_max_epu8(largest, _mm_abs_epi8(y));  // |-128| is 0x80, 128 unsigned
  }
  alignas(16) std::uint8_t lanes[16];
  Store128(lanes, largest);
  unsigned result = CopySoftValuesScalar(in + i, n - i, out + i);
  // Each lane holds the maximum of its own column only, so the lanes are reduced together with the
  // result for the tail.
  for (const std::uint8_t lane : lanes) {
    result = result > lane ? result : lane;
  }
  return result;
}

// The same scheme with blocks of 32, leaving up to 31 values to the scalar routine.
VITERBI_AVX2 unsigned CopySoftValuesAvx2(const std::int8_t* in, std::size_t n, std::int8_t* out) {
  __m256i largest = _mm256_setzero_si256();
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i y = Load256(in + i);
    Store256(out + i, y);
    // The maximum must be unsigned: the magnitude of -128 is 0x80, which a signed maximum would
    // rank below 0 and lose.
    largest = _mm256_max_epu8(largest, _mm256_abs_epi8(y));
  }
  alignas(32) std::uint8_t lanes[32];
  Store256(lanes, largest);
  unsigned result = CopySoftValuesScalar(in + i, n - i, out + i);
  for (const std::uint8_t lane : lanes) {
    result = result > lane ? result : lane;
  }
  return result;
}

}  // namespace viterbi::detail

#endif  // VITERBI_X86_KERNELS
