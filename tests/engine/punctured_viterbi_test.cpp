/*
 * Tests the string interface of the punctured decoder, whose distance counts half units: 2 for a
 * wrong character, 1 for an erasure, 0 for a match. Worked examples and refusals come as parameter
 * tables, with a recorder that catches the messages shown. Random codes are then compared with the
 * plain decoder, with the encoder followed by Depuncture, and with an exhaustive search. The
 * generators are seeded with constants, so a failing trial can be repeated.
 */
#include "engine/string_functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>

#include "engine/engine_messages.h"
#include "engine/puncturing.h"
#include "engine/trellis_table.h"
#include "support/exhaustive_decoder.h"
#include "support/generator_matrices.h"
#include "support/message_recorder.h"
#include "engine/detail/branch_metrics.h"

namespace viterbi {
namespace {

using testing::kDefaultG;
using testing::Matrix;

const Matrix kNoPuncturing{"1", "1", "1"};
// Each column is one step of the period: the first sends rows 1 and 2, the second rows 1 and 3.
// That makes 4 characters for 2 bits and one erasure per step.
const Matrix kHalfRate{"11", "10", "01"};

TEST(ErasureSymbolDistance, ChargesPerPositionOfEachField) {
  // Field values 0 and 1 are bits, 2 and 3 erasures: per position 0, 2 or 1.
  for (unsigned h = 0; h < 8; ++h) {
    for (unsigned y = 0; y < 64; ++y) {
      unsigned expected = 0;
      for (unsigned k = 0; k < 3; ++k) {
        // Two bits of y per position, lowest pair for bit 0 of h. With h = 5 (101) and y = 24 (01
        // 10 00), position 0 differs (2), position 1 is erased (1) and position 2 matches (0), so
        // 3.
        const unsigned field = (y >> (2 * k)) & 3;
        const unsigned bit = (h >> k) & 1;
        expected += field >= 2 ? 1 : (field == bit ? 0 : 2);
      }
      EXPECT_EQ(ErasureSymbolDistance(h, y), expected) << "h " << h << " y " << y;
      EXPECT_EQ(ErasureSymbolDistance(h, y | 0xC0), expected) << "bits 7, 6 unread";
    }
  }
}

struct DecodeCase {
  const char* name;
  Matrix p;
  BitString received;
  BitString information;
  PathMetric distance;
};

// GoogleTest prints parameters through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const DecodeCase& c) {
  return os << c.name;
}

class PuncturedViterbiDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PuncturedViterbiDecodeTest, DecodesWithHalfUnitDistance) {
  const DecodeCase& c = GetParam();
  testing::MessageRecorder recorder;
  // Differs from the distances expected in the table, so a decoder that never writes it fails,
  // even where 0 is expected.
  PathMetric distance = 12345;
  EXPECT_EQ(PuncturedViterbiDecode(c.received, kDefaultG.row1, kDefaultG.row2, kDefaultG.row3,
                                   distance, c.p.row1, c.p.row2, c.p.row3),
            c.information);
  EXPECT_EQ(distance, c.distance);
  EXPECT_TRUE(recorder.messages().empty());
}

