/*
 * Turns typed text into 32-bit, 64-bit and floating-point numbers with a character scan of its
 * own, which fixes exactly what is accepted. The integer conversions check the range digit by
 * digit, while the floating-point one builds a cleaned copy and lets Qt convert that. A failure is
 * a ConvertError, except in TryStrToInt, which returns nothing; the field versions rethrow the
 * error with the field's name in front.
 */
#include "ui/platform/conversions.h"

#include <cmath>

namespace viterbi::platform {

std::optional<std::int32_t> TryStrToInt(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == u' ') {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  // Nothing is left to read after "", blanks alone or a lone sign.
  if (i == text.size()) {
    return std::nullopt;
  }
  // Accumulate the magnitude in 64 bits; stop as soon as it cannot fit.
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;  // |INT32_MIN|
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') {
      return std::nullopt;
    }
    magnitude = magnitude * 10 + (c - u'0');
    // Checked after each digit, so the magnitude is at most 2^31 before the next one and
    // 21474836489 after it, far within 64 bits.
    if (magnitude > kLimit) {
      return std::nullopt;
    }
  }
  // 2^31 itself is in range only with a minus: "-2147483648" passes, "2147483648" does not.
  if (!negative && magnitude == kLimit) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t StrToInt(const QString& text) {
  if (const std::optional<std::int32_t> value = TryStrToInt(text)) {
    return *value;
  }
  throw ConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text).toStdString());
}

std::int64_t StrToInt64(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == u' ') {
    ++i;
  }
  bool negative = false;
  qsizetype first = i;
  if (first < text.size() && (text[first] == u'+' || text[first] == u'-')) {
    negative = text[first] == u'-';
    ++first;
  }
  // |INT64_MIN| fits in an unsigned magnitude; stop as soon as it cannot fit.
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
  std::uint64_t magnitude = 0;
  bool valid = first < text.size();
  for (qsizetype k = first; valid && k < text.size(); ++k) {
    const char16_t c = text[k].unicode();
    // The range is tested before multiplying, as the product itself could wrap. At
    // 922337203685477580 a next digit 8 still passes and gives exactly 2^63; a 9 lowers the bound
    // to 922337203685477579 and fails.
    valid = c >= u'0' && c <= u'9' && magnitude <= (kLimit - (c - u'0')) / 10;
    if (valid) {
      magnitude = magnitude * 10 + (c - u'0');
    }
  }
  if (!valid || (!negative && magnitude == kLimit)) {
    throw ConvertError(
        QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text).toStdString());
  }
  // Negated while unsigned, because -2^63 has no positive signed counterpart to negate.
  return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

double StrToFloat(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == u' ') {
    ++i;
  }
  QString number;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    number += text[i];
    ++i;
  }
  bool digit = false;
  bool mark = false;
  bool valid = true;
  for (; valid && i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c >= u'0' && c <= u'9') {
      digit = true;
      number += QChar(c);
    } else if ((c == u',' || c == u'.') && !mark) {
      mark = true;
      number += u'.';
    } else {
      valid = false;
    }
  }
  bool converted = false;
  const double value = valid && digit ? number.toDouble(&converted) : 0.0;
  if (!converted || !std::isfinite(value)) {
    throw ConvertError(
        QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text).toStdString());
  }
  return value;
}

namespace {

template <class Convert>
auto InField(const QString& name, const QString& text, Convert convert) {
  try {
    return convert(text);
  } catch (const ConvertError& error) {
    throw ConvertError(name.toStdString() + ": " + error.what());
  }
}

}  // namespace

double FieldToFloat(const QString& name, const QString& text) {
  return InField(name, text, StrToFloat);
}

std::int64_t FieldToInt64(const QString& name, const QString& text) {
  return InField(name, text, StrToInt64);
}

}  // namespace viterbi::platform
