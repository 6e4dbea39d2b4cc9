#pragma once

// How states, symbols, rates and bytes are written wherever the tool shows
// them: in the windows, the exercises and the page.
//
//   StateLabel(4, 3);                        // "100"
//   SymbolLabel(6);                          // "110"
//   ReceivedSymbolLabel("112010", 1, true);  // "11–" (UTF-8)
//   RateText({2, 3});                        // "2/3"
//   HexBytesText(code.Table());              // "10 34 58 7C"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/code.h"

namespace viterbi {

// The `memory` bits of a state, the most recent information bit first, as the
// trellis labels its rows: StateLabel(4, 3) is "100", StateLabel(1, 3) "001".
std::string StateLabel(std::size_t state, unsigned memory);

// A code symbol 0 .. 7 as three bits, the bit of row 1 of G first
// (trellis_table.h): SymbolLabel(6) is "110".
std::string SymbolLabel(unsigned symbol);

// The received characters of trellis step `step` (1 ..) of a depunctured
// sequence, three per step, as UTF-8 read from Windows-1252; when
// `punctured`, an erasure "2" shows as "–" (U+2013). Characters beyond the
// sequence are left out: ReceivedSymbolLabel("112010", 1, true) is "11–",
// ReceivedSymbolLabel("112010", 1, false) "112".
std::string ReceivedSymbolLabel(std::string_view shown, std::size_t step, bool punctured);

// A code rate as a fraction: RateText({2, 3}) is "2/3".
std::string RateText(CodeRate rate);

// A byte as two upper-case hexadecimal digits: HexByteText(0x1C) is "1C".
std::string HexByteText(std::uint8_t byte);

// Bytes as HexByteText, separated by spaces: {0x10, 0x34, 0xA8} gives
// "10 34 A8", no bytes "".
std::string HexBytesText(std::span<const std::uint8_t> bytes);

}  // namespace viterbi
