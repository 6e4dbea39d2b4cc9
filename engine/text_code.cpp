/*
 * Converts texts to groups of five bit characters and back, and maps the bytes of those texts to
 * Unicode and UTF-8. The two halves share no state; the UTF-8 conversion takes its code points
 * from the code page lookup.
 */
#include "engine/text_code.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace viterbi {

BitString TextToBits(BitString text) {
  BitString bits;
  bits.reserve(5 * text.size());
  for (const char c : text) {
    if (c == ' ') {
      bits += "11011";
      continue;
    }
    // The cast fixes the sign whatever the platform's char is. Byte 0xE4 reads as -28, so v = -92,
    // v >> 4 = -6 and the group is *0100; "Q" gives v = 17 and 10001.
    const int v = static_cast<signed char>(c) - 64;
    // v >> 4 rounds toward minus infinity (C++20 defines the arithmetic shift).
    bits.push_back(static_cast<char>('0' + (v >> 4)));
    for (int k = 3; k >= 0; --k) {
      bits.push_back(((v >> k) & 1) ? '1' : '0');
    }
  }
  return bits;
}

BitString BitsToText(BitString bits) {
  BitString text;
  text.reserve(bits.size() / 5);
  // Written as a sum because size() - 5 would wrap for inputs shorter than five.
  for (std::size_t i = 0; i + 5 <= bits.size(); i += 5) {
    const char* g = &bits[i];
    // The narrowing to 8 bits undoes the signed reading: *0100 gives 64 - 96 + 4 = -28, which is
    // byte 0xE4 again.
    const auto x = static_cast<std::uint8_t>(64 + 16 * (g[0] - '0') + 8 * (g[1] - '0') +
                                             4 * (g[2] - '0') + 2 * (g[3] - '0') + (g[4] - '0'));
    text.push_back(x == '[' ? ' ' : static_cast<char>(x));
  }
  return text;
}

std::size_t FirstCharacterWithoutCode(const BitString& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // "[" passes this check although its group 11011 decodes to a space.
    if (c != ' ' && (c < '@' || c > '_')) {
      return i;
    }
  }
  return BitString::npos;
}

// The code page.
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

// The undefined bytes are found through their own table entries. U+0080 is not in the table and
// gives "?", which a caller cannot tell from a real question mark.
char Windows1252Byte(char32_t code_point) {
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

// Bytes grow to at most three: 0xE4 becomes C3 A4, and 0x80 (U+20AC) becomes E2 82 AC.
std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char byte : text) {
    const char32_t c = Windows1252CodePoint(static_cast<unsigned char>(byte));
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      // Every code point of the table lies below U+10000.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace viterbi
