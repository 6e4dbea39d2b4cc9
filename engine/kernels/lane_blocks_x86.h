#pragma once

// Pieces the add-compare-select loops of frames in lanes share
// (soft_acs_lanes_x86.cpp, unquantised_acs_lanes_x86.cpp). Internal to
// engine/kernels; compiled for AVX2 through target attributes.

#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace viterbi::detail::lanes {

// Where a block of kSteps steps (3 values a step) of every lane starts:
// values[f] points into lane f's own values, or, for a last block of only
// `count` steps, into padded[f], a copy with zeros beyond.
template <std::size_t kSteps, class Value, std::size_t kLanes>
void BlockValues(const std::array<const Value*, kLanes>& received, std::size_t base,
                 std::size_t count, Value (&padded)[kLanes][3 * kSteps],
                 const Value* (&values)[kLanes]) {
  for (std::size_t f = 0; f < kLanes; ++f) {
    values[f] = received[f] + 3 * base;
    if (count < kSteps) {
      std::memset(padded[f], 0, sizeof padded[f]);
      std::memcpy(padded[f], values[f], 3 * count * sizeof(Value));
      values[f] = padded[f];
    }
  }
}

// The branch metric at byte offset `offset` of a step's table of registers.
template <class Vector>
__attribute__((target("avx2"), always_inline)) inline Vector Branch(const Vector* table,
                                                                    std::uint16_t offset) {
  return *reinterpret_cast<const Vector*>(reinterpret_cast<const char*>(table) + offset);
}

}  // namespace viterbi::detail::lanes
