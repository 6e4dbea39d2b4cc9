#pragma once

#include <QString>

#include <string>

namespace viterbi::platform {

// The engine's strings are 8-bit texts of the Windows-1252 code page; Qt's are
// Unicode. These two functions convert between them.
//
// FromAnsi is exact for all 256 byte values: 0x00-0x7F and 0xA0-0xFF are the
// same-numbered Latin-1 characters, 0x80-0x9F the Windows-1252 characters
// (0x80 "€", 0x96 "–", ...). The five bytes the code page leaves undefined,
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D, become the control characters U+0081,
// U+008D, U+008F, U+0090 and U+009D, so ToAnsi(FromAnsi(s)) == s for every s.
//
// ToAnsi turns every character that Windows-1252 cannot hold (a Greek letter,
// U+0080, a character outside the Basic Multilingual Plane, ...) into one "?".
QString FromAnsi(const std::string& bytes);
std::string ToAnsi(const QString& text);

}  // namespace viterbi::platform
