#pragma once

#include <string>
#include <string_view>

#include "engine/text_code.h"

namespace viterbi::cli {

// The engine's texts are Windows-1252 bytes (engine/text_code.h); the
// terminal speaks UTF-8. Every byte comes back unchanged: the engine's
// Windows1252ToUtf8 one way, this the other.
using viterbi::Windows1252ToUtf8;

// Each character of `utf8` as its Windows-1252 byte. Characters the code page
// lacks become "?", and so does every byte that does not start a well-formed
// UTF-8 sequence (overlong forms, surrogates and values above U+10FFFF included).
std::string Utf8ToWindows1252(std::string_view utf8);

}  // namespace viterbi::cli
