/*
 * Couples two texts by XOR, character by character.
 */
#include "engine/received_word.h"

#include <algorithm>
#include <cstddef>

namespace viterbi {

BitString CoupleErrors(const BitString& a, const BitString& b) {
  const std::size_t n = std::min(a.size(), b.size());
  BitString result(n, '0');
  for (std::size_t i = 0; i < n; ++i) {
    // The unsigned casts prevent sign extension, so x stays within 0 .. 255.
    const auto x = static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    result[i] = static_cast<char>((x + '0') & 0xFF);
  }
  return result;
}

}  // namespace viterbi
