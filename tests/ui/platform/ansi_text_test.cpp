/*
 * Checks FromAnsi and ToAnsi, the conversions between byte strings and QString, against the
 * Windows-1252 code page. One test sends all 256 byte values through both directions, and two
 * parameterized suites then pin single byte and character pairs and the replacement of characters
 * that have no byte. The case structs have stream operators so that a failing case is reported in
 * readable form.
 */
#include "ui/platform/ansi_text.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "ui_test_support.h"

namespace viterbi::platform {
namespace {

TEST(AnsiText, EveryByteRoundTrips) {
  std::string all;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int byte = 0; byte < 256; ++byte) {
    all.push_back(static_cast<char>(byte));
  }
  const QString text = FromAnsi(all);
  // One UTF-16 unit per byte is what lets index i below address the same character in text and in
  // all. A different size would shift the positions, so the test stops here.
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(ToAnsi(text), all);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(ToAnsi(text.mid(i, 1)), all.substr(i, 1)) << "byte " << i;
  }
}

struct ByteCase {
  unsigned char byte;
  char16_t character;
};

std::ostream& operator<<(std::ostream& os, const ByteCase& c) {
  // The conversion to int prints the number: 0x80 appears as "byte 128" and not as a raw
  // character.
  return os << "byte " << int{c.byte};
}

class AnsiByteTest : public ::testing::TestWithParam<ByteCase> {};

TEST_P(AnsiByteTest, DecodesAndEncodes) {
  const ByteCase& c = GetParam();
  // Count and character build a string of length one even for byte 0x00, where a C string would
  // end at once and be empty.
  const std::string bytes(1, static_cast<char>(c.byte));
  EXPECT_EQ(FromAnsi(bytes), QString(QChar(c.character)));
  EXPECT_EQ(ToAnsi(QString(QChar(c.character))), bytes);
}

INSTANTIATE_TEST_SUITE_P(Windows1252, AnsiByteTest,
                         ::testing::Values(
                             // ASCII and Latin-1
                             ByteCase{0x00, 0x0000}, ByteCase{'0', u'0'}, ByteCase{0x7F, 0x007F},
                             ByteCase{0xA0, 0x00A0}, ByteCase{0xE4, u'ä'}, ByteCase{0xDF, u'ß'},
                             ByteCase{0xFF, u'ÿ'},
                             // the Windows-1252 range
                             ByteCase{0x80, u'€'}, ByteCase{0x84, u'„'}, ByteCase{0x8A, u'Š'},
                             ByteCase{0x93, u'“'}, ByteCase{0x96, u'–'}, ByteCase{0x99, u'™'},
                             ByteCase{0x9F, u'Ÿ'},
                             // undefined bytes: same-numbered control characters
                             ByteCase{0x81, 0x0081}, ByteCase{0x8D, 0x008D}, ByteCase{0x8F, 0x008F},
                             ByteCase{0x90, 0x0090}, ByteCase{0x9D, 0x009D}),
                         [](const ::testing::TestParamInfo<ByteCase>& info) {
                           // gtest accepts only letters, digits and underscores in a test name and
                           // requires names to be unique, so 0x80 becomes byte_128 and a byte may
                           // stand in the list only once.
                           return "byte_" + std::to_string(info.param.byte);
                         });

struct UnencodableCase {
  const char* name;
  QString text;
  std::string bytes;
};

std::ostream& operator<<(std::ostream& os, const UnencodableCase& c) {
  return os << c.name;
}

class AnsiUnencodableTest : public ::testing::TestWithParam<UnencodableCase> {};

TEST_P(AnsiUnencodableTest, BecomesQuestionMark) {
  EXPECT_EQ(ToAnsi(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Windows1252, AnsiUnencodableTest,
    ::testing::Values(UnencodableCase{"greek", QStringLiteral("aΩb"), "a?b"},
                      // U+0080 is a C1 control character that 0x80 (the euro sign) does not hold
                      UnencodableCase{"c1_control", QString(QChar(0x0080)), "?"},
                      UnencodableCase{"cyrillic_word", QStringLiteral("Жук"), "???"},
                      // one character outside the Basic Multilingual Plane is one "?"
                      UnencodableCase{"surrogate_pair",
                                      QStringLiteral("1\U0001F600"
                                                     "0"),
                                      "1?0"},
                      UnencodableCase{"lone_surrogate", QString(QChar(0xD800)), "?"}),
    [](const ::testing::TestParamInfo<UnencodableCase>& info) { return info.param.name; });

}  // namespace
}  // namespace viterbi::platform
