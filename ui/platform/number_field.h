#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class QLineEdit;

namespace viterbi::platform {

// Whole-number fields of the windows refuse alike: one message box with the
// application title and the error icon of the exception display (which
// refuses the text of the older analysis windows' fields), naming the field
// and its range; afterwards the field shows the value the window is using.

// "Nr.: bitte eine ganze Zahl von 0 bis 4294967295 eingeben."
QString NumberFieldMessage(const QString& name, std::int64_t minimum, std::int64_t maximum);

// The whole number in `field` (StrToInt64's syntax: optional blanks and sign,
// digits) when it lies in minimum .. maximum. Otherwise shows
// NumberFieldMessage, puts `in_use` back into the field and returns nothing.
std::optional<std::int64_t> ReadNumberField(QLineEdit* field, const QString& name,
                                            std::int64_t minimum, std::int64_t maximum,
                                            const QString& in_use);

// The same for a decimal field (StrToFloat's syntax, "2,5" or "2.5"):
// "Eb/N0 von: bitte eine Zahl von -20 bis 40 eingeben.", with a decimal comma.
QString DecimalFieldMessage(const QString& name, double minimum, double maximum);
std::optional<double> ReadDecimalField(QLineEdit* field, const QString& name, double minimum,
                                       double maximum, const QString& in_use);

}  // namespace viterbi::platform
