#pragma once

// The branch metrics of one step of the soft decoder's int8 values in a
// 16-byte table (kernels/single_frame/soft_acs.h): shared by its own loops and the loops of
// several frames (kernels/interleaved/frames_acs_x86.h). Internal to engine/kernels.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#define VITERBI_SSSE3 __attribute__((target("ssse3")))
#define VITERBI_INLINE __attribute__((always_inline)) inline

namespace viterbi::detail {

// The three soft values of step l in bytes 0..2 (byte 3: the next value or padding).
VITERBI_SSSE3 VITERBI_INLINE __m128i StepValues(const std::int8_t* soft, std::size_t l) {
  int word;
  std::memcpy(&word, soft + 3 * l, sizeof word);
  return _mm_cvtsi32_si128(word);
}

// T(h) in byte h (wrapping): byte k of `y` where bit 2 - k of h is set, summed.
VITERBI_SSSE3 VITERBI_INLINE __m128i BranchTable8(const std::int8_t* soft, std::size_t l) {
  const __m128i y = StepValues(soft, l);
  const char z = -128;  // shuffle index that gives 0
  const __m128i pick1 = _mm_setr_epi8(z, z, z, z, 0, 0, 0, 0, z, z, z, z, z, z, z, z);
  const __m128i pick2 = _mm_setr_epi8(z, z, 1, 1, z, z, 1, 1, z, z, z, z, z, z, z, z);
  const __m128i pick3 = _mm_setr_epi8(z, 2, z, 2, z, 2, z, 2, z, z, z, z, z, z, z, z);
  return _mm_add_epi8(_mm_add_epi8(_mm_shuffle_epi8(y, pick1), _mm_shuffle_epi8(y, pick2)),
                      _mm_shuffle_epi8(y, pick3));
}

}  // namespace viterbi::detail
