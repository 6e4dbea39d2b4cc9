#pragma once

#include <string>
#include <string_view>

namespace viterbi::cli {

// The engine's texts are Windows-1252 bytes; the terminal speaks UTF-8.
//
// Bytes 0x00-0x7F and 0xA0-0xFF are the code points of the same value (as in
// Latin-1); 0x80-0x9F follow the Windows-1252 table (0x80 is U+20AC "€", 0x9F
// is U+0178 "Ÿ"), and its five undefined bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D
// stand for the control characters U+0081, U+008D, U+008F, U+0090, U+009D.
// Every byte therefore has exactly one code point and comes back unchanged.

// Each byte of `text` as UTF-8.
std::string Windows1252ToUtf8(std::string_view text);

// Each character of `utf8` as its Windows-1252 byte. Characters the code page
// lacks become "?", and so does every byte that does not start a well-formed
// UTF-8 sequence (overlong forms, surrogates and values above U+10FFFF included).
std::string Utf8ToWindows1252(std::string_view utf8);

}  // namespace viterbi::cli
