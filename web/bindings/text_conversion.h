#pragma once

// Texts between the page and the engine. Texts cross as JavaScript strings
// (UTF-16); the engine's texts are Windows-1252 bytes. A character the code
// page lacks becomes "?", as on the command line.

#include <string>

#include "engine/bit_string.h"

namespace viterbi::web {

BitString FromPage(const std::u16string& text);
std::u16string ToPage(const BitString& bytes);

}  // namespace viterbi::web
