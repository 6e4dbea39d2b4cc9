/*
 * Checks the texts that show a code and its decoding: trellis states, branch symbols, received
 * characters, rates and hexadecimal bytes. Fixed tables pin the exact spelling, and loops over
 * states and bytes read the digits back as numbers, so wrong order or padding shows up. Branch
 * symbols are also compared with what Encode sends, which ties the trellis table to the encoder.
 */
#include "engine/notation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/code.h"
#include "engine/decoding.h"
#include "engine/encoding.h"
#include "engine/trellis_table.h"

namespace viterbi {
namespace {

struct StateCase {
  std::size_t state;
  unsigned memory;
  const char* label;
};

class StateLabelTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(StateLabelTest, ShowsTheMostRecentBitFirst) {
  EXPECT_EQ(StateLabel(GetParam().state, GetParam().memory), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Cases, StateLabelTest,
                         ::testing::Values(StateCase{0, 0, ""}, StateCase{0, 1, "0"},
                                           StateCase{1, 1, "1"}, StateCase{4, 3, "100"},
                                           StateCase{1, 3, "001"}, StateCase{6, 3, "110"},
                                           StateCase{16, 5, "10000"},
                                           StateCase{0x4001, 15, "100000000000001"}));

// Read as a binary number the label is the state, and its first bit is the
// bit that entered it (trellis_table.h).
TEST(StateLabel, IsTheStateInBinary) {
  // Starts at 1 because memory 0 gives the empty label, which has no front() and which std::stoul
  // would reject with an exception.
  for (unsigned m = 1; m <= 8; ++m) {
    for (std::size_t s = 0; s < (std::size_t{1} << m); ++s) {
      const std::string label = StateLabel(s, m);
      ASSERT_EQ(label.size(), m);
      EXPECT_EQ(std::stoul(label, nullptr, 2), s);
      // Since s < 2^m, the shift leaves just the top bit: s = 4, m = 3 gives 4 >> 2 = 1, so "100"
      // starts with '1'.
      EXPECT_EQ(label.front(), s >> (m - 1) ? '1' : '0');
    }
  }
}

TEST(SymbolLabel, ShowsRowOneFirst) {
  const std::vector<std::string> labels = {"000", "001", "010", "011", "100", "101", "110", "111"};
  for (unsigned symbol = 0; symbol < 8; ++symbol) {
    EXPECT_EQ(SymbolLabel(symbol), labels[symbol]);
  }
}

// The symbol of the trellis's branch is what the encoder sends for it.
TEST(SymbolLabel, IsTheEncodersOutput) {
  const Checked<Code> code = MakeCode(MatrixRows{"110", "011", "101"});
  ASSERT_TRUE(code);
  // From state 00, bit 1 enters state 10 (index 2), bit 0 then state 01.
  EXPECT_EQ(SymbolLabel(TransitionSymbol(code->Table()[2], 0)), Encode("1", *code)->substr(0, 3));
  // The table is indexed by the state entered, with the state left as second argument, so this is
  // the branch from 10 to 01. A step sends three characters, hence offset 3 for the second step.
  EXPECT_EQ(SymbolLabel(TransitionSymbol(code->Table()[1], 2)), Encode("10", *code)->substr(3, 3));
}

struct ReceivedCase {
  const char* name;
  std::string shown;
  // Counts from 1: step n starts at index 3(n - 1), so step 2 of "11201" has just "01" left.
  std::size_t step;
  // When set, a received "2" is an erasure and shows as a dash; otherwise it stays "2".
  bool punctured;
  const char* label;
};

class ReceivedSymbolLabelTest : public ::testing::TestWithParam<ReceivedCase> {};

TEST_P(ReceivedSymbolLabelTest, ShowsTheStepsCharacters) {
  const ReceivedCase& c = GetParam();
  EXPECT_EQ(ReceivedSymbolLabel(c.shown, c.step, c.punctured), c.label);
}

// The last case holds Windows-1252 bytes that must come out as UTF-8: 0x80 is the euro sign there,
// 0xE4 an a with umlaut.
const ReceivedCase kReceivedCases[] = {
    {"Plain", "112010", 1, false, "112"},       {"Erasure", "112010", 1, true, "11–"},
    {"SecondStep", "112022", 2, true, "0––"},   {"TwoUnpunctured", "112022", 2, false, "022"},
    {"ShortLastStep", "11201", 2, false, "01"}, {"BeyondTheSequence", "112", 2, true, ""},
    {"OtherCharacters", "1x ", 1, true, "1x "}, {"Windows1252", "0\x80\xE4", 1, true, "0€ä"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReceivedSymbolLabelTest, ::testing::ValuesIn(kReceivedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RateText, IsAFraction) {
  EXPECT_EQ(RateText({1, 3}), "1/3");
  EXPECT_EQ(RateText({2, 3}), "2/3");
  EXPECT_EQ(RateText({0, 1}), "0/1");
  EXPECT_EQ(RateText({16, 17}), "16/17");
  EXPECT_EQ(RateText({18446744073709551615ULL, 1}), "18446744073709551615/1");
}

TEST(RateText, ShowsTheRateOfACode) {
  // Over its two steps P sends 1 + 2 + 0 = 3 characters for 2 information bits, hence 2/3.
  const Checked<Code> punctured =
      MakeCode(MatrixRows{"111", "101", "011"}, MatrixRows{"10", "11", "00"});
  ASSERT_TRUE(punctured);
  EXPECT_EQ(RateText(punctured->Rate()), "2/3");
}

TEST(HexByteText, IsTwoUpperCaseDigits) {
  EXPECT_EQ(HexByteText(0x00), "00");
  EXPECT_EQ(HexByteText(0x0F), "0F");
  EXPECT_EQ(HexByteText(0x1C), "1C");
  EXPECT_EQ(HexByteText(0xA8), "A8");
  EXPECT_EQ(HexByteText(0xFF), "FF");
  for (unsigned byte = 0; byte < 256; ++byte) {
    const std::string text = HexByteText(static_cast<std::uint8_t>(byte));
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(std::stoul(text, nullptr, 16), byte);
    // std::stoul accepts both cases, so lower-case digits need a check of their own.
    EXPECT_EQ(text.find_first_of("abcdef"), std::string::npos);
  }
}

TEST(HexBytesText, SeparatesBytesBySpaces) {
  EXPECT_EQ(HexBytesText({}), "");
  const std::vector<std::uint8_t> one = {0x10};
  EXPECT_EQ(HexBytesText(one), "10");
  const std::vector<std::uint8_t> three = {0x10, 0x34, 0xA8};
  EXPECT_EQ(HexBytesText(three), "10 34 A8");
}

TEST(HexBytesText, ShowsATrellisTable) {
  const Checked<Code> code = MakeCode(MatrixRows{"1001", "0100", "0010"});
  ASSERT_TRUE(code);
  EXPECT_EQ(HexBytesText(code->Table()), "10 34 58 7C 83 A7 CB EF");
}

}  // namespace
}  // namespace viterbi
