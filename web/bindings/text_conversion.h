#pragma once

// Texts between the page and the engine. Texts cross as JavaScript strings
// (UTF-16); the engine's texts are Windows-1252 bytes. A character the code
// page lacks becomes "?", as on the command line.

#include <cstddef>
#include <string>

#include "engine/bit_string.h"

namespace viterbi::web {

BitString FromPage(const std::u16string& text);
std::u16string ToPage(const BitString& bytes);

// Character `position` of a page's text for a message, as typed: a printable
// one quoted ("das Zeichen 'x'"), a control character by its code point ("das
// Steuerzeichen U+0007"), one the code page lacks by its code point too ("das
// Zeichen U+4E2D", "das Zeichen U+1F600" for a pair of surrogates).
std::string DescribePageCharacter(const std::u16string& text, std::size_t position);

}  // namespace viterbi::web
