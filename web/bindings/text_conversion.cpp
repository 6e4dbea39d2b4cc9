/*
 * Maps each UTF-16 unit to one Windows-1252 byte and back, and describes a typed character for
 * messages. Callers rely on the equal lengths to use an index found in the bytes on the typed
 * text.
 */
#include "web/bindings/text_conversion.h"

#include <cstdio>

#include "engine/text_code.h"

namespace viterbi::web {

BitString FromPage(const std::u16string& text) {
  BitString bytes;
  bytes.reserve(text.size());
  for (const char16_t unit : text) {
    // A surrogate half belongs to a character beyond U+FFFF: not in the code page.
    bytes.push_back(unit >= 0xD800 && unit <= 0xDFFF ? '?' : Windows1252Byte(unit));
  }
  return bytes;
}

std::u16string ToPage(const BitString& bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  // Plain char may be signed, so a byte such as 0xE4 must pass through unsigned char or it would
  // become a negative number.
  for (const char byte : bytes) {
    text.push_back(static_cast<char16_t>(Windows1252CodePoint(static_cast<unsigned char>(byte))));
  }
  return text;
}

namespace {

std::string CodePointText(char32_t code_point) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code_point));
  return text;
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::string DescribePageCharacter(const std::u16string& text, std::size_t position) {
  // `position` must be less than text.size().
  const char16_t unit = text[position];
  // An unpaired half falls through to the last test and is named by its own value.
  if (IsHighSurrogate(unit) && position + 1 < text.size() && IsLowSurrogate(text[position + 1])) {
    // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    const char32_t code_point =
        0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[position + 1] - 0xDC00);
    return "das Zeichen " + CodePointText(code_point);
  }
  if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0)) {
    return "das Steuerzeichen " + CodePointText(unit);
  }
  const char byte = FromPage(std::u16string(1, unit))[0];
  // A unit the code page lacks comes back as "?" and differs from what was typed; a typed "?"
  // comes back equal and is quoted.
  if (Windows1252CodePoint(static_cast<unsigned char>(byte)) != unit) {
    return "das Zeichen " + CodePointText(unit);
  }
  return "das Zeichen '" + Windows1252ToUtf8(std::string(1, byte)) + "'";
}

}  // namespace viterbi::web
