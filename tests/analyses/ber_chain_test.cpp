/*
 * Holds the fast, block-wise steps of an error-rate simulation against slow and plain
 * counterparts. The sections follow a frame through the chain: encoding, Gaussian noise,
 * transmission, soft or hard decisions, and the count of bit errors. Most tests feed the same
 * input to both sides and compare value by value. Drawing noise advances its generator, so
 * comparisons of noise use two ChannelNoise objects with the same key, one for each side. Fixed
 * seeds make the random inputs repeat from run to run.
 */
#include "analyses/ber_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "analyses/awgn_channel.h"
#include "engine/decoding.h"
#include "engine/encoding.h"
#include "support/generator_matrices.h"
#include "support/rows_coding.h"

namespace viterbi {
namespace {

// --- Encoder against the engine's ---

std::vector<std::uint64_t> Words(const BitString& bits) {
  // Packs bit i into word i / 64 at position i % 64, lowest bit first: bit 64 becomes the lowest
  // bit of the second word. The count rounds up, so 65 bits take two words and an empty string
  // none.
  std::vector<std::uint64_t> words((bits.size() + 63) / 64, 0);
  for (std::size_t i = 0; i < bits.size(); ++i) {
    // The cast comes before the shift because shifting an int by 32 or more is undefined.
    words[i / 64] |= static_cast<std::uint64_t>(bits[i] == '1') << (i % 64);
  }
  return words;
}

// One byte of value 0 or 1 per bit, the form in which FrameEncoder delivers the sent bits.
std::vector<std::uint8_t> Bytes(const BitString& bits) {
  std::vector<std::uint8_t> bytes;
  for (const char c : bits) {
    bytes.push_back(c == '1');
  }
  return bytes;
}

struct EncoderCase {
  const char* name;
  CodeRows code;
};

std::ostream& operator<<(std::ostream& os, const EncoderCase& c) {
  return os << c.name;
}

class FrameEncoderTest : public ::testing::TestWithParam<EncoderCase> {};

TEST_P(FrameEncoderTest, SameBitsAsEncode) {
  const FrameEncoder encoder(*MakeCode(GetParam().code));
  std::mt19937 rng(7);
  // Reused for all lengths, so Encode must replace what an earlier frame left behind.
  std::vector<std::uint8_t> sent;
  // The lengths include an empty frame, the edges of a byte (7, 8, 9), exactly one word, and 131
  // bits, which is two words and 3 more.
  for (const std::size_t length : {0, 1, 2, 5, 7, 8, 9, 64, 131, 1000}) {
    const BitString information = testing::RandomBits(length, rng);
    encoder.Encode(Words(information), length, sent);
    EXPECT_EQ(sent, Bytes(Encode(information, GetParam().code))) << length;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, FrameEncoderTest,
    ::testing::Values(
        EncoderCase{"Small", {testing::kSmallG}}, EncoderCase{"Default", {testing::kDefaultG}},
        EncoderCase{"KTwo", {{"11", "10", "01"}}},
        EncoderCase{"KSixteen", {{"1000000000000001", "1101000000100001", "1110000110000101"}}},
        EncoderCase{"PuncturedHalf", {testing::kDefaultG, MatrixRows{"11", "10", "01"}}},
        // A column that sends nothing, and rows 2 and 3 longer than row 1.
        EncoderCase{"PuncturedEmptyColumn", {testing::kSmallG, MatrixRows{"101", "1001", "10011"}}},
        EncoderCase{"PuncturedRowThreeOnly", {testing::kDefaultG, MatrixRows{"0", "0", "1"}}}),
    [](const ::testing::TestParamInfo<EncoderCase>& info) { return std::string(info.param.name); });

TEST(FrameEncoder, RandomCodes) {
  std::mt19937 rng(11);
  std::vector<std::uint8_t> sent;
  for (int trial = 0; trial < 200; ++trial) {
    // Row lengths run from 2 to 16.
    CodeRows code{testing::RandomMatrix(2 + rng() % 15, rng)};
    if (rng() % 2) {
      const std::size_t period = 1 + rng() % 6;
      // The items of a braced list are evaluated from left to right, so the three draws keep their
      // order and a failing trial can be repeated.
      code.puncturing =
          MatrixRows{testing::RandomBits(period, rng), testing::RandomBits(period, rng),
                     testing::RandomBits(period, rng)};
    }
    const BitString information = testing::RandomBits(rng() % 300, rng);
    FrameEncoder(*MakeCode(code)).Encode(Words(information), information.size(), sent);
    ASSERT_EQ(sent, Bytes(Encode(information, code))) << trial;
  }
}

// --- Gaussian noise ---

// xoshiro256++ one word at a time, as published by Blackman and Vigna.
struct Xoshiro {
  // The state must not be all zero: the generator would then give zeros forever.
  std::uint64_t s[4];
  std::uint64_t Next() {
    // The result comes from the state before it is advanced.
    const std::uint64_t result = std::rotl(s[0] + s[3], 23) + s[0];
    // Taken before s[1] changes. The order of the updates below matters too, since later ones use
    // words already changed.
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = std::rotl(s[3], 45);
    return result;
  }
};

// The documented block in double with the library's functions.
std::vector<double> PlainGaussians(ChannelNoise& noise, std::size_t n) {
  Xoshiro lanes[8];
  // Fills s[0] of all eight lanes, then s[1], and so on: 32 words from `noise`, even for n = 0.
  // Seeding lane by lane would give other values.
  for (int j = 0; j < 4; ++j) {
    for (Xoshiro& lane : lanes) {
      lane.s[j] = noise.NextBits();
    }
  }
  // One word yields two values, so an odd n rounds up: 17 values need 9 pairs.
  const std::size_t pairs = (n + 1) / 2;
  std::vector<std::uint64_t> words;
  // Words come in rounds of eight, one per lane. Nine pairs draw 16 words, and the surplus is
  // dropped without touching `noise`.
  while (words.size() < pairs) {
    for (Xoshiro& lane : lanes) {
      words.push_back(lane.Next());
    }
  }
  std::vector<double> values(2 * pairs);
  for (std::size_t i = 0; i < pairs; ++i) {
    // The low half of the word without its lowest bit gives 31 bits. Adding 0.5 keeps u strictly
    // between 0 and 1, so the logarithm stays finite.
    const double u = (std::floor((words[i] & 0xFFFFFFFF) / 2.0) + 0.5) / 2147483648.0;
    // The high half gives the angle as a fraction of a turn, from 0 up to but not including 1.
    const double v = std::floor((words[i] >> 32) / 2.0) / 2147483648.0;
    const double r = std::sqrt(-2 * std::log(u));
    // Cosines fill the first half of the block and sines the second, not alternating.
    values[i] = r * std::cos(2 * std::numbers::pi * v);
    values[pairs + i] = r * std::sin(2 * std::numbers::pi * v);
  }
  // For n = 3 the two pairs give cos, cos, sin, sin, and the last sine is cut off.
  values.resize(n);
  return values;
}

TEST(GaussianBlock, MatchesThePlainTransform) {
  GaussianBlock block;
  std::vector<float> values;
  for (const std::size_t n : {0, 1, 2, 3, 17, 3018, 100'001}) {
    // The size also serves as the frame number, so each size gets noise of its own.
    ChannelNoise noise(5, 2500, n);
    ChannelNoise same(5, 2500, n);
    block.Draw(noise, n, values);
    const std::vector<double> plain = PlainGaussians(same, n);
    ASSERT_EQ(values.size(), n);
    // Near 0, u is close to 1 where float resolves it coarsely; beyond, a few ulps.
    double worst = 0;
    double worst_relative = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double error = std::abs(values[i] - plain[i]);
      worst = std::max(worst, error);
      // Relative error means little near zero, so it is measured only beyond 0.5; smaller values
      // are held to the absolute limit.
      if (std::abs(plain[i]) > 0.5) {
        worst_relative = std::max(worst_relative, error / std::abs(plain[i]));
      }
    }
    EXPECT_LT(worst, 3e-5) << n;
    EXPECT_LT(worst_relative, 3e-6) << n;
    // Both used the same words: the streams are in step afterwards.
    EXPECT_EQ(noise.NextBits(), same.NextBits());
  }
}

TEST(GaussianBlock, StandardNormal) {
  GaussianBlock block;
  std::vector<float> values;
  constexpr std::size_t kFrames = 50;
  constexpr std::size_t kPerFrame = 40'000;
  constexpr double kN = static_cast<double>(kFrames * kPerFrame);
  double sum = 0;
  double squares = 0;
  double beyond2 = 0;
  double beyond3 = 0;
  double above4 = 0;
  double largest = 0;
  for (std::size_t f = 0; f < kFrames; ++f) {
    ChannelNoise noise(1, 0, f);
    block.Draw(noise, kPerFrame, values);
    for (const float x : values) {
      sum += x;
      // Widened first, so that the square is not rounded to float before it is summed.
      squares += static_cast<double>(x) * x;
      beyond2 += std::abs(x) > 2;
      beyond3 += std::abs(x) > 3;
      above4 += x > 4;
      largest = std::max(largest, static_cast<double>(std::abs(x)));
    }
  }
  // Within five standard errors.
  EXPECT_NEAR(sum / kN, 0.0, 5 / std::sqrt(kN));
  EXPECT_NEAR(squares / kN, 1.0, 5 * std::sqrt(2 / kN));
  // The standard error of a share is sqrt(p (1 - p) / N); leaving out 1 - p widens the limit
  // slightly. For p = 3.167e-5 about 63 of the 2000000 values are expected, give or take 40.
  const auto expect_share = [&](double count, double p) {
    EXPECT_NEAR(count / kN, p, 5 * std::sqrt(p / kN)) << p;
  };
  expect_share(beyond2, 0.04550026389635842);
  expect_share(beyond3, 0.0026997960632601866);
  // One-sided, unlike the two shares before it, which count both tails.
  expect_share(above4, 3.167124183311998e-05);
  // The smallest u is 0.5 / 2^31 = 2^-32, which limits the radius to sqrt(64 ln 2), about 6.66.
  EXPECT_LT(largest, 6.7);
}

TEST(TransmitBpskFast, SignsPlusScaledNoise) {
  const std::vector<std::uint8_t> bits = {0, 1, 1, 0, 1, 0, 0};
  ChannelNoise noise(3, -1500, 9);
  ChannelNoise same(3, -1500, 9);
  GaussianBlock block;
  std::vector<float> received;
  TransmitBpskFast(bits, 0.75f, noise, block, received);
  std::vector<float> values;
  GaussianBlock().Draw(same, bits.size(), values);
  ASSERT_EQ(received.size(), bits.size());
  for (std::size_t i = 0; i < bits.size(); ++i) {
    // Exact equality can be asked for because the float constants keep this sum in single
    // precision.
    EXPECT_EQ(received[i], (bits[i] ? -1.0f : 1.0f) + 0.75f * values[i]) << i;
  }
}

// --- Receiver blocks against the engine's single values ---

TEST(Soft3Quantiser, SameAsQuantiseSoft3) {
  std::mt19937 rng(3);
  std::normal_distribution<float> normal(0.0f, 2.0f);
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<double> steps;
  for (const double ebn0_db : {-20.0, -3.0, 0.0, 2.5, 7.0, 40.0}) {
    steps.push_back(Soft3Step(NoiseSigma(ebn0_db, 1.0 / 3)));
  }
  // A subnormal step, whose levels lie a few floats apart (some coincide),
  // and one near the largest float.
  steps.insert(steps.end(), {1e-44, 3e37});
  for (const double step : steps) {
    // NaN is left out because the two sides treat it differently.
    std::vector<float> values = {0.0f, -0.0f, inf, -inf, 1e30f, -1e30f, 1e-30f, -1e-30f};
    // Every level boundary and the floats beside it.
    for (int k = -4; k <= 4; ++k) {
      float c = static_cast<float>(k * step);
      // Three floats down, then seven values upwards, puts the boundary in the middle with three
      // neighbours on either side.
      for (int i = 0; i < 3; ++i) {
        c = std::nextafter(c, -inf);
      }
      for (int i = 0; i < 7; ++i) {
        values.push_back(c);
        c = std::nextafter(c, inf);
      }
    }
    for (int i = 0; i < 5000; ++i) {
      // Scaled by the step, the values spread over two steps of standard deviation and so reach
      // all the levels, whose outermost boundaries lie at three steps.
      values.push_back(normal(rng) * static_cast<float>(step));
    }
    const Soft3Quantiser quantiser(step);
    std::vector<std::int8_t> soft;
    quantiser.Quantise(values, soft);
    ASSERT_EQ(soft.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      ASSERT_EQ(soft[i], QuantiseSoft3(values[i], step)) << values[i] << " step " << step;
    }
  }
}

// NaN reaches no threshold, wherever it stands in a block.
TEST(Soft3Quantiser, NaNGivesTheLowestLevel) {
  std::vector<float> values(70, 0.5f);
  // The first and last value of a run of 32, the first of the next run, one in the middle, and the
  // very last of the 70, which lies in the rest.
  for (const std::size_t i : {0, 9, 31, 32, 69}) {
    values[i] = std::numeric_limits<float>::quiet_NaN();
  }
  std::vector<std::int8_t> soft;
  Soft3Quantiser(0.25).Quantise(values, soft);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // QuantiseSoft3 gives 1 for NaN, so the block's -7 is written out here.
    EXPECT_EQ(soft[i], std::isnan(values[i]) ? -7 : QuantiseSoft3(0.5f, 0.25)) << i;
  }
}

TEST(Soft3Quantiser, StepWithoutThresholdsKeepsTheSign) {
  const std::vector<float> values = {-2.0f, 0.0f, 3.0f};
  std::vector<std::int8_t> soft;
  Soft3Quantiser(0.0).Quantise(values, soft);
  // Zero counts as positive and gets the full +7.
  EXPECT_EQ(soft, (std::vector<std::int8_t>{-7, 7, 7}));
}

TEST(HardDecisionBlock, SameAsHardDecision) {
  const float inf = std::numeric_limits<float>::infinity();
  const float special[] = {0.0f,    -0.0f, 1e-40f, -1e-40f,
                           -0.5f,   0.5f,  inf,    -inf,
                           std::numeric_limits<float>::quiet_NaN()};
  // Whole blocks of 32 values (the vector loops) and a rest, every value in
  // every position of a block now and then.
  std::vector<float> values;
  for (std::size_t i = 0; i < 75; ++i) {
    // 7 and 9 share no factor, so nine steps in a row pick all nine values, in the order 0, 7, 5,
    // 3, 1, 8, 6, 4, 2.
    values.push_back(special[i * 7 % std::size(special)]);
  }
  BitString bits;
  HardDecisionBlock(values, bits);
  std::vector<std::int8_t> soft;
  HardDecisionValues(values, soft);
  ASSERT_EQ(bits.size(), values.size());
  ASSERT_EQ(soft.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(bits[i], static_cast<char>('0' + HardDecision(values[i]))) << values[i];
    // As soft values, bit 0 is +1 and bit 1 is -1. NaN counts as bit 0 and so gives +1.
    EXPECT_EQ(soft[i], HardDecision(values[i]) == 1 ? -1 : 1) << values[i];
  }
}

// --- Counting bit errors ---

struct ErrorCountCase {
  const char* name;
  std::size_t length;   // information bits counted
  std::size_t decoded;  // decoded bits given
  double wrong;         // share of decoded bits flipped
};

std::ostream& operator<<(std::ostream& os, const ErrorCountCase& c) {
  return os << c.name;
}

class CountBitErrorsTest : public ::testing::TestWithParam<ErrorCountCase> {};

// Against the plain count, bit by bit, with the missing bits as errors.
TEST_P(CountBitErrorsTest, SameAsThePlainCount) {
  const ErrorCountCase& c = GetParam();
  // Seeded from the sizes, so a case does not depend on which others run.
  std::mt19937 rng(static_cast<unsigned>(c.length * 7 + c.decoded));
  BitString information;
  // Long enough for the longer of the two, so that a decoding beyond the frame has true bits to
  // copy.
  for (std::size_t i = 0; i < std::max(c.length, c.decoded); ++i) {
    information += static_cast<char>('0' + rng() % 2);
  }
  BitString decoded = information.substr(0, c.decoded);
  std::bernoulli_distribution flip(c.wrong);
  for (char& bit : decoded) {
    // '0' and '1' differ in their lowest bit alone, so the exclusive or turns one into the other.
    bit = flip(rng) ? static_cast<char>(bit ^ 1) : bit;
  }
  // Bits that were never decoded count as errors from the start: 200 bits with 130 decoded begin
  // at 70.
  std::uint64_t expected = c.length - std::min(c.length, c.decoded);
  for (std::size_t i = 0; i < std::min(c.length, c.decoded); ++i) {
    expected += decoded[i] != information[i];
  }
  // For the longer decoding the words hold 200 information bits, so the length of 70 has to stop
  // the count in the middle of the second word.
  EXPECT_EQ(CountBitErrors(decoded, Words(information), c.length), expected);
}

INSTANTIATE_TEST_SUITE_P(Frames, CountBitErrorsTest,
                         ::testing::Values(ErrorCountCase{"Empty", 0, 0, 0.0},
                                           ErrorCountCase{"OneBitWrong", 1, 1, 1.0},
                                           ErrorCountCase{"BelowAWord", 63, 63, 0.3},
                                           ErrorCountCase{"OneWord", 64, 64, 0.5},
                                           ErrorCountCase{"AllWrong", 128, 128, 1.0},
                                           ErrorCountCase{"WordAndABit", 65, 65, 0.5},
                                           ErrorCountCase{"LongFrame", 1000, 1000, 0.05},
                                           ErrorCountCase{"NothingDecoded", 100, 0, 0.0},
                                           ErrorCountCase{"ShortDecoding", 200, 130, 0.1},
                                           // Bits beyond the frame are not counted.
                                           ErrorCountCase{"LongerDecoding", 70, 200, 0.5}),
                         [](const ::testing::TestParamInfo<ErrorCountCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace viterbi
