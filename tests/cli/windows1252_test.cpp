/*
 * Checks the conversion between Windows-1252 bytes and UTF-8, with both sides spelled as byte
 * escapes wherever they leave ASCII. One table holds pairs that must map onto each other exactly,
 * a sweep over the 256 byte values checks the round trip, and a second sweep compares the result
 * with the platform's iconv. A last table covers the one-way cases: characters the code page lacks
 * and malformed UTF-8 become question marks, so they cannot come back.
 */
#include "cli/windows1252.h"

#include <iconv.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/cli/cli_cases.h"

namespace viterbi::cli {
namespace {

using testing::CaseName;
using testing::operator<<;

struct CodePageCase {
  const char* name;
  // Windows-1252 text, one byte per character; the "word" case has 7 bytes here and 11 in UTF-8,
  // since two letters take two bytes each and the euro sign three.
  std::string byte;
  std::string utf8;
};

class Windows1252Test : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(Windows1252Test, BothDirections) {
  EXPECT_EQ(Windows1252ToUtf8(GetParam().byte), GetParam().utf8);
  EXPECT_EQ(Utf8ToWindows1252(GetParam().utf8), GetParam().byte);
}

// NUL is built with a length because a std::string made from the literal "\0" alone would be
// empty. "word" is split into two literals since a hex escape takes in each hex digit that
// follows: "\xDFe" would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Windows1252Test,
    ::testing::Values(CodePageCase{"nul", std::string(1, '\0'), std::string(1, '\0')},
                      CodePageCase{"letter", "A", "A"}, CodePageCase{"delete", "\x7F", "\x7F"},
                      // the table over 0x80-0x9F
                      CodePageCase{"euro", "\x80", "\xE2\x82\xAC"},
                      CodePageCase{"low_quote", "\x82", "\xE2\x80\x9A"},
                      CodePageCase{"florin", "\x83", "\xC6\x92"},
                      CodePageCase{"s_caron", "\x8A", "\xC5\xA0"},
                      CodePageCase{"trade_mark", "\x99", "\xE2\x84\xA2"},
                      CodePageCase{"y_diaeresis", "\x9F", "\xC5\xB8"},
                      // the five undefined bytes keep their control character
                      CodePageCase{"undefined_81", "\x81", "\xC2\x81"},
                      CodePageCase{"undefined_8d", "\x8D", "\xC2\x8D"},
                      CodePageCase{"undefined_8f", "\x8F", "\xC2\x8F"},
                      CodePageCase{"undefined_90", "\x90", "\xC2\x90"},
                      CodePageCase{"undefined_9d", "\x9D", "\xC2\x9D"},
                      // Latin-1 above
                      CodePageCase{"no_break_space", "\xA0", "\xC2\xA0"},
                      CodePageCase{"a_umlaut_capital", "\xC4", "\xC3\x84"},
                      CodePageCase{"sharp_s", "\xDF", "\xC3\x9F"},
                      CodePageCase{"y_diaeresis_small", "\xFF", "\xC3\xBF"},
                      CodePageCase{"word",
                                   "Gr\xFC\xDF"
                                   "e \x80",
                                   "Gr\xC3\xBC\xC3\x9F"
                                   "e \xE2\x82\xAC"}),
    CaseName);

// The five undefined bytes have to survive too, which works because they pass through the control
// character of the same number: 0x81 becomes C2 81 and then 0x81 again.
TEST(Windows1252, EveryByteComesBack) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string text(1, static_cast<char>(byte));
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(text)), text) << byte;
  }
}

// glibc's converter defines every byte but the five undefined ones.
TEST(Windows1252, AgreesWithIconvOnDefinedBytes) {
  // The target encoding comes first, the source second.
  const iconv_t converter = iconv_open("UTF-8", "CP1252");
  // iconv_open reports failure as -1 cast to iconv_t, so a test for null would miss it.
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    GTEST_SKIP() << "no CP1252 converter";
  }
  for (int byte = 0; byte < 256; ++byte) {
    // iconv gives no character for these bytes and the assertion below would fail on them; the
    // table above covers them instead.
    if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D) {
      continue;
    }
    char in = static_cast<char>(byte);
    char out[8] = {};
    // iconv moves both pointers and counts down both sizes, so it works on copies made anew for
    // each byte.
    char* in_pointer = &in;
    char* out_pointer = out;
    std::size_t in_left = 1;
    std::size_t out_left = sizeof out;
    ASSERT_NE(iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left),
              static_cast<std::size_t>(-1))
        << byte;
    // The distance the output pointer moved is the length of the result, 3 for the euro sign.
    // Going by a terminator instead would turn byte 0 into an empty string.
    EXPECT_EQ(Windows1252ToUtf8(std::string(1, in)),
              std::string(out, static_cast<std::size_t>(out_pointer - out)))
        << byte;
  }
  iconv_close(converter);
}

// A pair for one direction only: several UTF-8 inputs share the result "?", so the way back is not
// tested.
struct QuestionMarkCase {
  const char* name;
  std::string utf8;
  std::string bytes;
};

class Utf8ToWindows1252Test : public ::testing::TestWithParam<QuestionMarkCase> {};

TEST_P(Utf8ToWindows1252Test, MapsWhatTheCodePageLacksToQuestionMark) {
  EXPECT_EQ(Utf8ToWindows1252(GetParam().utf8), GetParam().bytes);
}

// U+0080 is refused because byte 0x80 already stands for the euro sign, while U+0081 has a byte of
// its own. In "truncated_inside" E2 announces three bytes but "A" cannot continue the sequence, so
// E2 and 82 give one "?" each and "A" is kept.
INSTANTIATE_TEST_SUITE_P(Characters, Utf8ToWindows1252Test,
                         ::testing::Values(
                             // characters outside the code page
                             QuestionMarkCase{"cjk", "\xE6\x97\xA5", "?"},
                             QuestionMarkCase{"emoji", "\xF0\x9F\x98\x80", "?"},
                             QuestionMarkCase{"control_80_is_not_the_euro", "\xC2\x80", "?"},
                             QuestionMarkCase{"control_9f", "\xC2\x9F", "?"},
                             QuestionMarkCase{"polish_l",
                                              "a\xC5\x82"
                                              "b",
                                              "a?b"},
                             // malformed UTF-8, one "?" per byte that starts no sequence
                             QuestionMarkCase{"lone_continuation", "\x80", "?"},
                             QuestionMarkCase{"truncated", "a\xC3", "a?"},
                             QuestionMarkCase{"truncated_inside",
                                              "\xE2\x82"
                                              "A",
                                              "??A"},
                             QuestionMarkCase{"overlong_nul", "\xC0\x80", "??"},
                             QuestionMarkCase{"surrogate", "\xED\xA0\x80", "???"},
                             QuestionMarkCase{"above_unicode", "\xF4\x90\x80\x80", "????"},
                             QuestionMarkCase{"latin1_byte",
                                              "\xE4"
                                              "x",
                                              "?x"}),
                         CaseName);

}  // namespace
}  // namespace viterbi::cli
