// AVX2 and AVX-512 tracebacks of frames in lanes, compiled through target
// attributes; the caller checks the CPU.
//
// With AVX2 the walks of 32 frames are four registers of eight 32-bit states
// each, the decision words of a step gathered at once; the four walks are
// independent, so their gathers overlap. With AVX-512 and up to 256 states,
// all frames walk in one register, one state per byte or 16-bit lane, and a
// step's row of decisions is looked up in registers by permutations instead:
// a gather fetches about one element a cycle here, which made the tracebacks
// cost about 2 cycles per frame and bit. The bits each step gives go into one
// word per step (bit f for frame f), turned into characters frame by frame at
// the end, 32 steps at a time.

#include "engine/kernels/lanes/lane_traceback.h"

#if defined(VITERBI_X86_KERNELS)

#include <immintrin.h>

#include <algorithm>

#include "engine/kernels/lanes/soft_lanes.h"
#include "engine/kernels/lanes/unquantised_lanes.h"

#define VITERBI_AVX2 __attribute__((target("avx2")))
#define VITERBI_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512dq")))
#define VITERBI_AVX512_VBMI __attribute__((target("avx2,avx512f,avx512bw,avx512dq,avx512vbmi")))
#define VITERBI_INLINE __attribute__((always_inline)) inline

namespace viterbi::detail {

namespace {

// Bit f of top_bits[l], l < kept, as the character of (*outputs[f])[l].
VITERBI_AVX2 void WriteBits(const std::uint32_t* top_bits, std::size_t kept,
                            const LaneOutputs& outputs) {
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i zero_char = _mm256_set1_epi8('0');
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  for (std::size_t f = 0; f < kTracebackLanes; ++f) {
    if (outputs[f] == nullptr) {
      continue;
    }
    BitString& out = *outputs[f];
    out.resize(kept);
    const __m128i shift = _mm_cvtsi32_si128(static_cast<int>(f));
    std::size_t l = 0;
    for (; l + 32 <= kept; l += 32) {
      __m256i w[4];
      for (std::size_t v = 0; v < 4; ++v) {
        const __m256i t =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top_bits + l + 8 * v));
        w[v] = _mm256_and_si256(_mm256_srl_epi32(t, shift), one);
      }
      // Words to bytes; the packs interleave the 128-bit halves, which the
      // permutation puts back in order.
      const __m256i packed =
          _mm256_packs_epi16(_mm256_packs_epi32(w[0], w[1]), _mm256_packs_epi32(w[2], w[3]));
      const __m256i chars = _mm256_add_epi8(_mm256_permutevar8x32_epi32(packed, order), zero_char);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.data() + l), chars);
    }
    for (; l < kept; ++l) {
      out[l] = static_cast<char>('0' + ((top_bits[l] >> f) & 1));
    }
  }
}

// The walks; decision(v, l, s) gives the decisions (0 or 1 per lane) of
// frames 8 v .. 8 v + 7 in states s after step l.
template <class Decision>
VITERBI_AVX2 VITERBI_INLINE void Walk(unsigned m, std::size_t steps, const LaneOutputs& outputs,
                                      std::vector<std::uint32_t>& scratch, Decision decision) {
  const std::size_t kept = steps > m ? steps - m : 0;
  scratch.resize(kept);
  std::uint32_t* top_bits = scratch.data();
  std::size_t walks = 0;
  for (std::size_t f = 0; f < kTracebackLanes; ++f) {
    walks = outputs[f] != nullptr ? f / 8 + 1 : walks;
  }
  const __m256i mask = _mm256_set1_epi32(static_cast<int>((1u << m) - 1));
  // The top bit of a state moved to the sign.
  const __m128i to_sign = _mm_cvtsi32_si128(static_cast<int>(32 - m));
  __m256i s[4];
  for (std::size_t v = 0; v < 4; ++v) {
    s[v] = _mm256_setzero_si256();
  }
  for (std::size_t l = steps; l > 0; --l) {
    std::uint32_t top = 0;
    for (std::size_t v = 0; v < walks; ++v) {
      top |= static_cast<std::uint32_t>(
                 _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_sll_epi32(s[v], to_sign))))
             << (8 * v);
      const __m256i d = decision(v, l - 1, s[v]);
      s[v] = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi32(s[v], 1), mask), d);
    }
    if (l - 1 < kept) {
      top_bits[l - 1] = top;
    }
  }
  WriteBits(top_bits, kept, outputs);
}

// The decisions of byte lanes: bit 8 v + f of word s of the step's row; in
// rows of 64 lanes (shift 1), of word 2 s + half.
struct ByteLaneDecisions {
  const std::uint32_t* decisions;
  unsigned m;
  unsigned shift = 0;
  int half = 0;

