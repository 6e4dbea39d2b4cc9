#pragma once

#include <QString>

#include <string>

namespace viterbi::platform {

// The engine's strings are 8-bit texts of the Windows-1252 code page; Qt's are
// Unicode. These two functions convert between them.
//
// FromAnsi is exact for all 256 byte values (engine/text_code.h), so
// ToAnsi(FromAnsi(s)) == s for every s.
//
// ToAnsi turns every character that Windows-1252 cannot hold (a Greek letter,
// U+0080, a character outside the Basic Multilingual Plane, ...) into one "?".
QString FromAnsi(const std::string& bytes);
std::string ToAnsi(const QString& text);

}  // namespace viterbi::platform
