#pragma once

// The counts of a bit-error-rate measurement and their 95 % interval.

#include <cstdint>

namespace viterbi {

// The counts of one decision at one point. Counts of runs with different
// seeds add up.
struct ErrorCount {
  std::uint64_t frames = 0;
  std::uint64_t frame_errors = 0;  // frames with at least one bit error
  std::uint64_t bits = 0;          // information bits compared
  std::uint64_t bit_errors = 0;
  std::uint64_t error_squares = 0;  // sum over frames of (bit errors of the frame)^2

  ErrorCount& operator+=(const ErrorCount& other);
  friend bool operator==(const ErrorCount&, const ErrorCount&) = default;
};

// bit_errors / bits; 0 without bits.
double BitErrorRate(const ErrorCount& count);

// A 95 % confidence interval of the bit-error rate, 0 <= low <= high.
struct Interval {
  double low = 0.0;
  double high = 0.0;
};

// Errors within a frame of a coded run come in bursts, so the bits are not
// independent trials; the frames are. The interval takes the dispersion
// D = max(1, s^2 / mean) of the errors per frame (s^2 the sample variance over
// frames, from error_squares), treats bit_errors / D as an effective Poisson
// count E and gives that count's 95 % interval (Wilson-Hilferty form of the
// exact chi-square bounds), scaled by D / bits. For independent errors D is
// about 1 and this is the plain Poisson interval. No errors give
// [0, 3.69 / bits]; no bits give [0, 1]. `high` is at most 1.
Interval ConfidenceInterval95(const ErrorCount& count);

}  // namespace viterbi
