#pragma once

#include "engine/bit_string.h"

namespace viterbi {

// Encodes `information` (L characters "0"/"1") with the rate-1/3 code of G
// (rows row1..row3, K columns, m = K - 1). The encoder starts in state 0 and
// appends m zero tail bits, which bring it back to state 0. The result has
// 3 * (L + m) characters: per information bit and then per tail bit, the three
// code bits of its output symbol, row 1 first.
//
// Refused, with one message and an empty result: G failing
// CheckGeneratorMatrix, and an information sequence holding any character other
// than "0" and "1" (messages::kInformationCharacters).
//
// Example: G = "111", "101", "011" encodes 1011 to 110101001011010111.
BitString EncodeSequence(BitString information, BitString row1, BitString row2, BitString row3);

}  // namespace viterbi
