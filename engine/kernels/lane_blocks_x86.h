#pragma once

// Pieces the add-compare-select loops of frames in lanes share
// (soft_acs_lanes_x86.cpp, unquantised_acs_lanes_x86.cpp). Internal to
// engine/kernels; compiled for AVX2 through target attributes.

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
__attribute__((target("avx2"), always_inline)) inline void Transpose8x8(__m256 (&r)[8]) {
  __m256 t[8];
  for (std::size_t i = 0; i < 8; i += 2) {
    t[i] = _mm256_unpacklo_ps(r[i], r[i + 1]);
    t[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
  }
  __m256 u[8];
  for (std::size_t i = 0; i < 8; i += 4) {
    u[i] = _mm256_shuffle_ps(t[i], t[i + 2], 0x44);
    u[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], 0xEE);
    u[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0x44);
    u[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0xEE);
  }
  for (std::size_t i = 0; i < 4; ++i) {
    r[i] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x20);
    r[i + 4] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x31);
  }
}

// The branch metric at byte offset `offset` of a step's table of registers.
template <class Vector>
__attribute__((target("avx2"), always_inline)) inline Vector Branch(const Vector* table,
                                                                    std::uint16_t offset) {
  return *reinterpret_cast<const Vector*>(reinterpret_cast<const char*>(table) + offset);
}

}  // namespace viterbi::detail::lanes
