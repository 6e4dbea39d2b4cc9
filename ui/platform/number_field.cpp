/*
 * Accepts the number typed into a line edit only when it parses and lies within an inclusive
 * range. Both readers turn a ConvertError into an empty optional, so unreadable text and an
 * out-of-range number end alike: Refuse shows the message, restores the text in use, and the
 * caller gets nullopt.
 */
#include "ui/platform/number_field.h"

#include <QLineEdit>
#include <QLocale>

#include "ui/platform/application.h"
#include "ui/platform/conversions.h"
#include "ui/platform/message_box.h"

namespace viterbi::platform {

QString NumberFieldMessage(const QString& name, std::int64_t minimum, std::int64_t maximum) {
  return QStringLiteral("%1: bitte eine ganze Zahl von %2 bis %3 eingeben.")
      .arg(name)
      .arg(minimum)
      .arg(maximum);
}

namespace {

void Refuse(QLineEdit* field, const QString& message, const QString& in_use) {
  // The box is modal, so the rejected text stays visible behind it until the user closes it.
  MessageBox(message, Application::Instance().Title(), kMbOk | kMbIconError);
  field->setText(in_use);
}

}  // namespace

std::optional<std::int64_t> ReadNumberField(QLineEdit* field, const QString& name,
                                            std::int64_t minimum, std::int64_t maximum,
                                            const QString& in_use) {
  std::optional<std::int64_t> number;
  try {
    number = StrToInt64(field->text());
  } catch (const ConvertError&) {
    number.reset();
  }
  if (number && *number >= minimum && *number <= maximum) {
    return number;
  }
  Refuse(field, NumberFieldMessage(name, minimum, maximum), in_use);
  return std::nullopt;
}

QString DecimalFieldMessage(const QString& name, double minimum, double maximum) {
  // A fixed German locale keeps the comma whatever the system's settings: 2.5 becomes "2,5", while
  // 'g' leaves -20 without decimals.
  const QLocale german(QLocale::German, QLocale::Germany);
  return QStringLiteral("%1: bitte eine Zahl von %2 bis %3 eingeben.")
      .arg(name, german.toString(minimum, 'g', 12), german.toString(maximum, 'g', 12));
}

std::optional<double> ReadDecimalField(QLineEdit* field, const QString& name, double minimum,
                                       double maximum, const QString& in_use) {
  std::optional<double> number;
  try {
    number = StrToFloat(field->text());
  } catch (const ConvertError&) {
    number.reset();
  }
  // A NaN fails both comparisons, so it would be refused too.
  if (number && *number >= minimum && *number <= maximum) {
    return number;
  }
  Refuse(field, DecimalFieldMessage(name, minimum, maximum), in_use);
  return std::nullopt;
}

}  // namespace viterbi::platform
