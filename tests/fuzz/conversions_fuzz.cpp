// The windows' integer conversion (StrToInt, TryStrToInt) against a small
// reference: optional leading blanks, an optional sign, then decimal digits
// only, within the 32-bit signed range. The bytes are read as UTF-16 code
// units when the first byte is odd (any code unit, lone surrogates included),
// otherwise as UTF-8, so that full-width digits and other look-alikes occur.
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "ui/platform/conversions.h"

namespace {

std::optional<std::int64_t> Reference(const QString& text) {
  const std::u16string s = text.toStdU16String();
  std::size_t i = s.find_first_not_of(u' ');
  if (i == std::u16string::npos) {
    return std::nullopt;
  }
  const bool negative = s[i] == u'-';
  if (s[i] == u'-' || s[i] == u'+') {
    ++i;
  }
  if (i == s.size() || s.find_first_not_of(u"0123456789", i) != std::u16string::npos) {
    return std::nullopt;
  }
  i = std::min(s.find_first_not_of(u'0', i), s.size());
  if (s.size() - i > 10) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  for (; i < s.size(); ++i) {
    value = 10 * value + (s[i] - u'0');
  }
  value = negative ? -value : value;
  if (value < INT32_MIN || value > INT32_MAX) {
    return std::nullopt;
  }
  return value;
}

QString Decode(const std::uint8_t* bytes, std::size_t size) {
  if (size > 0 && bytes[0] % 2 == 1) {
    QString text;
    for (std::size_t k = 1; k + 1 < size; k += 2) {
      text.append(QChar(static_cast<char16_t>(bytes[k] | bytes[k + 1] << 8)));
    }
    return text;
  }
  return QString::fromUtf8(reinterpret_cast<const char*>(bytes + (size > 0)),
                           static_cast<qsizetype>(size - (size > 0)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const QString text = Decode(bytes, size);
  const std::optional<std::int64_t> expected = Reference(text);
  const std::optional<std::int32_t> value = viterbi::platform::TryStrToInt(text);
  if (value.has_value() != expected.has_value() || (value && *value != *expected)) {
    std::abort();
  }
  try {
    const std::int32_t thrown_or_value = viterbi::platform::StrToInt(text);
    if (!expected || thrown_or_value != *expected) {
      std::abort();
    }
  } catch (const viterbi::platform::ConvertError& error) {
    // The text exactly as given, in UTF-8 as exceptions carry it; what() ends at
    // a NUL character of the text.
    const std::string message =
        (QStringLiteral("'") + text + QStringLiteral("' ist kein gültiger Integerwert"))
            .toStdString();
    if (expected || std::strcmp(error.what(), message.c_str()) != 0) {
      std::abort();
    }
  }
  return 0;
}
