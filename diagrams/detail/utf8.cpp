/*
 * Decodes one UTF-8 character by hand: the lead byte gives the length, the following bytes add six
 * bits each, and the finished code point is checked last.
 */
#include "diagrams/detail/utf8.h"

#include <cstdint>

namespace viterbi::diagrams::detail {

// `i` must lie inside `text`, as its byte is read unchecked.
std::size_t ShownCharacterLength(std::string_view text, std::size_t i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte < 0x80) {
    return byte >= 0x20 && byte != 0x7F ? 1 : 0;
  }
  std::size_t length = 0;
  std::uint32_t code = 0;
  if ((byte & 0xE0) == 0xC0) {
    length = 2;
    code = byte & 0x1F;
  } else if ((byte & 0xF0) == 0xE0) {
    length = 3;
    code = byte & 0x0F;
  } else if ((byte & 0xF8) == 0xF0) {
    length = 4;
    code = byte & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      return 0;
    }
    code = (code << 6) | (next & 0x3F);
  }
  // Indexed by length: C0 80 decodes to 0, below the 0x80 that two bytes need, so it is overlong.
  constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool shown = code >= kSmallest[length] && code <= 0x10FFFF &&
                     !(code >= 0xD800 && code <= 0xDFFF) && !(code >= 0x80 && code < 0xA0) &&
                     code != 0xFFFE && code != 0xFFFF;
  return shown ? length : 0;
}

}  // namespace viterbi::diagrams::detail
