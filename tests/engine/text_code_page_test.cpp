/*
 * Pins the mapping between single bytes and Unicode code points in both directions: a round trip
 * over all 256 bytes, chosen table entries, and the '?' returned for code points that no byte maps
 * to.
 */
#include "engine/text_code.h"

#include <gtest/gtest.h>

namespace viterbi {
namespace {

TEST(Windows1252, EveryByteComesBack) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    const char32_t code_point = Windows1252CodePoint(static_cast<unsigned char>(byte));
    EXPECT_LT(code_point, 0x10000u);
    EXPECT_EQ(static_cast<unsigned char>(Windows1252Byte(code_point)), byte) << "byte " << byte;
  }
}

struct CodePointCase {
  unsigned char byte;
  char32_t code_point;
};

// 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the code point of their own value, so even bytes without
// a character survive the round trip.
TEST(Windows1252, TableEdgesAndUndefinedBytes) {
  const CodePointCase cases[] = {
      {0x00, 0x0000}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D},
      {0x8F, 0x008F}, {0x90, 0x0090}, {0x96, 0x2013}, {0x9D, 0x009D}, {0x9F, 0x0178},
      {0xA0, 0x00A0}, {0xE4, 0x00E4}, {0xFF, 0x00FF},
  };
  for (const CodePointCase& c : cases) {
    EXPECT_EQ(Windows1252CodePoint(c.byte), c.code_point) << "byte " << unsigned{c.byte};
  }
}

// U+0080 and U+009F are refused although bytes 0x80 and 0x9F exist, because those bytes stand for
// U+20AC and U+0178.
TEST(Windows1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  for (const char32_t code_point : {char32_t{0x80}, char32_t{0x9F}, char32_t{0x100},
                                    char32_t{0x03A9}, char32_t{0x4E2D}, char32_t{0x1F600}}) {
    EXPECT_EQ(Windows1252Byte(code_point), '?') << "U+" << std::hex << unsigned(code_point);
  }
}

}  // namespace
}  // namespace viterbi
