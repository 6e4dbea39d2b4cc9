/*
 * Checks the bound on decoder memory and the step count it rests on. DecoderSteps turns a received
 * length, with or without puncturing, into trellis steps; MaxDecoderSteps gives the limit for a K,
 * and DecodingFits compares the two. The refusal suite then calls the real decoders beyond that
 * limit and expects one message, an empty result and an untouched distance. The last test decodes
 * with a long puncturing period inside the limit, to show that the period alone is no reason to
 * refuse.
 */
#include "engine/decoder_limits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>

#include "engine/string_functions.h"
#include "engine/puncturing.h"
#include "support/generator_matrices.h"
#include "support/message_recorder.h"
#include "support/rows_coding.h"

namespace viterbi {
namespace {

using testing::kDefaultG;
using testing::Matrix;

// K = 16: 32768 states, 4096 decision bytes per step.
const Matrix kLongG{"1111111111111111", "1000000000000001", "1100000000000001"};

// Period 1000 with a single "1": every received character brings 999 columns of
// erasures.
Matrix SparsePeriod1000() {
  // All three rows need the same length, so the silent ones are filled with 1000 zeros.
  return {"1" + std::string(999, '0'), std::string(1000, '0'), std::string(1000, '0')};
}

TEST(DecoderLimits, BytesAndStepsPerConstraintLength) {
  // One decision bit per state, rounded up to whole bytes: 2 states at K = 2 and 8 at K = 4 both
  // take one byte, 256 at K = 9 take 32. Five more bytes are added in each case.
  EXPECT_EQ(DecoderBytesPerStep(2), 1u + 5u);
  EXPECT_EQ(DecoderBytesPerStep(4), 1u + 5u);
  EXPECT_EQ(DecoderBytesPerStep(9), 32u + 5u);
  EXPECT_EQ(DecoderBytesPerStep(16), 4096u + 5u);
  // Both limits equal 2^28 bytes divided by the bytes per step, rounded down: 268435456 / 4101 =
  // 65456 and 268435456 / 37 = 7255012.
  EXPECT_EQ(MaxDecoderSteps(16), 65456u);
  EXPECT_EQ(MaxDecoderSteps(9), 7255012u);
  EXPECT_TRUE(DecodingFits(65456, 16));
  EXPECT_FALSE(DecodingFits(65457, 16));
  // 10^6 received characters fit up to K = 13.
  EXPECT_TRUE(DecodingFits(DecoderSteps(1'000'000), 13));
  // The 333333 steps fit into the 519217 possible at 517 bytes per step, but not into the 260870
  // possible at 1029.
  EXPECT_FALSE(DecodingFits(DecoderSteps(1'000'000), 14));
}

TEST(DecoderLimits, MessageNamesConstraintLengthBoundAndSteps) {
  EXPECT_EQ(DecoderTooLongMessage(16, 333333),
            "Die Empfangsfolge ist zu lang zum Dekodieren: mit K = 16 sind höchstens 65456 "
            "Trellisschritte möglich, sie braucht 333333.");
}

// The count without depuncturing equals the depunctured sequence's symbols.
TEST(DecoderLimits, PuncturedStepsMatchDepuncture) {
  std::mt19937 rng(0);
  std::uniform_int_distribution<int> period_of(1, 9);
  std::uniform_int_distribution<int> length_of(0, 60);
  std::bernoulli_distribution sends(0.4);
  for (int round = 0; round < 2000; ++round) {
    const std::size_t period = static_cast<std::size_t>(period_of(rng));
    Matrix p;
    for (BitString* row : {&p.row1, &p.row2, &p.row3}) {
      for (std::size_t c = 0; c < period; ++c) {
        row->push_back(sends(rng) ? '1' : '0');
      }
    }
    const BitString received(static_cast<std::size_t>(length_of(rng)), '1');
    // With short periods a P of zeros can come up. It has no place for a received bit, so the
    // expected count is 0 and Depuncture is not asked.
    const std::uint64_t expected = PuncturingSendsAnyBit(p.row1, p.row2, p.row3)
                                       ? Depuncture(received, p.row1, p.row2, p.row3).size() / 3
                                       : 0;
    ASSERT_EQ(DecoderSteps(received.size(), p.row1, p.row2, p.row3), expected)
        << p.row1 << "," << p.row2 << "," << p.row3 << " received " << received.size();
  }
  // Each received character uses up a whole period, so 2000 characters need 2000 * 1000 columns.
  EXPECT_EQ(
      DecoderSteps(2000, SparsePeriod1000().row1, SparsePeriod1000().row2, SparsePeriod1000().row3),
      2'000'000u);
  EXPECT_EQ(DecoderSteps(5, "", "1", "1"), 0u);  // refused shape
  EXPECT_EQ(DecoderSteps(7), 2u);
}

struct RefusalCase {
  const char* name;
  Matrix g;
  bool punctured;
  Matrix p;
  std::size_t received_length;
  std::uint64_t steps;  // named in the message
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& c) {
  return os << c.name;
}

// The million characters make 333333 steps against 65456 at K = 16. The sparse P makes 30'000 *
// 1000 = 30000000 steps, just above 2^28 / 9 = 29826161 at K = 6.
const RefusalCase kRefusals[] = {
    {"plain_k16_one_step_beyond", kLongG, false, {}, 3 * 65457, 65457},
    {"plain_k16_million_characters", kLongG, false, {}, 1'000'000, 333333},
    {"punctured_k16_no_puncturing", kLongG, true, {"1", "1", "1"}, 3 * 65457, 65457},
    {"punctured_default_g_period_1000", kDefaultG, true, SparsePeriod1000(), 30'000, 30'000'000},
};

class DecoderRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DecoderRefusalTest, OneMessageEmptyResultDistanceUntouched) {
  const RefusalCase& c = GetParam();
  const BitString received(c.received_length, '1');
  testing::MessageRecorder recorder;
  // An arbitrary non-zero value, so that clearing the distance on refusal would show.
  PathMetric distance = 12345;
  const BitString result = c.punctured
                               ? PuncturedViterbiDecode(received, c.g.row1, c.g.row2, c.g.row3,
                                                        distance, c.p.row1, c.p.row2, c.p.row3)
                               : ViterbiDecode(received, c.g.row1, c.g.row2, c.g.row3, distance);
  EXPECT_EQ(result, "");
  EXPECT_EQ(distance, 12345u);
  ASSERT_EQ(recorder.messages().size(), 1u);
  EXPECT_EQ(recorder.messages()[0], DecoderTooLongMessage(c.g.row1.size(), c.steps));
}

INSTANTIATE_TEST_SUITE_P(Refused, DecoderRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// Within the bound a period of 1000 decodes as any other.
TEST(DecoderLimits, PeriodOf1000WithinBoundDecodes) {
  std::string alternating;
  for (int c = 0; c < 500; ++c) {
    alternating += "10";
  }
  const Matrix p{std::string(1000, '1'), std::string(1000, '0'), alternating};
  std::mt19937 rng(0);
  const BitString information = testing::RandomBits(3000, rng);
  const BitString sent = PuncturedEncode(information, kDefaultG.row1, kDefaultG.row2,
                                         kDefaultG.row3, p.row1, p.row2, p.row3);
  testing::MessageRecorder recorder;
  PathMetric distance = 0;
  EXPECT_EQ(PuncturedViterbiDecode(sent, kDefaultG.row1, kDefaultG.row2, kDefaultG.row3, distance,
                                   p.row1, p.row2, p.row3),
            information);
  // Row one is sent in all 3005 steps and row three in 1503 of them, so 4508 of 9015 positions
  // arrive and the distance is 4507.
  EXPECT_EQ(distance, 3 * 3005 - sent.size());  // one half unit per erasure
  EXPECT_TRUE(recorder.messages().empty());
}

}  // namespace
}  // namespace viterbi
