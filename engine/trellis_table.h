#pragma once

#include <cstdint>
#include <vector>

#include "engine/bit_string.h"

namespace viterbi {

// One byte per encoder state s, indexed by the state a transition enters.
// The encoder state holds the last m information bits, the most recent in
// bit m - 1; bit u taken in state p leads to s = u * 2^(m-1) + p / 2. So s is
// entered with bit u = s / 2^(m-1) from the even predecessor 2n and the odd
// predecessor 2n + 1, n = s mod 2^(m-1).
//
//   bits 7..5  output symbol of the transition from the even predecessor
//   bits 4..2  output symbol of the transition from the odd predecessor
//   bits 1..0  00 in the first half of the table, 11 in the second (unused)
//
// An output symbol is a number 0..7 whose bit 2 comes from row 1 of G, bit 1
// from row 2 and bit 0 from row 3.
using TrellisTable = std::vector<std::uint8_t>;

// Fills `table` with the 2^m bytes of G, m = length of row1 - 1. Checks nothing:
// characters other than "0" and "1" enter as their code minus 48 in 8-bit
// arithmetic and may carry into a neighbouring field of the byte; characters
// missing from a row shorter than row1 count as "0". Rows of length 1 give one
// zero byte; rows of length 0 or longer than 16 give an empty table.
void BuildTrellisTable(TrellisTable& table, BitString row1, BitString row2, BitString row3);

// Output symbol of the transition into the state of `entry` from its even or odd predecessor.
inline std::uint8_t EvenPredecessorSymbol(std::uint8_t entry) {
  return entry >> 5;
}
inline std::uint8_t OddPredecessorSymbol(std::uint8_t entry) {
  return (entry >> 2) & 7;
}

// Symbol of the transition from `predecessor` into the state of `entry`.
inline std::uint8_t TransitionSymbol(std::uint8_t entry, std::uint32_t predecessor) {
  return (predecessor & 1) ? OddPredecessorSymbol(entry) : EvenPredecessorSymbol(entry);
}

}  // namespace viterbi
