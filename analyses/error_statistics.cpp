/*
 * Merges the error counts of separate runs and turns them into a bit-error rate with a 95 %
 * interval. Counts are added field by field, squares included, so an interval taken after merging
 * reflects the spread over the frames of all the runs; intervals themselves cannot be added.
 */
#include "analyses/error_statistics.h"

#include <algorithm>
#include <cmath>

namespace viterbi {

namespace {

constexpr double kZ95 = 1.959963984540054;
// Poisson upper 95 % bound for no events: chi-square(0.975, 2) / 2.
constexpr double kNoErrorsUpper = 3.688879454113936;

}  // namespace

ErrorCount& ErrorCount::operator+=(const ErrorCount& other) {
  frames += other.frames;
  frame_errors += other.frame_errors;
  bits += other.bits;
  bit_errors += other.bit_errors;
  error_squares += other.error_squares;
  return *this;
}

double BitErrorRate(const ErrorCount& count) {
  return count.bits == 0 ? 0.0
                         : static_cast<double>(count.bit_errors) / static_cast<double>(count.bits);
}

Interval ConfidenceInterval95(const ErrorCount& count) {
  if (count.bits == 0) {
    return {0.0, 1.0};
  }
  const double bits = static_cast<double>(count.bits);
  if (count.bit_errors == 0) {
    return {0.0, std::min(1.0, kNoErrorsUpper / bits)};
  }
  const double errors = static_cast<double>(count.bit_errors);
  // Effective independent errors: errors / dispersion, estimated over frames;
  // with a single frame, one per frame with errors.
  double effective = static_cast<double>(count.frame_errors);
  if (count.frames >= 2) {
    const double n = static_cast<double>(count.frames);
    // Worked example: 4 frames with 0, 0, 0 and 8 errors give mean 2, variance (64 - 8 * 2) / 3 =
    // 16, dispersion 8 and one effective error. The mean is above 0 because bit_errors is.
    const double mean = errors / n;
    const double variance =
        std::max(0.0, (static_cast<double>(count.error_squares) - errors * mean) / (n - 1));
    effective = errors / std::max(1.0, variance / mean);
  }
  // Keeps the divisions below finite when frame_errors is 0 although bit errors were counted.
  effective = std::max(effective, 1e-9);
  const double scale = errors / effective / bits;
  const double low_cube = 1.0 - 1.0 / (9.0 * effective) - kZ95 / (3.0 * std::sqrt(effective));
  // With few effective errors the base turns negative, and so would its cube.
  const double low = low_cube <= 0 ? 0.0 : effective * low_cube * low_cube * low_cube;
  // The exact upper bound belongs to one event more than observed.
  const double e1 = effective + 1.0;
  const double high_cube = 1.0 - 1.0 / (9.0 * e1) + kZ95 / (3.0 * std::sqrt(e1));
  const double high = e1 * high_cube * high_cube * high_cube;
  return {std::min(1.0, low * scale), std::min(1.0, high * scale)};
}

}  // namespace viterbi
