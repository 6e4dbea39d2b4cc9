#pragma once

#include <QString>

#include <cstdint>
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

// The same for 64-bit integers ("12000000000"), within -2^63 .. 2^63 - 1,
// with the same message.
std::int64_t StrToInt64(const QString& text);

// A decimal number: optional leading blanks, an optional sign, digits with at
// most one decimal mark ("," or "."), at least one digit, and nothing else
// ("2,5", "-0.5", "7", ",5"). No exponent, no thousands separators. Anything
// else, or a value beyond what a double holds, throws ConvertError with
// "'<text>' ist kein gültiger Gleitkommawert".
double StrToFloat(const QString& text);

// StrToFloat and StrToInt64 of a field called `name`: the message names it,
// "Eb/N0 von: 'abc' ist kein gültiger Gleitkommawert".
double FieldToFloat(const QString& name, const QString& text);
std::int64_t FieldToInt64(const QString& name, const QString& text);

}  // namespace viterbi::platform
