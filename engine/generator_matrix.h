#pragma once

#include <cstddef>
#include <string>

#include "engine/bit_string.h"

namespace viterbi {

// A generator matrix G is three rows of K characters, K the constraint length.
// Character j of a row taps the information bit delayed by j steps; row r gives
// code bit r of every output symbol (row 1 the highest bit of the symbol).
// The memory is m = K - 1 and the trellis has 2^m states.
inline constexpr std::size_t kMinConstraintLength = 2;
inline constexpr std::size_t kMaxConstraintLength = 16;

// The check every coding operation applies before anything else. Rows of
// unequal length are refused with messages::kUnequalRows; rows of equal length
// K outside [kMinConstraintLength, kMaxConstraintLength] with
// messages::kConstraintLength. Only lengths are compared, never characters.
// Reports at most one message and returns whether G was accepted.
bool CheckGeneratorMatrix(const BitString& row1, const BitString& row2, const BitString& row3);

// The message CheckGeneratorMatrix would report, without reporting it; empty
// when G is accepted.
std::string GeneratorMatrixRefusal(const BitString& row1, const BitString& row2,
                                   const BitString& row3);

}  // namespace viterbi
