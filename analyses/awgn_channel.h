#pragma once

// BPSK over an additive white Gaussian noise channel, and what a receiver makes
// of the received values: hard bits, 3-bit soft values, or the values as they are.
//
//   ChannelNoise noise(seed, std::llround(ebn0_db * 1000), frame);
//   const double sigma = NoiseSigma(ebn0_db, rate);
//   TransmitBpsk(code_bits, sigma, noise, received);        // bit 0 -> +1, bit 1 -> -1
//   soft[i] = QuantiseSoft3(received[i], Soft3Step(sigma));  // -7, -5, ..., 7
//
// Soft values are std::int8_t: positive means bit 0 is more likely, negative
// bit 1, and 0 no information (a punctured position). Unquantised values keep
// the same signs.

#include <cstdint>
#include <span>
#include <vector>

namespace viterbi {

// The noise of one frame. The generator is xoshiro256++ (Blackman and Vigna);
// its 256-bit state comes from SplitMix64 over (seed, point_key, frame), so a
// frame's noise is the same whatever thread computes it and in whatever order.
// point_key names an Eb/N0 point, e.g. std::llround(ebn0_db * 1000). Different
// frames of one seed and point give different states (the mixing is a
// bijection in each argument).
class ChannelNoise {
 public:
  ChannelNoise(std::uint64_t seed, std::int64_t point_key, std::uint64_t frame);

  // The next 64 bits of xoshiro256++.
  std::uint64_t NextBits();

  // A standard normal value (mean 0, variance 1): Marsaglia's polar method on
  // uniforms of 53 bits, the second value of each pair kept for the next call.
  double Gaussian();

 private:
  std::uint64_t state_[4];
  double spare_ = 0;
  bool has_spare_ = false;
};

// Noise standard deviation for Eb/N0 in dB at code rate `rate` (bits of
// information per transmitted bit, after puncturing; uncoded BPSK: 1), with
// unit-energy symbols: sigma = sqrt(1 / (2 * rate * 10^(ebn0_db / 10))).
double NoiseSigma(double ebn0_db, double rate);

// BPSK over AWGN: bit b (0 or 1) is sent as (b ? -1 : +1) and received as that
// plus sigma * noise.Gaussian(), one Gaussian per bit in order. A byte other
// than 0 counts as 1. `received` is resized to bits.size().
void TransmitBpsk(std::span<const std::uint8_t> bits, double sigma, ChannelNoise& noise,
                  std::vector<float>& received);

// Hard decision: 1 when value < 0, else 0 (also for 0 and NaN).
std::uint8_t HardDecision(float value);

// Step of the 3-bit soft quantiser for noise sigma: sigma / 2. This is the zone
// width sqrt(N0 / 2^k) for k = 3 bits with N0 = 2 sigma^2, close to the best
// uniform 8-level quantiser for Viterbi decoding on AWGN: the thresholds
// 0, +-sigma/2, +-sigma, +-3 sigma/2 follow the noise, so the levels stay
// informative at every Eb/N0.
double Soft3Step(double sigma);

// 3-bit soft value of a received value: level q = clamp(floor(value / step) + 4, 0, 7)
// and soft value 2q - 7, one of -7, -5, ..., 5, 7 (never 0). So [0, step) gives
// 1, [step, 2 step) gives 3, [-step, 0) gives -1, and so on; value 0 gives 1.
// A step that is not positive (sigma 0) keeps only the sign: 7, or -7 when
// value < 0. NaN gives 1.
std::int8_t QuantiseSoft3(float value, double step);

}  // namespace viterbi
