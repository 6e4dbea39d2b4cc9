#include "engine/text_code.h"

#include <cstddef>
#include <cstdint>

namespace viterbi {

BitString TextToBits(BitString text) {
  BitString bits;
  bits.reserve(5 * text.size());
  for (const char c : text) {
    if (c == ' ') {
      bits += "11011";
      continue;
    }
    const int v = static_cast<signed char>(c) - 64;
    // v >> 4 rounds toward minus infinity (C++20 defines the arithmetic shift).
    bits.push_back(static_cast<char>('0' + (v >> 4)));
    for (int k = 3; k >= 0; --k) {
      bits.push_back(((v >> k) & 1) ? '1' : '0');
    }
  }
  return bits;
}

BitString BitsToText(BitString bits) {
  BitString text;
  text.reserve(bits.size() / 5);
  for (std::size_t i = 0; i + 5 <= bits.size(); i += 5) {
    const char* g = &bits[i];
    const auto x = static_cast<std::uint8_t>(64 + 16 * (g[0] - '0') + 8 * (g[1] - '0') +
                                             4 * (g[2] - '0') + 2 * (g[3] - '0') + (g[4] - '0'));
    text.push_back(x == '[' ? ' ' : static_cast<char>(x));
  }
  return text;
}

std::size_t FirstCharacterWithoutCode(const BitString& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c != ' ' && (c < '@' || c > '_')) {
      return i;
    }
  }
  return BitString::npos;
}

}  // namespace viterbi
