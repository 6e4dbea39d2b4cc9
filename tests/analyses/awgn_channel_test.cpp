#include "analyses/awgn_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

namespace viterbi {
namespace {

std::vector<std::uint64_t> FirstBits(std::uint64_t seed, std::int64_t point, std::uint64_t frame) {
  ChannelNoise noise(seed, point, frame);
  std::vector<std::uint64_t> bits(64);
  for (std::uint64_t& word : bits) {
    word = noise.NextBits();
  }
  return bits;
}

// A frame's noise depends on (seed, point, frame) only, and on each of them.
TEST(ChannelNoise, SameKeySameNoiseOtherKeyOtherNoise) {
  const std::vector<std::uint64_t> base = FirstBits(42, 3000, 7);
  EXPECT_EQ(FirstBits(42, 3000, 7), base);
  EXPECT_NE(FirstBits(43, 3000, 7), base);
  EXPECT_NE(FirstBits(42, 3001, 7), base);
  EXPECT_NE(FirstBits(42, -3000, 7), base);
  EXPECT_NE(FirstBits(42, 3000, 8), base);
  EXPECT_NE(FirstBits(42, 3000, 7 + (std::uint64_t{1} << 63)), base);
  // Seed and frame 0 with point 0 still give a working generator.
  const std::vector<std::uint64_t> zero = FirstBits(0, 0, 0);
  EXPECT_NE(zero[0], zero[1]);

  ChannelNoise a(1, 2, 3);
  ChannelNoise b(1, 2, 3);
  for (int i = 0; i < 101; ++i) {  // odd: the kept second value of a pair too
    EXPECT_EQ(a.Gaussian(), b.Gaussian());
  }
}

// Neighbouring frames are not shifted copies of each other.
TEST(ChannelNoise, NeighbouringFramesShareNoWords) {
  const std::vector<std::uint64_t> first = FirstBits(5, 0, 0);
  const std::vector<std::uint64_t> second = FirstBits(5, 0, 1);
  for (const std::uint64_t word : first) {
    EXPECT_EQ(std::count(second.begin(), second.end(), word), 0);
  }
}

// Mean, variance, tail and symmetry of 400000 values against N(0, 1), each
// within about five standard errors.
TEST(ChannelNoise, GaussianMomentsAndTails) {
  constexpr int kCount = 400000;
  ChannelNoise noise(2024, 1500, 0);
  double sum = 0;
  double squares = 0;
  double fourth = 0;
  int below = 0;
  int negative = 0;
  for (int i = 0; i < kCount; ++i) {
    const double x = noise.Gaussian();
    sum += x;
    squares += x * x;
    fourth += x * x * x * x;
    below += x < -1.959964 ? 1 : 0;
    negative += x < 0 ? 1 : 0;
  }
  const double mean = sum / kCount;
  const double variance = squares / kCount - mean * mean;
  EXPECT_NEAR(mean, 0.0, 5 / std::sqrt(kCount));
  EXPECT_NEAR(variance, 1.0, 5 * std::sqrt(2.0 / kCount));
  EXPECT_NEAR(fourth / kCount, 3.0, 5 * std::sqrt(96.0 / kCount));
  EXPECT_NEAR(static_cast<double>(below) / kCount, 0.025, 5 * std::sqrt(0.025 * 0.975 / kCount));
  EXPECT_NEAR(static_cast<double>(negative) / kCount, 0.5, 5 * std::sqrt(0.25 / kCount));
}

TEST(NoiseSigma, KnownValues) {
  EXPECT_NEAR(NoiseSigma(0, 1), std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(NoiseSigma(0, 1.0 / 3), std::sqrt(1.5), 1e-12);
  EXPECT_NEAR(NoiseSigma(10, 0.5), std::sqrt(0.1), 1e-12);
  EXPECT_NEAR(NoiseSigma(3, 1.0 / 3), 0.867053, 1e-6);
  EXPECT_NEAR(NoiseSigma(-3, 1), 0.998815, 1e-6);
}

// Bit 0 is sent as +1, bit 1 as -1, plus sigma times one Gaussian per bit in order.
TEST(TransmitBpsk, AddsScaledNoiseToTheSignal) {
  const std::vector<std::uint8_t> bits = {0, 1, 1, 0, 1, 0, 0, 0, 1};
  std::vector<float> received(3, 9.0f);  // resized
  ChannelNoise silent(7, 0, 0);
  TransmitBpsk(bits, 0.0, silent, received);
  ASSERT_EQ(received.size(), bits.size());
  for (std::size_t i = 0; i < bits.size(); ++i) {
    EXPECT_EQ(received[i], bits[i] ? -1.0f : 1.0f);
  }

  ChannelNoise noise(7, 0, 0);
  TransmitBpsk(bits, 0.8, noise, received);
  ChannelNoise same(7, 0, 0);
  for (std::size_t i = 0; i < bits.size(); ++i) {
    const auto expected = static_cast<float>((bits[i] ? -1.0 : 1.0) + 0.8 * same.Gaussian());
    EXPECT_EQ(received[i], expected) << "bit " << i;
  }
}

struct QuantiserCase {
  float value;
  double step;
  int soft;
};

std::ostream& operator<<(std::ostream& os, const QuantiserCase& c) {
  return os << "value " << c.value << ", step " << c.step;
}

class QuantiseSoft3Test : public ::testing::TestWithParam<QuantiserCase> {};

TEST_P(QuantiseSoft3Test, LevelOfValue) {
  const QuantiserCase& c = GetParam();
  EXPECT_EQ(QuantiseSoft3(c.value, c.step), c.soft);
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Levels, QuantiseSoft3Test,
    ::testing::Values(
        // every level, boundaries belong to the level above (step 0.25 is exact)
        QuantiserCase{-0.7501f, 0.25, -7}, QuantiserCase{-0.75f, 0.25, -5},
        QuantiserCase{-0.5001f, 0.25, -5}, QuantiserCase{-0.5f, 0.25, -3},
        QuantiserCase{-0.2501f, 0.25, -3}, QuantiserCase{-0.25f, 0.25, -1},
        QuantiserCase{-0.0001f, 0.25, -1}, QuantiserCase{0.0f, 0.25, 1},
        QuantiserCase{-0.0f, 0.25, 1}, QuantiserCase{0.2499f, 0.25, 1},
        QuantiserCase{0.25f, 0.25, 3}, QuantiserCase{0.5f, 0.25, 5}, QuantiserCase{0.75f, 0.25, 7},
        QuantiserCase{0.7499f, 0.25, 5},
        // clamped
        QuantiserCase{-1.0f, 0.25, -7}, QuantiserCase{1.0f, 0.25, 7},
        QuantiserCase{1e30f, 1e-30, 7}, QuantiserCase{-1e30f, 1e-30, -7},
        QuantiserCase{kInfinity, 0.5, 7}, QuantiserCase{-kInfinity, 0.5, -7},
        // no usable step: the sign only; NaN as value 0
        QuantiserCase{0.3f, 0.0, 7}, QuantiserCase{-0.3f, 0.0, -7}, QuantiserCase{0.0f, -1.0, 7},
        QuantiserCase{std::numeric_limits<float>::quiet_NaN(), 0.5, 1}));

// The step follows the noise: half of sigma.
TEST(Soft3Step, HalfOfSigma) {
  EXPECT_EQ(Soft3Step(0.8), 0.4);
  EXPECT_EQ(Soft3Step(NoiseSigma(0, 1)), std::sqrt(0.5) / 2);
  // At sigma 0.8 a clean +1 lies in [2 step, 3 step): soft value 5.
  EXPECT_EQ(QuantiseSoft3(1.0f, Soft3Step(0.8)), 5);
  EXPECT_EQ(QuantiseSoft3(-1.0f, Soft3Step(0.8)), -5);
}

TEST(HardDecision, SignOfTheValue) {
  EXPECT_EQ(HardDecision(0.7f), 0);
  EXPECT_EQ(HardDecision(0.0f), 0);
  EXPECT_EQ(HardDecision(-0.0f), 0);
  EXPECT_EQ(HardDecision(-1e-30f), 1);
  EXPECT_EQ(HardDecision(-kInfinity), 1);
  EXPECT_EQ(HardDecision(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace viterbi
