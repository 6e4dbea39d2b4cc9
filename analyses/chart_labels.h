#pragma once

#include <string>
#include <vector>

namespace viterbi {

// Labels of the charts' axes, German whatever the system's locale.

// A power of ten with its exponent in superscript digits and minus (UTF-8):
// "10⁻³", "10⁰", "10¹²".
std::string PowerOfTenLabel(int exponent);

// The decades a logarithmic axis from `low` to `high` (0 < low <= high)
// labels: the exponents of the powers of ten within it, from the least up.
std::vector<int> Decades(double low, double high);

}  // namespace viterbi
