#pragma once

#include <cstddef>

#include "engine/bit_string.h"

namespace viterbi {

// The source text code: each character becomes a group of five characters,
// most significant bit first, groups in text order with nothing between them.
// Texts are 8-bit strings of the Windows-1252 code page.
//
//   "@" 00000, "A".."Z" 00001..11010, space 11011 ("[" also encodes to 11011),
//   backslash 11100, "]" 11101, "^" 11110, "_" 11111.
//
// Other characters are not refused: their group's first character is
// 48 + floor((s - 64) / 16), s the signed reading of the code, followed by the
// four low bits of the code ("a" gives 20001, "0" gives /0000). Such groups are
// not information bits. BitsToText(TextToBits(t)) == t for every code 1..255,
// except that "[" comes back as a space.

// Five characters per character of `text`.
BitString TextToBits(BitString text);

// The position of the first character of `text` that has no group of five
// bits (anything but "@".."_" and the space), or BitString::npos.
std::size_t FirstCharacterWithoutCode(const BitString& text);

// One character per complete group of five: code 64 + 16(g0-48) + 8(g1-48) +
// 4(g2-48) + 2(g3-48) + (g4-48) mod 256, where 91 ("[") yields a space. A
// trailing group of one to four characters yields nothing.
BitString BitsToText(BitString bits);

}  // namespace viterbi
