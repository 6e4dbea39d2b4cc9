#pragma once

// Pieces the add-compare-select loops of frames in lanes share
// (soft_acs_lanes_x86.cpp, soft_acs_wide_lanes_x86.cpp,
// unquantised_acs_lanes_x86.cpp, unquantised_acs_wide_lanes_x86.cpp). Internal
// to engine/kernels; compiled for AVX2 through target attributes.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace viterbi::detail::lanes {

// Where a block of kSteps steps (3 values a step) of every lane starts:
// values[f] points into lane f's own values received[f], or, for a last block
// of only `count` steps, into padded[f], a copy with zeros beyond.
template <std::size_t kSteps, class Value, std::size_t kLanes>
void BlockValues(const Value* const* received, std::size_t base, std::size_t count,
                 Value (&padded)[kLanes][3 * kSteps], const Value* (&values)[kLanes]) {
  for (std::size_t f = 0; f < kLanes; ++f) {
    values[f] = received[f] + 3 * base;
    if (count < kSteps) {
      std::memset(padded[f], 0, sizeof padded[f]);
      std::memcpy(padded[f], values[f], 3 * count * sizeof(Value));
      values[f] = padded[f];
    }
  }
}

// Rows r[0..7] of an 8 x 8 matrix of 32-bit words into its columns.
// The loops are unrolled so that the rows stay in registers.
__attribute__((target("avx2"), always_inline)) inline void Transpose8x8(__m256 (&r)[8]) {
  __m256 t[8];
#pragma GCC unroll 8
  for (std::size_t i = 0; i < 8; i += 2) {
    t[i] = _mm256_unpacklo_ps(r[i], r[i + 1]);
    t[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
  }
  __m256 u[8];
#pragma GCC unroll 8
  for (std::size_t i = 0; i < 8; i += 4) {
    u[i] = _mm256_shuffle_ps(t[i], t[i + 2], 0x44);
    u[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], 0xEE);
    u[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0x44);
    u[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0xEE);
  }
#pragma GCC unroll 8
  for (std::size_t i = 0; i < 4; ++i) {
    r[i] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x20);
    r[i + 4] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x31);
  }
}

// Bytes 32 q .. 32 q + 31 of 32 lanes' values, byte f of row b from
// values[f][32 q + b], into ys[stride (32 q + b)]: a 32 x 32 byte transpose in
// two levels, 4 x 4 bytes within each 32-bit word of four lanes by unpacking,
// then 8 x 8 words across the eight groups of four lanes. A stride of 2 fills
// one half of 512-bit rows.
__attribute__((target("avx2"), always_inline)) inline void TransposeBytes(
    const std::int8_t* const* values, std::size_t q, __m256i* ys, std::size_t stride) {
  // Per group g of four lanes, words of byte index b = {4c .. 4c + 3 | 16 + 4c ..}
  // in words[c][g], the four lanes' bytes in order.
  __m256 words[4][8];  // 32-bit words, transposed as floats
#pragma GCC unroll 8
  for (std::size_t g = 0; g < 8; ++g) {
    __m256i r[4];
#pragma GCC unroll 4
    for (std::size_t i = 0; i < 4; ++i) {
      r[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values[4 * g + i] + 32 * q));
    }
    const __m256i low01 = _mm256_unpacklo_epi8(r[0], r[1]);
    const __m256i high01 = _mm256_unpackhi_epi8(r[0], r[1]);
    const __m256i low23 = _mm256_unpacklo_epi8(r[2], r[3]);
    const __m256i high23 = _mm256_unpackhi_epi8(r[2], r[3]);
    words[0][g] = _mm256_castsi256_ps(_mm256_unpacklo_epi16(low01, low23));
    words[1][g] = _mm256_castsi256_ps(_mm256_unpackhi_epi16(low01, low23));
    words[2][g] = _mm256_castsi256_ps(_mm256_unpacklo_epi16(high01, high23));
    words[3][g] = _mm256_castsi256_ps(_mm256_unpackhi_epi16(high01, high23));
  }
#pragma GCC unroll 4
  for (std::size_t c = 0; c < 4; ++c) {
    Transpose8x8(words[c]);
    // Word p of a row held byte index 4c + p (p < 4) or 12 + 4c + p.
#pragma GCC unroll 8
    for (std::size_t p = 0; p < 8; ++p) {
      const std::size_t b = p < 4 ? 4 * c + p : 12 + 4 * c + p;
      ys[stride * (32 * q + b)] = _mm256_castps_si256(words[c][p]);
    }
  }
}

// The branch metric at byte offset `offset` of a step's table of registers.
template <class Vector>
__attribute__((target("avx2"), always_inline)) inline Vector Branch(const Vector* table,
                                                                    std::uint16_t offset) {
  return *reinterpret_cast<const Vector*>(reinterpret_cast<const char*>(table) + offset);
}

// The same in a table of 64-byte registers for an offset in 32-byte units
// (LaneBranchOffset), as the 512-bit loops read it.
template <class Vector>
__attribute__((target("avx512f"), always_inline)) inline Vector WideBranch(const Vector* table,
                                                                           std::uint16_t offset) {
  return *reinterpret_cast<const Vector*>(reinterpret_cast<const char*>(table) +
                                          2 * std::size_t{offset});
}

}  // namespace viterbi::detail::lanes
