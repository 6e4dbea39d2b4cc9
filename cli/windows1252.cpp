/*
 * Turns UTF-8 input into the single-byte text the engine works on. Utf8ToWindows1252 walks the
 * string, and DecodeUtf8 either consumes one whole sequence or leaves the position for the caller
 * to advance.
 */
#include "cli/windows1252.h"

#include <cstddef>
#include <cstdint>

#include "engine/text_code.h"

namespace viterbi::cli {

namespace {

// Decodes the well-formed sequence at `pos` and advances `pos` past it; returns
// false, with `pos` unchanged, when the bytes there are not one.
bool DecodeUtf8(std::string_view s, std::size_t& pos, char32_t& c) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  std::size_t length;
  char32_t minimum;
  if (lead < 0x80) {
    c = lead;
    ++pos;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, c = lead & 0x07;
  } else {
    return false;
  }
  if (s.size() - pos < length) {
    return false;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(s[pos + k]);
    if ((next & 0xC0) != 0x80) {
      return false;
    }
    // Each further byte adds six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
    c = (c << 6) | (next & 0x3F);
  }
  // `minimum` rejects overlong forms: C0 80 decodes to 0, below 0x80.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    return false;
  }
  pos += length;
  return true;
}

}  // namespace

std::string Utf8ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t c;
    if (DecodeUtf8(utf8, pos, c)) {
      out.push_back(viterbi::Windows1252Byte(c));
    } else {
      out.push_back('?');
      ++pos;
    }
  }
  return out;
}

}  // namespace viterbi::cli
