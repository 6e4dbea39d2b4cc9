// The soft-decision decoder: every add-compare-select path against the plain
// references (exact for int8 values, float for unquantised ones), the
// references against what a decoder must do (noiseless input, the hard decoder
// on strong hard-sign values, the double reference where float sums are exact),
// and the refusals.
#include "engine/soft_decoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/string_functions.h"
#include "engine/decoder_limits.h"
#include "engine/engine_messages.h"
#include "support/generator_matrices.h"
#include "support/message_recorder.h"
#include "support/step_counts.h"

namespace viterbi {
namespace {

using testing::DrawRows;
using testing::Matrix;
using testing::Rows;

// How the generator matrix of a case is drawn.
// How the int8 soft values are drawn.
enum class Values {
  kNoisyCode3Bit,  // a code sequence, 3-bit values, one in eight with the wrong sign, erasures
  kAnyInt8,        // every value -128..127
  kSmall,          // -1, 0, 1: ties everywhere
  kZeros,          // all punctured: only ties
  kAtWrapLimit,    // +-Y and 0 with Y * (ones in G) at most 127: the widest 8-bit case
};

struct SoftCase {
  const char* name;
  Rows rows;
  Values values;
};

std::ostream& operator<<(std::ostream& os, const SoftCase& c) {
  return os << c.name;
}

int Ones(const Matrix& g) {
  int ones = 0;
  for (const BitString* row : {&g.row1, &g.row2, &g.row3}) {
    ones += static_cast<int>(std::count(row->begin(), row->end(), '1'));
  }
  return ones;
}

// The code sequence of random information, zero tail included, cut or padded to 3 * steps bits.
BitString CodeOfSteps(const Matrix& g, std::size_t steps, std::mt19937& rng) {
  const std::size_t m = g.row1.size() - 1;
  BitString code =
      EncodeSequence(testing::RandomBits(steps > m ? steps - m : 0, rng), g.row1, g.row2, g.row3);
  code.resize(3 * steps, '0');
  return code;
}

std::vector<std::int8_t> DrawSoft(Values kind, const Matrix& g, std::size_t steps,
                                  std::mt19937& rng) {
  // One or two trailing values beyond the last whole step, to be ignored.
  std::vector<std::int8_t> soft(3 * steps + rng() % 3);
  switch (kind) {
    case Values::kNoisyCode3Bit: {
      const BitString code = CodeOfSteps(g, steps, rng);
      for (std::size_t i = 0; i < soft.size(); ++i) {
        const int magnitude = 2 * static_cast<int>(rng() % 4) + 1;
        const bool one = i < code.size() && code[i] == '1';
        const bool flip = rng() % 8 == 0;
        soft[i] = static_cast<std::int8_t>((one != flip) ? -magnitude : magnitude);
        if (rng() % 6 == 0) {
          soft[i] = 0;
        }
      }
      break;
    }
    case Values::kAnyInt8:
      for (std::int8_t& y : soft) {
        y = static_cast<std::int8_t>(static_cast<int>(rng() % 256) - 128);
      }
      break;
    case Values::kSmall:
      for (std::int8_t& y : soft) {
        y = static_cast<std::int8_t>(static_cast<int>(rng() % 3) - 1);
      }
      break;
    case Values::kZeros:
      break;
    case Values::kAtWrapLimit: {
      const int y = 127 / std::max(1, Ones(g));
      for (std::int8_t& v : soft) {
        v = static_cast<std::int8_t>((static_cast<int>(rng() % 3) - 1) * y);
      }
      break;
    }
  }
  return soft;
}

class SoftViterbiPathsTest : public ::testing::TestWithParam<SoftCase> {};

TEST_P(SoftViterbiPathsTest, Int8EqualsReferenceOnEveryPath) {
  const SoftCase& c = GetParam();
  std::mt19937 rng(0);
  for (std::size_t k = 2; k <= 16; ++k) {
    const Matrix g = DrawRows(c.rows, k, rng);
    SoftViterbiDecoder decoder(*MakeCode(g));  // reused for every length and path
    for (const std::size_t steps : testing::StepCounts(k - 1, 9, rng)) {
      const std::vector<std::int8_t> soft = DrawSoft(c.values, g, steps, rng);
      const BitString expected = *SoftViterbiDecodeReference(soft, *MakeCode(g));
      ASSERT_EQ(expected.size(), steps > k - 1 ? steps - (k - 1) : 0);
      for (const SoftPath path : SupportedSoftPaths()) {
        EXPECT_EQ(*decoder.Decode(soft, path), expected)
            << "K = " << k << ", " << steps << " steps, " << SoftPathName(path) << " ran "
            << SoftPathName(decoder.LastPath()) << " with " << decoder.LastMetricBits()
            << "-bit metrics";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, SoftViterbiPathsTest,
    ::testing::Values(SoftCase{"noisy_code_3bit", Rows::kRandom, Values::kNoisyCode3Bit},
                      SoftCase{"any_int8", Rows::kRandom, Values::kAnyInt8},
                      SoftCase{"at_wrap_limit", Rows::kRandom, Values::kAtWrapLimit},
                      SoftCase{"odd_rows_any_int8", Rows::kOdd, Values::kAnyInt8},
                      SoftCase{"odd_rows_3bit", Rows::kOdd, Values::kNoisyCode3Bit},
                      // ties
                      SoftCase{"small_values", Rows::kRandom, Values::kSmall},
                      SoftCase{"all_punctured", Rows::kRandom, Values::kZeros},
                      SoftCase{"zero_rows", Rows::kZero, Values::kAnyInt8},
                      SoftCase{"identical_rows", Rows::kIdentical, Values::kSmall}),
    [](const auto& info) { return std::string(info.param.name); });

// How the unquantised values are drawn.
enum class Received {
  kNoisyCode,  // BPSK of a code sequence plus Gaussian noise, some 0 (punctured)
  kSmall,      // -1, 0, 1 and halves: exact sums, ties everywhere
  kSpecial,    // infinities, NaN, -0, the largest floats among ordinary values
  kWideRange,  // magnitudes from 1e-30 to 1e30: sums that round, renormalisation that rounds
};

struct UnquantisedCase {
  const char* name;
  Rows rows;
  Received received;
};

std::ostream& operator<<(std::ostream& os, const UnquantisedCase& c) {
  return os << c.name;
}

std::vector<float> DrawReceived(Received kind, const Matrix& g, std::size_t steps,
                                std::mt19937& rng) {
  std::vector<float> received(3 * steps + rng() % 3);
  switch (kind) {
    case Received::kNoisyCode: {
      const BitString code = CodeOfSteps(g, steps, rng);
      std::normal_distribution<float> noise(0.0f, 0.8f);
      for (std::size_t i = 0; i < received.size(); ++i) {
        const float sent = i < code.size() && code[i] == '1' ? -1.0f : 1.0f;
        received[i] = rng() % 6 == 0 ? 0.0f : sent + noise(rng);
      }
      break;
    }
    case Received::kSmall:
      for (float& y : received) {
        y = static_cast<float>(static_cast<int>(rng() % 5) - 2) / 2;
      }
      break;
    case Received::kSpecial: {
      const float special[] = {
          std::numeric_limits<float>::infinity(),  -std::numeric_limits<float>::infinity(),
          std::numeric_limits<float>::quiet_NaN(), -0.0f,
          std::numeric_limits<float>::max(),       -std::numeric_limits<float>::max(),
          std::numeric_limits<float>::denorm_min()};
      for (float& y : received) {
        y = rng() % 4 == 0 ? special[rng() % std::size(special)]
                           : static_cast<float>(static_cast<int>(rng() % 5) - 2);
      }
      break;
    }
    case Received::kWideRange: {
      std::uniform_real_distribution<float> exponent(-30.0f, 30.0f);
      std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
      for (float& y : received) {
        y = mantissa(rng) * std::pow(10.0f, rng() % 2 == 0 ? exponent(rng) : 0.0f);
      }
      break;
    }
  }
  return received;
}

class SoftViterbiUnquantisedPathsTest : public ::testing::TestWithParam<UnquantisedCase> {};

TEST_P(SoftViterbiUnquantisedPathsTest, EqualsFloatReferenceOnEveryPath) {
  const UnquantisedCase& c = GetParam();
  std::mt19937 rng(0);
  for (std::size_t k = 2; k <= 16; ++k) {
    const Matrix g = DrawRows(c.rows, k, rng);
    SoftViterbiDecoder decoder(*MakeCode(g));
    std::vector<std::size_t> counts = testing::StepCounts(k - 1, 9, rng);
    if (k == 7) {
      counts.push_back(3000);  // hundreds of renormalisations
    }
    for (const std::size_t steps : counts) {
      const std::vector<float> received = DrawReceived(c.received, g, steps, rng);
      const BitString expected =
          *SoftViterbiDecodeUnquantisedFloatReference(received, *MakeCode(g));
      ASSERT_EQ(expected.size(), steps > k - 1 ? steps - (k - 1) : 0);
      for (const SoftPath path : SupportedSoftPaths()) {
        EXPECT_EQ(*decoder.DecodeUnquantised(received, path), expected)
            << "K = " << k << ", " << steps << " steps, " << SoftPathName(path) << " ran "
            << SoftPathName(decoder.LastPath());
        EXPECT_EQ(decoder.LastMetricBits(), 32u);
        EXPECT_EQ(decoder.LastPath(), path == SoftPath::kAvx2 && k >= 4 ? path : SoftPath::kScalar);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, SoftViterbiUnquantisedPathsTest,
    ::testing::Values(UnquantisedCase{"noisy_code", Rows::kRandom, Received::kNoisyCode},
                      UnquantisedCase{"odd_rows", Rows::kOdd, Received::kNoisyCode},
                      UnquantisedCase{"special_values", Rows::kRandom, Received::kSpecial},
                      UnquantisedCase{"wide_range", Rows::kRandom, Received::kWideRange},
                      UnquantisedCase{"odd_rows_wide_range", Rows::kOdd, Received::kWideRange},
                      // ties
                      UnquantisedCase{"small_values", Rows::kRandom, Received::kSmall},
                      UnquantisedCase{"zero_rows", Rows::kZero, Received::kSmall},
                      UnquantisedCase{"identical_rows", Rows::kIdentical, Received::kSmall}),
    [](const auto& info) { return std::string(info.param.name); });

// Codes whose rows tap the newest and the oldest bit alike share the branch
// metrics of each butterfly, which the vector loop uses; codes that differ in
// one row's last tap do not. Both on every path and for every memory.
TEST(SoftViterbiDecoder, UnquantisedSymmetricAndOtherButterflies) {
  std::mt19937 rng(6);
  for (std::size_t k = 2; k <= 16; ++k) {
    for (const bool symmetric : {true, false}) {
      Matrix g = testing::RandomMatrix(k, rng);
      for (BitString* row : {&g.row1, &g.row2, &g.row3}) {
        row->back() = row->front();
      }
      if (!symmetric) {
        g.row2.back() = g.row2.front() == '1' ? '0' : '1';
      }
      SoftViterbiDecoder decoder(*MakeCode(g));
      const std::size_t steps = k <= 10 ? 300 : 3 * k;
      const std::vector<float> received = DrawReceived(Received::kNoisyCode, g, steps, rng);
      const BitString expected =
          *SoftViterbiDecodeUnquantisedFloatReference(received, *MakeCode(g));
      for (const SoftPath path : SupportedSoftPaths()) {
        EXPECT_EQ(*decoder.DecodeUnquantised(received, path), expected)
            << "K = " << k << (symmetric ? ", symmetric, " : ", not symmetric, ")
            << SoftPathName(path);
      }
    }
  }
}

// Halves and small integers add up exactly in float (renormalisation
// included), so the float reference decides as the double one, ties included.
TEST(SoftViterbiDecoder, FloatReferenceEqualsDoubleReferenceOnExactSums) {
  std::mt19937 rng(4);
  for (std::size_t k = 2; k <= 10; ++k) {
    for (const Rows rows : {Rows::kRandom, Rows::kOdd, Rows::kZero}) {
      const Matrix g = DrawRows(rows, k, rng);
      for (const std::size_t steps : {std::size_t{0}, k, std::size_t{17}, std::size_t{400}}) {
        const std::vector<float> received = DrawReceived(Received::kSmall, g, steps, rng);
        EXPECT_EQ(*SoftViterbiDecodeUnquantisedFloatReference(received, *MakeCode(g)),
                  *SoftViterbiDecodeUnquantisedReference(received, *MakeCode(g)))
            << "K = " << k << ", " << steps << " steps";
      }
    }
  }
}

// The input may start anywhere in memory, and the decoder's buffers survive a move.
TEST(SoftViterbiDecoder, UnquantisedInputAtAnyOffsetAndAfterAMove) {
  std::mt19937 rng(5);
  const Matrix g{"1011011", "1111001", "1110101"};
  const std::vector<float> received = DrawReceived(Received::kNoisyCode, g, 300, rng);
  const BitString expected = *SoftViterbiDecodeUnquantisedFloatReference(received, *MakeCode(g));
  SoftViterbiDecoder first(*MakeCode(g));
  for (const SoftPath path : SupportedSoftPaths()) {
    for (std::size_t offset = 0; offset < 16; ++offset) {
      std::vector<float> shifted(offset, 5.0f);
      shifted.insert(shifted.end(), received.begin(), received.end());
      EXPECT_EQ(*first.DecodeUnquantised(std::span(shifted).subspan(offset), path), expected)
          << "offset " << offset << ", " << SoftPathName(path);
    }
  }
  SoftViterbiDecoder moved(std::move(first));
  EXPECT_EQ(*moved.DecodeUnquantised(received), expected);
}

// 8-bit metrics exactly while the largest magnitude times the ones of G stays
// within 127; the paths the decoder runs for each memory.
TEST(SoftViterbiDecoder, MetricWidthAndPath) {
  const Matrix g{"1011011", "1100101", "1111101"};  // 133, 145, 175: 15 ones
  SoftViterbiDecoder decoder(*MakeCode(g));
  for (const auto& [largest, bits] : {std::pair{8, 8u}, std::pair{9, 16u}, std::pair{0, 8u}}) {
    std::vector<std::int8_t> soft(60, 0);
    soft[31] = static_cast<std::int8_t>(-largest);
    decoder.Decode(soft, SoftPath::kScalar);
    EXPECT_EQ(decoder.LastMetricBits(), bits) << "largest magnitude " << largest;
  }
  for (const std::int8_t value : {1, 100}) {
    const std::vector<std::int8_t> soft(60, value);
    for (const SoftPath path : SupportedSoftPaths()) {
      decoder.Decode(soft, path);
      EXPECT_EQ(decoder.LastPath(), path) << "value " << int{value};
      EXPECT_EQ(decoder.LastMetricBits(), value == 1 ? 8u : 16u);
    }
  }
}

// Noiseless input, with and without punctured positions, decodes to the information.
TEST(SoftViterbiDecoder, NoiselessInputGivesTheInformation) {
  std::mt19937 rng(2);
  for (const std::size_t k : {2, 3, 5, 7, 9, 12}) {
    const Matrix g = testing::RandomMatrix(k, rng);
    SoftViterbiDecoder decoder(*MakeCode(g));
    const BitString information = testing::RandomBits(150, rng);
    const BitString code = EncodeSequence(information, g.row1, g.row2, g.row3);
    std::vector<std::int8_t> soft(code.size());
    std::vector<float> received(code.size());
    for (std::size_t i = 0; i < code.size(); ++i) {
      soft[i] = code[i] == '1' ? -7 : 7;
      received[i] = code[i] == '1' ? -1.0f : 1.0f;
    }
    for (const SoftPath path : SupportedSoftPaths()) {
      EXPECT_EQ(*decoder.Decode(soft, path), information) << "K = " << k;
      EXPECT_EQ(*decoder.DecodeUnquantised(received, path), information) << "K = " << k;
    }
    // Row 3 punctured throughout: rate 1/2 with the first two rows.
    for (std::size_t i = 2; i < code.size(); i += 3) {
      soft[i] = 0;
    }
    if (g.row1 != g.row2) {
      EXPECT_EQ(*decoder.Decode(soft), information) << "K = " << k << ", row 3 punctured";
    }
  }
}

// Hard-sign values of one magnitude weigh every differing bit alike, so the
// survivors are those of the hard decoder, ties included, once its charge for
// other start states (2^m) exceeds what m steps can cost (3m): K >= 5.
TEST(SoftViterbiDecoder, StrongHardSignValuesDecodeLikeTheHardDecoder) {
  std::mt19937 rng(3);
  for (const std::size_t k : {5, 6, 7, 8, 9}) {
    for (int trial = 0; trial < 5; ++trial) {
      const Matrix g = testing::RandomMatrix(k, rng);
      BitString received = CodeOfSteps(g, 100 + rng() % 50, rng);
      for (char& c : received) {
        if (rng() % (trial + 3) == 0) {
          c = c == '1' ? '0' : '1';
        }
      }
      std::vector<std::int8_t> soft(received.size());
      for (std::size_t i = 0; i < received.size(); ++i) {
        soft[i] = received[i] == '1' ? -100 : 100;
      }
      PathMetric distance = 0;
      const BitString hard = ViterbiDecode(received, g.row1, g.row2, g.row3, distance);
      EXPECT_EQ(*SoftViterbiDecodeReference(soft, *MakeCode(g)), hard) << "K = " << k;
      SoftViterbiDecoder decoder(*MakeCode(g));
      EXPECT_EQ(*decoder.Decode(soft), hard) << "K = " << k;
    }
  }
}

// The bound of the decoders: a refusal with its message, nothing shown.
TEST(SoftViterbiDecoder, RefusesInputBeyondTheDecoderBound) {
  const BitString row(16, '1');
  const Code code = *MakeCode(MatrixRows{row, row, row});
  const std::uint64_t steps = MaxDecoderSteps(16) + 1;
  testing::MessageRecorder recorder;
  SoftViterbiDecoder decoder(code);
  EXPECT_EQ(decoder.Memory(), 15u);
  const std::vector<std::int8_t> soft(3 * steps, 1);
  const std::vector<float> received(3 * steps, 1.0f);
  const std::string message = DecoderTooLongMessage(16, steps);
  for (const Checked<BitString>& refused :
       {decoder.Decode(soft), decoder.DecodeUnquantised(received),
        SoftViterbiDecodeReference(soft, code),
        SoftViterbiDecodeUnquantisedFloatReference(received, code),
        SoftViterbiDecodeUnquantisedReference(received, code)}) {
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.refusal(), message);
  }
  EXPECT_TRUE(recorder.messages().empty());
  // One step less fits (decoded here with K = 16 only on the vector path: a short check).
  EXPECT_TRUE(DecodingFits(steps - 1, 16));
}

}  // namespace
}  // namespace viterbi