  VITERBI_AVX2 VITERBI_INLINE __m256i operator()(std::size_t v, std::size_t l, __m256i s) const {
    const auto* row = reinterpret_cast<const int*>(decisions + (l << (m + shift)) + half);
    const __m256i word =
        _mm256_i32gather_epi32(row, _mm256_slli_epi32(s, static_cast<int>(shift)), 4);
    const __m256i lane = _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                          _mm256_set1_epi32(static_cast<int>(8 * v)));
    return _mm256_and_si256(_mm256_srlv_epi32(word, lane), _mm256_set1_epi32(1));
  }
};

// The decisions of float lanes: bit LaneDecisionBit(f, s mod 4) of word s / 4
// of the step's row of group v.
struct FloatLaneDecisions {
  const std::array<const std::uint32_t*, 4>& decisions;
  std::size_t words;  // per step

  VITERBI_AVX2 VITERBI_INLINE __m256i operator()(std::size_t v, std::size_t l, __m256i s) const {
    static_assert(LaneDecisionBit(5, 3) == LaneDecisionBit(5, 0) + 12, "4 bits per state");
    const __m256i lane_bits = _mm256_setr_epi32(
        static_cast<int>(LaneDecisionBit(0, 0)), static_cast<int>(LaneDecisionBit(1, 0)),
        static_cast<int>(LaneDecisionBit(2, 0)), static_cast<int>(LaneDecisionBit(3, 0)),
        static_cast<int>(LaneDecisionBit(4, 0)), static_cast<int>(LaneDecisionBit(5, 0)),
        static_cast<int>(LaneDecisionBit(6, 0)), static_cast<int>(LaneDecisionBit(7, 0)));
    const auto* row = reinterpret_cast<const int*>(decisions[v] + l * words);
    const __m256i word = _mm256_i32gather_epi32(row, _mm256_srli_epi32(s, 2), 4);
    const __m256i bit = _mm256_add_epi32(
        lane_bits, _mm256_slli_epi32(_mm256_and_si256(s, _mm256_set1_epi32(3)), 2));
    return _mm256_and_si256(_mm256_srlv_epi32(word, bit), _mm256_set1_epi32(1));
  }
};

// The decisions of 16 float lanes a group: bit 16 (s mod 2) + f of word s / 2
// of the step's row of group v / 2, f = 8 (v mod 2) + lane.
struct WideFloatLaneDecisions {
  const std::array<const std::uint32_t*, 2>& decisions;
  std::size_t words;  // per step

  VITERBI_AVX2 VITERBI_INLINE __m256i operator()(std::size_t v, std::size_t l, __m256i s) const {
    const __m256i lane = _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                          _mm256_set1_epi32(static_cast<int>(8 * (v % 2))));
    const auto* row = reinterpret_cast<const int*>(decisions[v / 2] + l * words);
    const __m256i word = _mm256_i32gather_epi32(row, _mm256_srli_epi32(s, 1), 4);
    const __m256i bit =
        _mm256_add_epi32(lane, _mm256_slli_epi32(_mm256_and_si256(s, _mm256_set1_epi32(1)), 4));
    return _mm256_and_si256(_mm256_srlv_epi32(word, bit), _mm256_set1_epi32(1));
  }
};

// Lanes 32 h .. 32 h + 31 of 64.
LaneOutputs HalfOf(const WideLaneOutputs& outputs, std::size_t h) {
  LaneOutputs half{};
  std::copy_n(outputs.begin() + kTracebackLanes * h, kTracebackLanes, half.begin());
  return half;
}

