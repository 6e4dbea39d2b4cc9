/*
 * Finds the whole exponents within a logarithmic axis's range and spells an exponent as a UTF-8
 * power-of-ten label.
 */
#include "analyses/chart_labels.h"

#include <cmath>
#include <cstdlib>

namespace viterbi {

std::string PowerOfTenLabel(int exponent) {
  static const char* const kDigits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  // Widened before abs, since the magnitude of INT_MIN does not fit an int.
  const std::string digits = std::to_string(std::abs(static_cast<long long>(exponent)));
  std::string label = exponent < 0 ? "10⁻" : "10";
  for (const char digit : digits) {
    label += kDigits[digit - '0'];
  }
  return label;
}

std::vector<int> Decades(double low, double high) {
  std::vector<int> decades;
  // A little slack: the ends are often powers of ten themselves.
  const int first = static_cast<int>(std::ceil(std::log10(low) - 1e-9));
  const int last = static_cast<int>(std::floor(std::log10(high) + 1e-9));
  // From 0.002 to 100 this gives -2 .. 2; from 2 to 5, first = 1 exceeds last = 0 and the list
  // stays empty.
  for (int exponent = first; exponent <= last; ++exponent) {
    decades.push_back(exponent);
  }
  return decades;
}

}  // namespace viterbi
