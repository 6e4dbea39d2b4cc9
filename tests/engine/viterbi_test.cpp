/*
 * Tests the decoder that takes and returns strings, together with the symbol metric beneath it.
 * Fixed examples pin the result, the distance, and the treatment of ties, cut input and odd
 * characters. Random tests then encode information, disturb the code and decode it again. An
 * exhaustive search over all paths serves as an independent check of the distance. A path is meant
 * to start in state 0 and end there; starting in another state costs 2^m, with m = K - 1.
 */
#include "engine/string_functions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

#include "engine/engine_messages.h"
#include "engine/text_code.h"
#include "engine/trellis_table.h"
#include "support/exhaustive_decoder.h"
#include "support/generator_matrices.h"
#include "support/message_recorder.h"
#include "engine/detail/branch_metrics.h"

namespace viterbi {
namespace {

using testing::kDefaultG;
using testing::kSmallG;
using testing::Matrix;

const BitString kDefaultReceived =
    "111110011010111011001010111010010011000000111001111011011000000011111010111000011111010000"
    "001000100000000100001111000010";

// Counts differing positions up to the end of the shorter string; a difference in length is not
// counted, so callers must make sure of it themselves.
std::size_t HammingDistance(const BitString& a, const BitString& b) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    count += a[i] != b[i];
  }
  return count;
}

TEST(SymbolDistance, CountsDifferingBitsOfThreeBitSymbols) {
  for (unsigned a = 0; a < 8; ++a) {
    for (unsigned b = 0; b < 8; ++b) {
      EXPECT_EQ(SymbolDistance(a, b), __builtin_popcount(a ^ b)) << a << " " << b;
    }
  }
}

// With x as the exclusive or of both values, the part above the lowest two bits counts as a number
// and those two bits count one each. x = 255 gives 63 + 1 + 1 = 65, and x = 4 * 49 = 196 gives 49.
// For x below 8 the upper part is 0 or 1, which makes this the plain count of differing bits.
TEST(SymbolDistance, UpperPartOfOddValuesCountsWhole) {
  EXPECT_EQ(SymbolDistance(0, 255), 63 + 2);
  EXPECT_EQ(SymbolDistance(7, 8), 3 + 1 + 1);  // x = 15
  EXPECT_EQ(SymbolDistance(0, 4 * ('a' - '0')), 49);
}

struct DecodeCase {
  const char* name;
  Matrix g;
  BitString received;
  BitString information;
  PathMetric distance;
};

std::ostream& operator<<(std::ostream& os, const DecodeCase& c) {
  return os << c.name;
}

class ViterbiDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ViterbiDecodeTest, FindsNearestPathEndingInStateZero) {
  const DecodeCase& c = GetParam();
  // Created before the call so that it catches whatever the decoder reports; an accepted matrix
  // must produce no message.
  testing::MessageRecorder recorder;
  PathMetric distance = 12345;
  EXPECT_EQ(ViterbiDecode(c.received, c.g.row1, c.g.row2, c.g.row3, distance), c.information);
  EXPECT_EQ(distance, c.distance);
  EXPECT_TRUE(recorder.messages().empty());
}

// 35 information bits and 5 tail bits make 40 symbols, that is 120 characters.
const BitString kExampleCode =
    EncodeSequence("00101110000000101101100000110000101", "100111", "101011", "111101");