// The walk of 64 byte lanes with memory kM: the states one per byte lane, the
// decisions of a step looked up in registers. Lane f's decision for state s
// is bit f mod 8 of byte 8 s + f / 8 of the step's row (2^kM 64-bit words):
// byte permutations over its 128-byte pieces, then the piece chosen by the
// state's higher bits.
template <unsigned kM>
VITERBI_AVX512_VBMI void WalkWideBytes(const std::uint32_t* decisions, std::size_t steps,
                                       const WideLaneOutputs& outputs,
                                       std::vector<std::uint32_t>& scratch) {
  static_assert(kM >= 4 && kM <= kMaxRegisterTracebackMemory, "rows of 128 bytes or more");
  constexpr std::size_t kPieces = (std::size_t{8} << kM) / 128;
  const std::size_t kept = steps > kM ? steps - kM : 0;
  scratch.resize(2 * kept);
  std::uint32_t* low_bits = scratch.data();  // lanes 0 .. 31, then 32 .. 63
  std::uint32_t* high_bits = low_bits + kept;
  alignas(64) std::uint8_t group_bytes[64];
  alignas(64) std::uint8_t bit_bytes[64];
  for (std::size_t f = 0; f < 64; ++f) {
    group_bytes[f] = static_cast<std::uint8_t>(f / 8);
    bit_bytes[f] = static_cast<std::uint8_t>(1u << (f % 8));
  }
  const __m512i group = _mm512_load_si512(group_bytes);
  const __m512i bit = _mm512_load_si512(bit_bytes);
  const __m512i state_mask = _mm512_set1_epi8(static_cast<char>((1u << kM) - 1));
  const __m512i top = _mm512_set1_epi8(static_cast<char>(1u << (kM - 1)));
  const __m512i one = _mm512_set1_epi8(1);
  __m512i s = _mm512_setzero_si512();
  __m512i index = group;  // 8 s + f / 8, modulo 256
  for (std::size_t l = steps; l > 0; --l) {
    const std::uint64_t top_bits = _cvtmask64_u64(_mm512_test_epi8_mask(s, top));
    if (l - 1 < kept) {
      low_bits[l - 1] = static_cast<std::uint32_t>(top_bits);
      high_bits[l - 1] = static_cast<std::uint32_t>(top_bits >> 32);
    }
    const auto* row = reinterpret_cast<const __m512i*>(decisions + ((l - 1) << (kM + 1)));
    __m512i piece[kPieces];
    for (std::size_t p = 0; p < kPieces; ++p) {
      piece[p] = _mm512_permutex2var_epi8(_mm512_loadu_si512(row + 2 * p), index,
                                          _mm512_loadu_si512(row + 2 * p + 1));
    }
    // Piece s / 16, bit 4 of s first.
    for (std::size_t count = kPieces, b = 4; count > 1; count /= 2, ++b) {
      const __mmask64 upper =
          _mm512_test_epi8_mask(s, _mm512_set1_epi8(static_cast<char>(1u << b)));
      for (std::size_t p = 0; p < count / 2; ++p) {
        piece[p] = _mm512_mask_blend_epi8(upper, piece[2 * p], piece[2 * p + 1]);
      }
    }
    const __mmask64 decision = _mm512_test_epi8_mask(piece[0], bit);
    s = _mm512_and_si512(_mm512_add_epi8(s, s), state_mask);
    s = _mm512_mask_add_epi8(s, decision, s, one);
    // (s << 3) & 0xF8 per byte, the word shift's carries into the next byte cut off.
    index = _mm512_ternarylogic_epi64(_mm512_slli_epi16(s, 3),
                                      _mm512_set1_epi8(static_cast<char>(0xF8)), group,
                                      0xEA);  // (a & b) | c
  }
  WriteBits(low_bits, kept, HalfOf(outputs, 0));
  WriteBits(high_bits, kept, HalfOf(outputs, 1));
}

// The walk of 32 float lanes (two groups of 16) with memory kM: the states
// one per 16-bit lane, lane 16 g + f reading group g's rows, where state s
// has the 16-bit word s of a step's row (bit f for lane f). Word
// permutations over 64-word pieces (one register for up to 32 words), the
// group's result per lane, then the piece chosen by the state's higher bits.
template <unsigned kM>
VITERBI_AVX512 void WalkWideFloats(const std::array<const std::uint32_t*, 2>& decisions,
                                   std::size_t steps, const LaneOutputs& outputs,
                                   std::vector<std::uint32_t>& scratch) {
  static_assert(kM >= 3 && kM <= kMaxRegisterTracebackMemory, "rows of 8 words or more");
  constexpr std::size_t kWords = std::size_t{1} << kM;  // 16-bit words a row
  constexpr std::size_t kRowWords = kWords / 2;         // 32-bit words a row
  constexpr std::size_t kPieces = kWords <= 64 ? 1 : kWords / 64;
  constexpr __mmask32 kSecondGroup = 0xFFFF0000u;
  const std::size_t kept = steps > kM ? steps - kM : 0;
  scratch.resize(kept);
  std::uint32_t* top_bits = scratch.data();
  alignas(64) std::uint16_t bit_words[32];
  for (std::size_t j = 0; j < 32; ++j) {
    bit_words[j] = static_cast<std::uint16_t>(1u << (j % 16));
  }
  const __m512i bit = _mm512_load_si512(bit_words);
  const std::uint32_t* rows[2] = {decisions[0],
                                  decisions[1] != nullptr ? decisions[1] : decisions[0]};
  const __m512i state_mask = _mm512_set1_epi16(static_cast<short>(kWords - 1));
  const __m512i top = _mm512_set1_epi16(static_cast<short>(1u << (kM - 1)));
  const __m512i one = _mm512_set1_epi16(1);
  __m512i s = _mm512_setzero_si512();
  for (std::size_t l = steps; l > 0; --l) {
    const std::uint32_t top_now = _cvtmask32_u32(_mm512_test_epi16_mask(s, top));
    if (l - 1 < kept) {
      top_bits[l - 1] = top_now;
    }
    __m512i piece[kPieces];
    for (std::size_t p = 0; p < kPieces; ++p) {
      __m512i looked_up[2];
      for (std::size_t g = 0; g < 2; ++g) {
        const std::uint32_t* row = rows[g] + (l - 1) * kRowWords;
        if constexpr (kWords <= 32) {
          const __m512i table = _mm512_maskz_loadu_epi16(
              static_cast<__mmask32>((std::uint64_t{1} << kWords) - 1), row);
          looked_up[g] = _mm512_permutexvar_epi16(s, table);
        } else {
          const auto* words = reinterpret_cast<const __m512i*>(row) + 2 * p;
          looked_up[g] = _mm512_permutex2var_epi16(_mm512_loadu_si512(words), s,
                                                   _mm512_loadu_si512(words + 1));
        }
      }
      piece[p] = _mm512_mask_blend_epi16(kSecondGroup, looked_up[0], looked_up[1]);
    }
    // Piece s / 64, bit 6 of s first.
    for (std::size_t count = kPieces, b = 6; count > 1; count /= 2, ++b) {
      const __mmask32 upper =
          _mm512_test_epi16_mask(s, _mm512_set1_epi16(static_cast<short>(1u << b)));
      for (std::size_t p = 0; p < count / 2; ++p) {
        piece[p] = _mm512_mask_blend_epi16(upper, piece[2 * p], piece[2 * p + 1]);
      }
    }
    const __mmask32 decision = _mm512_test_epi16_mask(piece[0], bit);
    s = _mm512_and_si512(_mm512_add_epi16(s, s), state_mask);
    s = _mm512_mask_add_epi16(s, decision, s, one);
  }
  WriteBits(top_bits, kept, outputs);
}

}  // namespace

