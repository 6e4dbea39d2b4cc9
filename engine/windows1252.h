#pragma once

// The code page of the engine's texts. The text code turns bytes into bits;
// the windows and the command-line tool show those bytes as Unicode.
//
// Bytes 0x00-0x7F and 0xA0-0xFF are the code points of the same value (as in
// Latin-1); 0x80-0x9F follow the Windows-1252 table (0x80 is U+20AC "€", 0x96
// U+2013 "–", 0x9F U+0178 "Ÿ"), and its five undefined bytes 0x81, 0x8D, 0x8F,
// 0x90, 0x9D stand for the control characters U+0081, U+008D, U+008F, U+0090,
// U+009D. Every byte therefore has exactly one code point and comes back
// unchanged.

#include <string>
#include <string_view>

namespace viterbi {

// The code point of `byte`; below U+10000 for every byte.
char32_t Windows1252CodePoint(unsigned char byte);

// The byte of `code_point`, or "?" when the code page lacks it.
char Windows1252Byte(char32_t code_point);

// Each byte of `text` as UTF-8, for messages and terminals.
std::string Windows1252ToUtf8(std::string_view text);

}  // namespace viterbi