// In "path_starting_outside_zero" the states 2, 3, 1, 0 emit exactly 011 010 111, so the cost is
// the starting metric 2^2 = 4 alone. "last_character_cut" keeps 119 characters, which are 39
// complete symbols, and 39 - 5 leaves 34 information bits. "shorter_than_tail" has one symbol for
// a tail of five, so no information remains, and staying in state 0 costs the 3 bits between 000
// and 111.
INSTANTIATE_TEST_SUITE_P(
    Examples, ViterbiDecodeTest,
    ::testing::Values(
        DecodeCase{"code_sequence", kSmallG, "110101001011010111", "1011", 0},
        // On equal metrics the even predecessor survives.
        DecodeCase{"tie_goes_to_even_predecessor", kSmallG, "001010111", "0", 5},
        // Starting in state 2 costs only the starting metric 4.
        DecodeCase{"path_starting_outside_zero", kSmallG, "011010111", "1", 4},
        DecodeCase{"default_received", kDefaultG, kDefaultReceived,
                   "10010101011100101110011100111011100", 18},
        DecodeCase{"one_trailing_character_ignored", kSmallG, "1101010010110101111", "1011", 0},
        DecodeCase{"two_trailing_characters_ignored", kSmallG, "11010100101101011101", "1011", 0},
        DecodeCase{"last_character_cut", kDefaultG, kExampleCode.substr(0, 119),
                   "0010111000000010110110000011000010", 10},
        DecodeCase{"empty", kDefaultG, "", "", 0},
        DecodeCase{"shorter_than_tail", kDefaultG, "111", "", 3},
        // "2" counts 4 in its symbol value: 012 gives y = 4, one bit off 000 and 100 alike.
        DecodeCase{"odd_characters_enter_arithmetic", kSmallG, "012000000", "0", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ViterbiDecode, CorrectsEverySingleErrorOfSmallExample) {
  const BitString code = "110101001011010111";
  for (std::size_t i = 0; i < code.size(); ++i) {
    BitString received = code;
    received[i] = received[i] == '0' ? '1' : '0';
    PathMetric distance = 0;
    EXPECT_EQ(ViterbiDecode(received, "111", "101", "011", distance), "1011") << "bit " << i;
    EXPECT_EQ(distance, 1u) << "bit " << i;
  }
}

// The first matrix has rows of unequal length, the second a single column and thus no memory. Each
// refusal reports exactly one message and must not write the distance.
TEST(ViterbiDecode, RefusedMatrixLeavesDistanceUntouched) {
  for (const Matrix& g : {Matrix{"111", "101", "01"}, Matrix{"1", "1", "1"}}) {
    testing::MessageRecorder recorder;
    PathMetric distance = 77;
    EXPECT_EQ(ViterbiDecode("110101001011010111", g.row1, g.row2, g.row3, distance), "");
    EXPECT_EQ(distance, 77u);
    EXPECT_EQ(recorder.messages().size(), 1u);
  }
}

TEST(ViterbiDecode, EveryCodeSequenceDecodesBackWithDistanceZero) {
  std::mt19937 rng(3);
  for (std::size_t k = 2; k <= 16; ++k) {
    // The number of states doubles with each K, so the large codes get a single trial to keep the
    // test quick.
    for (int trial = 0; trial < (k <= 12 ? 5 : 1); ++trial) {
      const Matrix g = testing::RandomMatrix(k, rng);
      // The length can be 0; the code then consists of the tail alone and decodes to an empty
      // string.
      const BitString information = testing::RandomBits(rng() % 60, rng);
      const BitString code = EncodeSequence(information, g.row1, g.row2, g.row3);
      PathMetric distance = 99;
      EXPECT_EQ(ViterbiDecode(code, g.row1, g.row2, g.row3, distance), information) << "K = " << k;
      EXPECT_EQ(distance, 0u) << "K = " << k;
    }
  }
}

TEST(ViterbiDecode, CorrectsSingleErrorsOfDefaultCode) {
  std::mt19937 rng(4);
  for (int trial = 0; trial < 200; ++trial) {
    const BitString information = testing::RandomBits(1 + rng() % 50, rng);
    BitString received =
        EncodeSequence(information, kDefaultG.row1, kDefaultG.row2, kDefaultG.row3);
    // The flipped character may also lie in the tail. At least one information bit is drawn, so
    // the range is never empty.
    const std::size_t position = rng() % received.size();
    received[position] = received[position] == '0' ? '1' : '0';
    PathMetric distance = 0;
    EXPECT_EQ(ViterbiDecode(received, kDefaultG.row1, kDefaultG.row2, kDefaultG.row3, distance),
              information)
        << information << " flipped at " << position;
    EXPECT_EQ(distance, 1u);
  }
}

TEST(ViterbiDecode, TextSurvivesTheChannel) {
  const BitString information = TextToBits("KANAL");
  BitString received = EncodeSequence(information, kDefaultG.row1, kDefaultG.row2, kDefaultG.row3);
  // '0' and '1' differ only in their lowest bit, so this inverts the character. The two errors
  // fall into symbols 3 and 23 of 30, far enough apart to be corrected separately.
  received[10] ^= 1;
  received[70] ^= 1;
  PathMetric distance = 0;
  EXPECT_EQ(
      BitsToText(ViterbiDecode(received, kDefaultG.row1, kDefaultG.row2, kDefaultG.row3, distance)),
      "KANAL");
  EXPECT_EQ(distance, 2u);
}

// The distance is the minimum over all paths, checked by trying every path.
struct ExhaustiveCase {
  std::size_t k;
  std::size_t symbols;
  const char* alphabet;
};

std::ostream& operator<<(std::ostream& os, const ExhaustiveCase& c) {
  return os << "K=" << c.k << " symbols=" << c.symbols << " alphabet=" << c.alphabet;
}

class ViterbiExhaustiveTest : public ::testing::TestWithParam<ExhaustiveCase> {};

TEST_P(ViterbiExhaustiveTest, DistanceIsMinimumOverAllPaths) {
  const auto [k, symbols, alphabet] = GetParam();
  // Each case has its own seed, for example 309 for K = 3 with 9 symbols, so its input does not
  // depend on which other cases run.
  std::mt19937 rng(static_cast<unsigned>(k * 100 + symbols));
  const std::string characters = alphabet;
  for (int trial = 0; trial < 20; ++trial) {
    const Matrix g = testing::RandomMatrix(k, rng);
    BitString received(3 * symbols, '0');
    for (char& c : received) {
      c = characters[rng() % characters.size()];
    }
    TrellisTable table;
    BuildTrellisTable(table, g.row1, g.row2, g.row3);
    std::vector<std::uint8_t> values;
    for (std::size_t l = 0; l < symbols; ++l) {
      // Has to follow the decoder's own arithmetic, including the wrap to one byte: "aaa" gives 7
      // * 49 = 343, which becomes 87.
      values.push_back(static_cast<std::uint8_t>(4 * (received[3 * l] - '0') +
                                                 2 * (received[3 * l + 1] - '0') +
                                                 (received[3 * l + 2] - '0')));
    }
    const unsigned m = static_cast<unsigned>(k - 1);
    PathMetric distance = 0;
    const BitString decoded = ViterbiDecode(received, g.row1, g.row2, g.row3, distance);
    // Only the distance is compared, since several paths may share the minimum and the search says
    // nothing about which of them survives.
    EXPECT_EQ(distance,
              testing::ExhaustiveDistance(table, m, values, SymbolDistance, PathMetric{1} << m))
        << received;
    // The last m steps belong to the tail; input no longer than that yields no information.
    EXPECT_EQ(decoded.size(), symbols > m ? symbols - m : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, ViterbiExhaustiveTest,
                         ::testing::Values(ExhaustiveCase{2, 10, "01"}, ExhaustiveCase{3, 9, "01"},
                                           ExhaustiveCase{4, 8, "01"}, ExhaustiveCase{3, 8, "012a"},
                                           // 2^8 as starting metric: an 8-bit cell would hold 0.
                                           ExhaustiveCase{9, 9, "01"}));

TEST(ViterbiDecode, DistancesAboveEightBitsAreExact) {
  // Many errors on a long sequence: the metrics run far past 255. Below the
  // starting metric 2^11 the best path starts in state 0, so the distance is
  // the Hamming distance to the re-encoded result.
  std::mt19937 rng(5);
  const Matrix g = testing::RandomMatrix(12, rng);
  const BitString information = testing::RandomBits(1000, rng);
  BitString received = EncodeSequence(information, g.row1, g.row2, g.row3);
  for (char& c : received) {
    // About 600 of the 3033 characters are inverted, which puts the distance well above 255 and
    // well below 2048.
    if (rng() % 5 == 0) {
      c = c == '0' ? '1' : '0';
    }
  }
  PathMetric distance = 0;
  const BitString decoded = ViterbiDecode(received, g.row1, g.row2, g.row3, distance);
  // Equal lengths are needed further down, because HammingDistance would silently skip a missing
  // end.
  ASSERT_EQ(decoded.size(), information.size());
  EXPECT_GT(distance, 255u);
  // Below 2^11 no starting metric can be part of the distance, which is what allows the comparison
  // in the next line.
  EXPECT_LT(distance, 2048u);
  EXPECT_EQ(distance, HammingDistance(EncodeSequence(decoded, g.row1, g.row2, g.row3), received));
}

}  // namespace
}  // namespace viterbi