VITERBI_AVX512_VBMI void TraceBackWideByteLanesAvx512(const std::uint32_t* decisions, unsigned m,
                                                      std::size_t steps,
                                                      const WideLaneOutputs& outputs,
                                                      std::vector<std::uint32_t>& scratch) {
  switch (m) {
    case 4:
      return WalkWideBytes<4>(decisions, steps, outputs, scratch);
    case 5:
      return WalkWideBytes<5>(decisions, steps, outputs, scratch);
    case 6:
      return WalkWideBytes<6>(decisions, steps, outputs, scratch);
    case 7:
      return WalkWideBytes<7>(decisions, steps, outputs, scratch);
    case 8:
      return WalkWideBytes<8>(decisions, steps, outputs, scratch);
    default:
      // Rows beyond the registers: gathered, each half of the lanes on its own.
      for (std::size_t half = 0; half < 2; ++half) {
        Walk(m, steps, HalfOf(outputs, half), scratch,
             ByteLaneDecisions{decisions, m, 1, static_cast<int>(half)});
      }
  }
}

VITERBI_AVX2 void TraceBackByteLanesAvx2(const std::uint32_t* decisions, unsigned m,
                                         std::size_t steps, const LaneOutputs& outputs,
                                         std::vector<std::uint32_t>& scratch) {
  Walk(m, steps, outputs, scratch, ByteLaneDecisions{decisions, m});
}

VITERBI_AVX2 void TraceBackFloatLanesAvx2(const std::array<const std::uint32_t*, 4>& decisions,
                                          unsigned m, std::size_t steps, const LaneOutputs& outputs,
                                          std::vector<std::uint32_t>& scratch) {
  Walk(m, steps, outputs, scratch, FloatLaneDecisions{decisions, (std::size_t{1} << m) / 4});
}

VITERBI_AVX512 void TraceBackWideFloatLanesAvx512(
    const std::array<const std::uint32_t*, 2>& decisions, unsigned m, std::size_t steps,
    const LaneOutputs& outputs, std::vector<std::uint32_t>& scratch) {
  switch (m) {
    case 3:
      return WalkWideFloats<3>(decisions, steps, outputs, scratch);
    case 4:
      return WalkWideFloats<4>(decisions, steps, outputs, scratch);
    case 5:
      return WalkWideFloats<5>(decisions, steps, outputs, scratch);
    case 6:
      return WalkWideFloats<6>(decisions, steps, outputs, scratch);
    case 7:
      return WalkWideFloats<7>(decisions, steps, outputs, scratch);
    case 8:
      return WalkWideFloats<8>(decisions, steps, outputs, scratch);
    default:
      Walk(m, steps, outputs, scratch,
           WideFloatLaneDecisions{decisions, WideLaneDecisionWords(m, 1)});
  }
}

}  // namespace viterbi::detail

#endif  // VITERBI_X86_KERNELS
