#pragma once

#include <string>

namespace viterbi {

// One character per bit, in transmission order: "0" and "1" are bits, "2" marks an
// erased position in a depunctured sequence. The bytes are characters of the
// Windows-1252 code page; the engine never assumes a string holds bits only.
using BitString = std::string;

}  // namespace viterbi
