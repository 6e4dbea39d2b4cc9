/*
 * Converts between bytes and code points, using one table for 0x80-0x9F in both directions and the
 * plain value elsewhere, and builds UTF-8 from the resulting code points.
 */
#include "engine/windows1252.h"

#include <array>
#include <cstddef>

namespace viterbi {

namespace {

// Code points of the bytes 0x80-0x9F; the undefined bytes keep their own value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

char32_t Windows1252CodePoint(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t{byte};
}

char Windows1252Byte(char32_t code_point) {
  // U+0080 to U+009F must go through the table, which holds just five of them: U+0081 is found
  // there, while U+0080 ends as "?".
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
    return static_cast<char>(code_point);
  }
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == code_point) {
      return static_cast<char>(0x80 + i);
    }
  }
  return '?';
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  // A lower bound only, since one byte of text becomes one to three bytes of UTF-8.
  out.reserve(text.size());
  for (const char byte : text) {
    const char32_t c = Windows1252CodePoint(static_cast<unsigned char>(byte));
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      // Two bytes: 0xE9 becomes C3 A9.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      // Every code point of the table lies below U+10000.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      // The middle six bits: U+20AC becomes E2 82 AC.
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace viterbi
