#pragma once

// Codes to compare with: the best rate-1/3 codes by free distance, and the
// punctured rates of the K = 7 code used in satellite and wireless links.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/decoding.h"

namespace viterbi {

struct KnownCode {
  std::string name;  // German, for the list: "K = 7, Rate 1/3 (133, 145, 175)"
  CodeRows code;     // rows as the main window takes them
  std::uint32_t d_free = 0;
};

// The row of constraint length K whose taps are the octal number `octal` read
// as binary digits, first character the current bit: ("47", 6) is "100111".
// Empty when `octal` holds a character other than 0 .. 7 or needs more than K
// binary digits.
BitString RowFromOctal(const std::string& octal, std::size_t constraint_length);

// The row as an octal number, leading zeros dropped: "100111" is "47".
std::string OctalFromRow(const BitString& row);

// The library, rate-1/3 codes by K first, then the punctured rates.
const std::vector<KnownCode>& KnownCodes();

}  // namespace viterbi
