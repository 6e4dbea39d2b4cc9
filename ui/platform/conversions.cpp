#include "ui/platform/conversions.h"

#include <QLocale>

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
    if (magnitude > kLimit) {
      return std::nullopt;
    }
  }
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

QString DistanceText(const Distance& distance) {
  return QString::fromStdString(distance.Text(QLocale().decimalPoint().at(0).toLatin1()));
}

}  // namespace viterbi::platform
