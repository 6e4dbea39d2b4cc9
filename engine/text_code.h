#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// The code page of the engine's texts. The text code turns bytes into bits;
// the windows and the command-line tool show those bytes as Unicode.
//
// Bytes 0x00-0x7F and 0xA0-0xFF are the code points of the same value (as in
// Latin-1); 0x80-0x9F follow the Windows-1252 table (0x80 is U+20AC "€", 0x96
// U+2013 "–", 0x9F U+0178 "Ÿ"), and its five undefined bytes 0x81, 0x8D, 0x8F,
// 0x90, 0x9D stand for the control characters U+0081, U+008D, U+008F, U+0090,
// U+009D. Every byte therefore has exactly one code point and comes back
// unchanged.

// The code point of `byte`; below U+10000 for every byte.
char32_t Windows1252CodePoint(unsigned char byte);

// The byte of `code_point`, or "?" when the code page lacks it.
char Windows1252Byte(char32_t code_point);

// Each byte of `text` as UTF-8, for messages and terminals.
std::string Windows1252ToUtf8(std::string_view text);

}  // namespace viterbi
