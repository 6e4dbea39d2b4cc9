#include "web/bindings/text_conversion.h"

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
  for (const char byte : bytes) {
    text.push_back(static_cast<char16_t>(Windows1252CodePoint(static_cast<unsigned char>(byte))));
  }
  return text;
}

}  // namespace viterbi::web
