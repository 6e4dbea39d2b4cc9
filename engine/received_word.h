#pragma once

// The main window keeps three sequences in step: the code sequence C, the
// received sequence R and the error pattern E, with R = C (+) E and
// E = C (+) R bit by bit.

#include "engine/bit_string.h"

namespace viterbi {

// Character i of the result is ((a_i XOR b_i) + 48) mod 256, over the shorter
// length: for "0"/"1" texts "0" where they agree and "1" where they differ.
// Other characters couple by the same rule ("2" with "0" gives "2").
// Example: CoupleErrors("0110", "011") is "000"; ("1010", "0011") is "1001".
BitString CoupleErrors(const BitString& a, const BitString& b);

}  // namespace viterbi
