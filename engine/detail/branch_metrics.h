#pragma once

// The branch metrics of the hard-decision decoders: the cost of a branch whose
// output symbol is the hypothesis, given the received value of its step.

#include <cstdint>

namespace viterbi {

// Branch metric of the hard-decision decoder: with x = a XOR b, (x >> 2) plus
// bits 1 and 0 of x. For 3-bit symbols the number of differing bits, 0..3; a
// received value above 7 (a character other than "0"/"1") counts its whole
// upper part, up to 63, plus the two low bits.
std::uint8_t SymbolDistance(std::uint8_t a, std::uint8_t b);

// Branch metric with erasures, in half bit errors. The received value y holds
// three 2-bit fields, row 1 in bits 5..4, row 2 in bits 3..2, row 3 in bits 1..0;
// in a field the upper bit marks an erasure and the lower bit is the received
// bit. Per position of hypothesis h (bit 2 = row 1): a matching bit costs 0, a
// differing bit 2, an erasure (field 2 or 3) 1. Result 0..6.
std::uint8_t ErasureSymbolDistance(std::uint8_t hypothesis, std::uint8_t received);

}  // namespace viterbi
