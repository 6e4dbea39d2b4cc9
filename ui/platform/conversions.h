#pragma once

#include <QString>

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>

#include "ui/platform/exceptions.h"

namespace viterbi::platform {

// Number conversions of the windows' handlers. Errors are exceptions of the
// platform (exceptions.h); a handler lets them pass and the application shows
// them in its standard exception display.

// The integer in `text`: optional leading blanks (" " only), an optional sign
// "+" or "-", then one or more decimal digits "0"-"9" and nothing else, within
// -2147483648 .. 2147483647. Anything else ("", " ", "-", "12 ", "1e3", "0x10",
// "2147483648", a full-width digit) throws ConvertError with the message
// "'<text>' ist kein gültiger Integerwert", <text> exactly as given.
std::int32_t StrToInt(const QString& text);

// The same test without an exception: the integer, or nothing.
std::optional<std::int32_t> TryStrToInt(const QString& text);

// Quotient and remainder of an integer division that truncates toward zero, as
// C++ divides (the remainder takes the sign of the dividend). A zero divisor
// throws DivisionByZero ("Division durch Null") instead of being undefined.
// The signed quotient min / -1, which does not fit, throws IntegerOverflow
// ("Integerüberlauf"); the remainder min mod -1 is 0. Works for signed and
// unsigned types alike, e.g. IntDiv<std::uint32_t>(length, period).
template <std::integral T>
T IntDiv(T dividend, T divisor);
template <std::integral T>
T IntMod(T dividend, T divisor);

// The general floating-point form: at most 15 significant digits, rounded to
// nearest, no trailing zeros, the decimal separator of the user's locale
// (QLocale(), e.g. "," for German), a separator only where a fraction remains,
// and no digit grouping. Fixed notation while the value has at most 15 digits
// before the separator and is at least 0.0001 in magnitude; otherwise
// scientific with the shortest exponent: 1E15, 1,5E-5, -2,25E20. Zero is "0";
// infinities and not-a-number are "INF", "-INF" and "NAN".
// Examples (German locale): 3.5 -> "3,5", 4.0 -> "4", 0.1 -> "0,1",
// 1.0 / 3 -> "0,333333333333333", 2.0 / 3 -> "0,666666666666667".
QString FloatToStr(double value);

// --- implementation of the templates ---

namespace detail {
[[noreturn]] void ThrowDivisionByZero();
[[noreturn]] void ThrowIntegerOverflow();

// Whether dividend / divisor overflows: only the signed minimum divided by -1.
template <std::integral T>
bool QuotientOverflows(T dividend, T divisor) {
  if constexpr (std::numeric_limits<T>::is_signed) {
    return dividend == std::numeric_limits<T>::min() && divisor == T(-1);
  } else {
    return false;
  }
}
}  // namespace detail

template <std::integral T>
T IntDiv(T dividend, T divisor) {
  if (divisor == 0) {
    detail::ThrowDivisionByZero();
  }
  if (detail::QuotientOverflows(dividend, divisor)) {
    detail::ThrowIntegerOverflow();
  }
  return static_cast<T>(dividend / divisor);
}

template <std::integral T>
T IntMod(T dividend, T divisor) {
  if (divisor == 0) {
    detail::ThrowDivisionByZero();
  }
  if (detail::QuotientOverflows(dividend, divisor)) {
    return 0;
  }
  return static_cast<T>(dividend % divisor);
}

}  // namespace viterbi::platform
