#include "ui/platform/number_field.h"

#include <QLineEdit>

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
  MessageBox(NumberFieldMessage(name, minimum, maximum), Application::Instance().Title(),
             kMbOk | kMbIconError);
  field->setText(in_use);
  return std::nullopt;
}

}  // namespace viterbi::platform
