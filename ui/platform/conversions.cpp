#include "ui/platform/conversions.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace viterbi::platform {

namespace {

constexpr int kGeneralPrecision = 15;

}  // namespace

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

QString FloatToStr(double value) {
  if (std::isnan(value)) {
    return QStringLiteral("NAN");
  }
  if (std::isinf(value)) {
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  }
  if (value == 0) {
    return QStringLiteral("0");
  }
  // d.dddddddddddddde±x: 15 significant digits, correctly rounded.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*e", kGeneralPrecision - 1, value);
  const char* p = buffer;
  const bool negative = *p == '-';
  if (negative) {
    ++p;
  }
  QString digits;
  for (; *p != 'e'; ++p) {
    if (*p != '.') {
      digits.append(QLatin1Char(*p));
    }
  }
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == u'0') {
    digits.chop(1);
  }

  const QString separator = QLocale().decimalPoint();
  const int integer_digits = exponent + 1;
  QString text = negative ? QStringLiteral("-") : QString();
  if (integer_digits > kGeneralPrecision || integer_digits < -3) {
    text += digits.front();
    if (digits.size() > 1) {
      text += separator + digits.mid(1);
    }
    text += QStringLiteral("E%1").arg(exponent);
  } else if (integer_digits <= 0) {
    text += QStringLiteral("0") + separator + QString(-integer_digits, u'0') + digits;
  } else if (digits.size() <= integer_digits) {
    text += digits + QString(integer_digits - digits.size(), u'0');
  } else {
    text += digits.left(integer_digits) + separator + digits.mid(integer_digits);
  }
  return text;
}

namespace detail {

void ThrowDivisionByZero() {
  throw DivisionByZero("Division durch Null");
}

void ThrowIntegerOverflow() {
  throw IntegerOverflow("Integerüberlauf");
}

}  // namespace detail

}  // namespace viterbi::platform
