/*
 * Converts character by character through the lookups of engine/text_code.h; neither direction
 * reports an error.
 */
#include "ui/platform/ansi_text.h"

#include <cstddef>

#include "engine/text_code.h"

namespace viterbi::platform {

QString FromAnsi(const std::string& bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (const char c : bytes) {
    // Where char is signed, byte 0xE4 would arrive as -28; the cast makes it 228.
    const auto byte = static_cast<unsigned char>(c);
    text.append(QChar(static_cast<char16_t>(Windows1252CodePoint(byte))));
  }
  return text;
}

std::string ToAnsi(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A surrogate pair is two QChars but one character, so skipping its second half yields one "?"
    // and not two.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;  // one character outside the Basic Multilingual Plane
      bytes.push_back('?');
    } else {
      bytes.push_back(Windows1252Byte(c.unicode()));
    }
  }
  return bytes;
}

}  // namespace viterbi::platform
