#include "ui/code_text.h"

#include <QLocale>

namespace viterbi {

QString DistanceText(const Distance& distance) {
  return QString::fromStdString(distance.Text(QLocale().decimalPoint().at(0).toLatin1()));
}

}  // namespace viterbi
