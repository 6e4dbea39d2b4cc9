/*
 * Checks the conversion between text and groups of five characters. Literal examples fix the
 * format in each direction, and the loops at the end then cover all byte values and all 32 bit
 * groups. The two directions are not exact inverses: '[' and the space share one group, and
 * characters outside the plain range give groups with a first character other than "0" or "1".
 * FirstCharacterWithoutCode is held to that same property of the groups.
 */
#include "engine/text_code.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace viterbi {
namespace {

// One pair of text and groups, used for either direction. The name becomes part of the GoogleTest
// name, so it must be unique within its suite and hold only letters, digits and underscores.
struct TextCase {
  const char* name;
  BitString text;
  BitString bits;
};

std::ostream& operator<<(std::ostream& os, const TextCase& c) {
  return os << c.name;
}

class TextToBitsTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextToBitsTest, FiveCharactersPerCharacter) {
  EXPECT_EQ(TextToBits(GetParam().text), GetParam().bits);
}

// The value of a character is its signed code minus 64, written as a leading digit for the
// sixteens and four bits for the rest. 'E' is 69 - 64 = 5, giving 00101. 'a' is 33 = 2 * 16 + 1,
// giving 20001. '9' is -7 = -1 * 16 + 9, so the leading digit is '0' - 1 = '/'. 0xC4 is -60 as a
// signed char, hence -124 = -8 * 16 + 4 and '0' - 8 = '('. The space is the exception and takes
// 27, the value of '['.
INSTANTIATE_TEST_SUITE_P(
    Characters, TextToBitsTest,
    ::testing::Values(TextCase{"word", "EXAMPLE", "00101110000000101101100000110000101"},
                      TextCase{"space", "A Z", "000011101111010"},
                      TextCase{"bracket_is_space_value", "[", "11011"},
                      TextCase{"at_and_underscore", "@_", "0000011111"},
                      TextCase{"grave_accent", "`", "20000"}, TextCase{"lower_case", "a", "20001"},
                      TextCase{"digits", "09", "/0000/1001"}, TextCase{"a_umlaut", "\xC4", "(0100"},
                      TextCase{"control", "\x01", ",0001"}, TextCase{"highest", "\xFF", "+1111"},
                      TextCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

class BitsToTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(BitsToTextTest, OneCharacterPerCompleteGroup) {
  EXPECT_EQ(BitsToText(GetParam().bits), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, BitsToTextTest,
    ::testing::Values(TextCase{"word", "EXAMPLE", "00101110000000101101100000110000101"},
                      TextCase{"two_letters", "EX", "0010111000"},
                      TextCase{"underscore", "_", "11111"}, TextCase{"at", "@", "00000"},
                      TextCase{"space", "A Z", "000011101111010"},
                      TextCase{"lower_case", "a", "20001"},
                      // A trailing group of one to four characters yields nothing.
                      TextCase{"trailing_one", "E", "001011"},
                      TextCase{"trailing_four", "E", "001011101"},
                      TextCase{"short_only", "", "1011"}, TextCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextCode, EveryCodeFromOneTo255ComesBack) {
  for (int code = 1; code < 256; ++code) {
    const BitString text(1, static_cast<char>(code));
    // Group 11011 decodes to a space, so '[' is the one code here that comes back changed.
    const BitString expected = code == '[' ? " " : text;
    EXPECT_EQ(BitsToText(TextToBits(text)), expected) << "code " << code;
  }
}

// A character has a group of bits exactly when its group holds only "0"/"1".
TEST(TextCode, FirstCharacterWithoutCodeAgreesWithTheGroups) {
  for (int code = 0; code < 256; ++code) {
    // The character under test sits at index 2 between letters that have groups, so the result
    // must be 2 or npos.
    const BitString text = "AB" + BitString(1, static_cast<char>(code)) + "C";
    const BitString bits = TextToBits(text);
    const bool has_group = bits.find_first_not_of("01") == BitString::npos;
    EXPECT_EQ(FirstCharacterWithoutCode(text), has_group ? BitString::npos : 2u) << "code " << code;
  }
  EXPECT_EQ(FirstCharacterWithoutCode(""), BitString::npos);
  EXPECT_EQ(FirstCharacterWithoutCode("ex"), 0u);
}

// Seen from the bits there is no exception: 27 decodes to a space, and a space encodes to 27
// again.
TEST(TextCode, GroupsOfBitsDecodeAndEncodeAgain) {
  for (unsigned v = 0; v < 32; ++v) {
    BitString group;
    // Highest bit first, so v = 5 gives "00101".
    for (int k = 4; k >= 0; --k) {
      group.push_back(((v >> k) & 1) ? '1' : '0');
    }
    const BitString text = BitsToText(group);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(TextToBits(text), group) << "value " << v;
  }
}

}  // namespace
}  // namespace viterbi
