/*
 * Checks EncodeSequence against short known words, refused inputs and two algebraic properties.
 * The first suite compares the code string exactly and expects silence; the second expects one
 * message and an empty string. Both create a MessageRecorder before the call so that it can see
 * what the call shows. The remaining tests cover what fixed words cannot: repeated refusals, the
 * length formula for K = 2 to 16, and linearity. Random inputs use fixed seeds, so a failing case
 * comes back on the next run.
 */
#include "engine/string_functions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

#include "engine/engine_messages.h"
#include "support/generator_matrices.h"
#include "support/message_recorder.h"

namespace viterbi {
namespace {

using testing::kDefaultG;
using testing::kSmallG;
using testing::Matrix;

const BitString kExampleBits = "00101110000000101101100000110000101";
// 35 information bits and 5 tail bits at K = 6 give 3 * 40 = 120 characters, split into literals
// of 90 and 30.
const BitString kExampleCode =
    "000000111001100011011000000100001111000000111001100011100110101011001011001111111110010110"
    "011001000001100100101010110111";

struct EncodeCase {
  const char* name;
  Matrix g;
  BitString information;
  BitString code;
};

std::ostream& operator<<(std::ostream& os, const EncodeCase& c) {
  return os << c.name;
}

class EncodeSequenceTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeSequenceTest, AppendsTailAndEncodes) {
  const EncodeCase& c = GetParam();
  testing::MessageRecorder recorder;
  EXPECT_EQ(EncodeSequence(c.information, c.g.row1, c.g.row2, c.g.row3), c.code);
  EXPECT_TRUE(recorder.messages().empty());
}

// A single one reads G out column by column, so 110, 101 and 111 are the columns of the small
// matrix. In memory_one the input 11 gives column one, 110, then the XOR of both columns, 101,
// then column two from the tail zero, 011.
INSTANTIATE_TEST_SUITE_P(
    Examples, EncodeSequenceTest,
    ::testing::Values(EncodeCase{"single_one", kSmallG, "1", "110101111"},
                      EncodeCase{"four_bits", kSmallG, "1011", "110101001011010111"},
                      EncodeCase{"empty_is_tail_only", kDefaultG, "", std::string(15, '0')},
                      EncodeCase{"example_word", kDefaultG, kExampleBits, kExampleCode},
                      EncodeCase{"memory_one", {"10", "11", "01"}, "11", "110101011"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
  const char* name;
  Matrix g;
  BitString information;
  const char* message;
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& c) {
  return os << c.name;
}

class EncodeRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(EncodeRefusalTest, ShowsOneMessageAndReturnsEmpty) {
  const RefusalCase& c = GetParam();
  testing::MessageRecorder recorder;
  EXPECT_EQ(EncodeSequence(c.information, c.g.row1, c.g.row2, c.g.row3), "");
  // Stops the test on any other count, because the next line indexes the first message.
  ASSERT_EQ(recorder.messages().size(), 1u);
  EXPECT_EQ(recorder.messages()[0], c.message);
}

// One and seventeen columns are the nearest lengths on either side of the accepted K = 2 to 16.
INSTANTIATE_TEST_SUITE_P(
    Refusals, EncodeRefusalTest,
    ::testing::Values(
        RefusalCase{"unequal_rows", {"100111", "101011", "11110"}, "101", messages::kUnequalRows},
        // G is checked before the information sequence.
        RefusalCase{"unequal_rows_and_letters", {"111", "10", "011"}, "a", messages::kUnequalRows},
        RefusalCase{"one_column", {"1", "1", "1"}, "101", messages::kConstraintLength},
        RefusalCase{"seventeen_columns",
                    {std::string(17, '1'), std::string(17, '1'), std::string(17, '1')},
                    "1",
                    messages::kConstraintLength},
        RefusalCase{"lower_case_text_code", kDefaultG, "20001", messages::kInformationCharacters},
        RefusalCase{"blank", kSmallG, "10 1", messages::kInformationCharacters},
        RefusalCase{"high_byte", kSmallG, "1\xC4", messages::kInformationCharacters}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EncodeSequence, EveryCallShowsItsOwnMessage) {
  testing::MessageRecorder recorder;
  // The same refusal three times must not be collapsed into one message.
  for (int i = 0; i < 3; ++i) {
    EncodeSequence("1", "11", "1", "11");
  }
  EXPECT_EQ(recorder.messages().size(), 3u);
}

TEST(EncodeSequence, LengthIsThreeTimesInformationPlusMemory) {
  std::mt19937 rng(1);
  for (std::size_t k = 2; k <= 16; ++k) {
    const Matrix g = testing::RandomMatrix(k, rng);
    // Lengths run from 0 to 39, so a tail-only code can occur too; 39 bits at K = 16 give 3 * (39
    // + 15) = 162 characters.
    const BitString information = testing::RandomBits(rng() % 40, rng);
    const BitString code = EncodeSequence(information, g.row1, g.row2, g.row3);
    EXPECT_EQ(code.size(), 3 * (information.size() + k - 1)) << "K = " << k;
    EXPECT_EQ(code.find_first_not_of("01"), BitString::npos);
  }
}

TEST(EncodeSequence, CodeIsLinearOverTheInformationBits) {
  // Each code bit is the XOR of taps on information bits, so codes add like the inputs.
  std::mt19937 rng(2);
  const Matrix g = testing::RandomMatrix(9, rng);
  const BitString a = testing::RandomBits(50, rng);
  const BitString b = testing::RandomBits(50, rng);
  // All three inputs have the same length, so their zero tails line up and add to zero as well.
  BitString sum(50, '0');
  for (std::size_t i = 0; i < sum.size(); ++i) {
    sum[i] = static_cast<char>('0' + ((a[i] - '0') ^ (b[i] - '0')));
  }
  const BitString ca = EncodeSequence(a, g.row1, g.row2, g.row3);
  const BitString cb = EncodeSequence(b, g.row1, g.row2, g.row3);
  const BitString cs = EncodeSequence(sum, g.row1, g.row2, g.row3);
  for (std::size_t i = 0; i < cs.size(); ++i) {
    EXPECT_EQ(cs[i] - '0', (ca[i] - '0') ^ (cb[i] - '0')) << "position " << i;
  }
}

}  // namespace
}  // namespace viterbi
