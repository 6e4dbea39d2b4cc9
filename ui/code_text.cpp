#include "ui/code_text.h"

#include <QLocale>

#include "ui/platform/ansi_text.h"

namespace viterbi {

namespace {

QString MatrixText(const QString& name, const MatrixRows& rows) {
  return name + QStringLiteral(" = (") + RowsText(rows) + QStringLiteral(")");
}

}  // namespace

QString RowText(const BitString& row) {
  return platform::FromAnsi(row);
}

QString RowsText(const MatrixRows& rows) {
  return RowText(rows.row1) + QStringLiteral(", ") + RowText(rows.row2) + QStringLiteral(", ") +
         RowText(rows.row3);
}

QString MatricesText(const CodeRows& code) {
  QString text = MatrixText(QStringLiteral("G"), code.generator);
  if (code.puncturing) {
    text += QStringLiteral("    ") + MatrixText(QStringLiteral("P"), *code.puncturing);
  }
  return text;
}

QString DistanceText(const Distance& distance) {
  return QString::fromStdString(distance.Text(QLocale().decimalPoint().at(0).toLatin1()));
}

}  // namespace viterbi