// The default code has memory 5, so n steps give n - 5 information bits. In rate_one_half, 20
// characters fill 10 steps: 5 bits and 10 erasures. Cutting one character leaves step 10
// incomplete, so 9 steps give 4 bits and distance 9. In period_runs_on, characters arrive in steps
// 1 and 5 only, and the period still runs to step 8: 3 bits and 6 * 3 = 18 erasures. In
// shorter_than_tail, two steps leave just the all-zero path: three wrong characters and two
// erasures make 6 + 2 = 8.
INSTANTIATE_TEST_SUITE_P(
    Examples, PuncturedViterbiDecodeTest,
    ::testing::Values(
        // Without errors the distance counts the ten erased positions.
        DecodeCase{"rate_one_half", kHalfRate, "11011001100101011100", "10110", 10},
        DecodeCase{"one_inverted_bit", kHalfRate, "11011011100101011100", "10110", 12},
        DecodeCase{"cut_by_one", kHalfRate, "1101100110010101110", "1011", 9},
        DecodeCase{"period_runs_on", {"1000", "1000", "1000"}, "111110", "100", 18},
        DecodeCase{"empty", kHalfRate, "", "", 0},
        DecodeCase{"shorter_than_tail", kHalfRate, "1101", "", 8},
        DecodeCase{"default_received", kNoPuncturing,
                   "111110011010111011001010111010010011000000111001111011011000000011111010111000"
                   "011111010000001000100000000100001111000010",
                   "10010101011100101110011100111011100", 36},
        // A "2" is an erasure even where P sends the bit.
        DecodeCase{"received_two_is_erasure", kNoPuncturing, "211001011101110111", "1", 1},
        // Entries other than "1" erase in the decoder as they delete in the encoder.
        DecodeCase{"other_entries_line_up", {"1x", "1?", "10"}, "111011110", "1", 9},
        // An empty received sequence needs no "1" in P.
        DecodeCase{"empty_without_one", {"0", "0", "0"}, "", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
  const char* name;
  Matrix g;
  Matrix p;
  const char* message;
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& c) {
  return os << c.name;
}

class PuncturedDecodeRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PuncturedDecodeRefusalTest, ShowsOneMessageAndLeavesDistance) {
  const RefusalCase& c = GetParam();
  testing::MessageRecorder recorder;
  // An empty result alone does not mark a refusal, since an empty received sequence also gives
  // one; the untouched distance and the single message do.
  PathMetric distance = 77;
  EXPECT_EQ(PuncturedViterbiDecode("11011001100101011100", c.g.row1, c.g.row2, c.g.row3, distance,
                                   c.p.row1, c.p.row2, c.p.row3),
            "");
  EXPECT_EQ(distance, 77u);
  ASSERT_EQ(recorder.messages().size(), 1u);
  EXPECT_EQ(recorder.messages()[0], c.message);
}

// The first case has both unequal rows in G and an empty P, yet expects just the message about G:
// G is checked before P. In the last one, "x" does not count as a "1".
INSTANTIATE_TEST_SUITE_P(
    Refusals, PuncturedDecodeRefusalTest,
    ::testing::Values(
        RefusalCase{
            "unequal_g", {"100111", "10101", "111101"}, {"", "", ""}, messages::kUnequalRows},
        RefusalCase{"one_column_g", {"1", "1", "1"}, kHalfRate, messages::kConstraintLength},
        RefusalCase{"empty_period", kDefaultG, {"", "", ""}, messages::kPuncturingShape},
        RefusalCase{"row3_shorter", kDefaultG, {"11", "10", "0"}, messages::kPuncturingShape},
        RefusalCase{"no_one", kDefaultG, {"00", "0x", "00"}, messages::kPuncturingWithoutOne}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PuncturedViterbiDecode, AllOnesIsPlainDecoderWithTwiceTheDistance) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 100; ++trial) {
    // K runs from 2 to 10, and the received lengths 0 to 89 include incomplete last symbols and
    // sequences shorter than the tail.
    const Matrix g = testing::RandomMatrix(2 + rng() % 9, rng);
    BitString received = testing::RandomBits(rng() % 90, rng);
    PathMetric plain = 0;
    PathMetric punctured = 0;
    const BitString expected = ViterbiDecode(received, g.row1, g.row2, g.row3, plain);
    EXPECT_EQ(PuncturedViterbiDecode(received, g.row1, g.row2, g.row3, punctured, "1", "1", "1"),
              expected)
        << received;
    EXPECT_EQ(punctured, 2 * plain) << received;
  }
}

