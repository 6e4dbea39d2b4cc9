/*
 * Simulates sending bits as +1 or -1 through Gaussian noise and turns the received floats into
 * hard or 3-bit soft decisions. The generator state is seeded from three keys, and each normal
 * value drawn advances it, so a frame's values depend on the order of the draws. The noise sigma
 * scales those draws and also sets the quantiser step.
 */
#include "analyses/awgn_channel.h"

#include <bit>
#include <cmath>

namespace viterbi {

namespace {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15;

// SplitMix64's output function, a bijection on 64-bit words.
std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
  return z ^ (z >> 31);
}

std::uint64_t SplitMix64(std::uint64_t& x) {
  x += kGolden;
  return Mix(x);
}

}  // namespace

ChannelNoise::ChannelNoise(std::uint64_t seed, std::int64_t point_key, std::uint64_t frame) {
  // Mix maps 0 to 0, so kGolden keeps a zero seed from passing through unchanged. Mixing between
  // the keys stops equal changes in point_key and frame from cancelling in a plain xor.
  std::uint64_t x = Mix(Mix(Mix(seed + kGolden) ^ static_cast<std::uint64_t>(point_key)) ^ frame);
  // Four consecutive SplitMix64 outputs are never all zero.
  for (std::uint64_t& word : state_) {
    word = SplitMix64(x);
  }
}

std::uint64_t ChannelNoise::NextBits() {
  std::uint64_t* s = state_;
  const std::uint64_t result = std::rotl(s[0] + s[3], 23) + s[0];
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = std::rotl(s[3], 45);
  return result;
}

double ChannelNoise::Gaussian() {
  if (has_spare_) {
    has_spare_ = false;
    return spare_;
  }
  constexpr double kUnit = 0x1.0p-53;
  double x, y, s;
  do {
    // The top 53 bits fit a double exactly, so x lies in [-1, 1).
    x = 2 * static_cast<double>(NextBits() >> 11) * kUnit - 1;
    y = 2 * static_cast<double>(NextBits() >> 11) * kUnit - 1;
    s = x * x + y * y;
  } while (s >= 1 || s == 0);
  const double f = std::sqrt(-2 * std::log(s) / s);
  spare_ = y * f;
  has_spare_ = true;
  return x * f;
}

double NoiseSigma(double ebn0_db, double rate) {
  return std::sqrt(1 / (2 * rate * std::pow(10.0, ebn0_db / 10)));
}

void TransmitBpsk(std::span<const std::uint8_t> bits, double sigma, ChannelNoise& noise,
                  std::vector<float>& received) {
  received.resize(bits.size());
  for (std::size_t i = 0; i < bits.size(); ++i) {
    received[i] = static_cast<float>((bits[i] != 0 ? -1.0 : 1.0) + sigma * noise.Gaussian());
  }
}

std::uint8_t HardDecision(float value) {
  return value < 0 ? 1 : 0;
}

double Soft3Step(double sigma) {
  return sigma / 2;
}

std::int8_t QuantiseSoft3(float value, double step) {
  if (std::isnan(value)) {
    return 1;
  }
  if (!(step > 0)) {
    return value < 0 ? -7 : 7;
  }
  // Clamped in double: the quotient may be far outside any integer type.
  const double q = std::floor(static_cast<double>(value) / step) + 4;
  // Clamping comes before the cast, so infinities are fine too. With value 0.3 and step 0.5, q = 0
  // + 4 and the result is 1.
  const int level = q < 0 ? 0 : (q > 7 ? 7 : static_cast<int>(q));
  return static_cast<std::int8_t>(2 * level - 7);
}

}  // namespace viterbi
