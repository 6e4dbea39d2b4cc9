/*
 * Computes the cost of one branch by plain bit arithmetic, for hard decisions and for symbols with
 * erasures.
 */
#include "engine/detail/branch_metrics.h"

namespace viterbi {

std::uint8_t SymbolDistance(std::uint8_t a, std::uint8_t b) {
  const std::uint8_t x = a ^ b;
  return static_cast<std::uint8_t>((x >> 2) + ((x >> 1) & 1) + (x & 1));
}

std::uint8_t ErasureSymbolDistance(std::uint8_t hypothesis, std::uint8_t received) {
  unsigned sum = 0;
  for (unsigned k = 0; k < 3; ++k) {
    const unsigned erased = (received >> (2 * k + 1)) & 1;
    const unsigned value = (received >> (2 * k)) & 1;
    const unsigned bit = (hypothesis >> k) & 1;
    // Hypothesis 5 against received 24 (fields 1, 2, 0) costs 0 + 1 + 2 = 3.
    sum += erased + 2 * (1 - erased) * (value ^ bit);
  }
  return static_cast<std::uint8_t>(sum);
}

}  // namespace viterbi