TEST(PuncturedViterbiDecode, PuncturedCodeDecodesBackAndCountsErasures) {
  std::mt19937 rng(8);
  for (int trial = 0; trial < 100; ++trial) {
    const Matrix g = testing::RandomMatrix(2 + rng() % 8, rng);
    const std::size_t period = 1 + rng() % 5;
    Matrix p{testing::RandomBits(period, rng), testing::RandomBits(period, rng),
             BitString(period, '1')};  // row 3 sends everything, so the code stays decodable
    const BitString information = testing::RandomBits(rng() % 40, rng);
    const BitString sent =
        PuncturedEncode(information, g.row1, g.row2, g.row3, p.row1, p.row2, p.row3);
    const BitString depunctured = Depuncture(sent, p.row1, p.row2, p.row3);
    PathMetric distance = 0;
    ASSERT_EQ(
        PuncturedViterbiDecode(sent, g.row1, g.row2, g.row3, distance, p.row1, p.row2, p.row3),
        information);
    // Only erasures cost anything: one half unit each within the whole symbols.
    const std::size_t whole = depunctured.size() / 3 * 3;
    EXPECT_EQ(distance, static_cast<PathMetric>(
                            std::count(depunctured.begin(), depunctured.begin() + whole, '2')));
  }
}

TEST(PuncturedViterbiDecode, DistanceIsMinimumOverAllPaths) {
  std::mt19937 rng(9);
  for (int trial = 0; trial < 30; ++trial) {
    // K of at most 4 and 8 steps keep the search small: no more than 2^3 starting states times 2^8
    // inputs, 2048 paths.
    const Matrix g = testing::RandomMatrix(2 + rng() % 3, rng);
    BitString received(3 * 8, '0');
    for (char& c : received) {
      c = "0122"[rng() % 4];
    }
    TrellisTable table;
    BuildTrellisTable(table, g.row1, g.row2, g.row3);
    std::vector<std::uint8_t> values;
    for (std::size_t l = 0; l < 8; ++l) {
      // Packs a symbol into the two-bit fields that ErasureSymbolDistance reads, row 1 highest:
      // "120" gives 16 + 8 + 0 = 24.
      values.push_back(static_cast<std::uint8_t>(16 * (received[3 * l] - '0') +
                                                 4 * (received[3 * l + 1] - '0') +
                                                 (received[3 * l + 2] - '0')));
    }
    const unsigned m = static_cast<unsigned>(g.row1.size() - 1);
    PathMetric distance = 0;
    PuncturedViterbiDecode(received, g.row1, g.row2, g.row3, distance, "1", "1", "1");
    // The last argument is the starting metric, 2^(m + 1) in half units; the search must use the
    // decoder's own value or the minima could differ.
    EXPECT_EQ(distance, testing::ExhaustiveDistance(table, m, values, ErasureSymbolDistance,
                                                    PathMetric{2} << m))
        << received;
  }
}

TEST(PuncturedViterbiDecode, StartingMetricBeyondEightBits) {
  // m = 8: the starting metric 2^9 must keep paths from starting anywhere.
  std::mt19937 rng(10);
  const Matrix g = testing::RandomMatrix(9, rng);
  // Appended rather than "1" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on the latter.
  BitString information = "1";
  information += testing::RandomBits(20, rng);
  BitString received = EncodeSequence(information, g.row1, g.row2, g.row3);
  // The first symbol lost: the rest fits exactly only a path starting in state 2^7.
  received.erase(0, 3);
  PathMetric distance = 0;
  PuncturedViterbiDecode(received, g.row1, g.row2, g.row3, distance, "1", "1", "1");
  PathMetric plain = 0;
  ViterbiDecode(received, g.row1, g.row2, g.row3, plain);
  EXPECT_GT(distance, 0u);
  EXPECT_EQ(distance, 2 * plain);
  // With distance equal to 2 * plain, this keeps distance below 512, so the winning path did not
  // pay the starting metric. Cut to eight bits, 512 would be 0, and the path from state 2^7 would
  // win with distance 0.
  EXPECT_LT(plain, 256u);
}

}  // namespace
}  // namespace viterbi
