#pragma once

// The one reading of a picture's text: UTF-8 characters that a drawing shows.

#include <cstddef>
#include <string_view>

namespace viterbi::diagrams::detail {

// The length (1 ... 4) of the UTF-8 character at `text[i]`, or 0 where no
// shown character starts there: a broken or overlong sequence, a surrogate,
// a control character (U+0000 ... U+001F, U+007F ... U+009F) or U+FFFE, U+FFFF.
std::size_t ShownCharacterLength(std::string_view text, std::size_t i);

}  // namespace viterbi::diagrams::detail
