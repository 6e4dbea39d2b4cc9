/*
 * Turns matrices, distances and counts into the strings the windows show. Matrix rows pass through
 * RowText, so their decoding is settled in one place; numbers take their separators from the
 * default QLocale.
 */
#include "ui/code_text.h"

#include <QLocale>

#include <optional>

#include "analyses/known_codes.h"
#include "engine/notation.h"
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

// Only the first character of the locale's decimal separator is used, as a single Latin-1 char.
QString DistanceText(const Distance& distance) {
  return QString::fromStdString(distance.Text(QLocale().decimalPoint().at(0).toLatin1()));
}

QString CountText(double value) {
  const QLocale locale;
  QString text = locale.toString(value, 'f', 3);
  const QString point = locale.decimalPoint();
  // Zeros are cut only behind a decimal separator, and the loop stops there. In German 0.5 goes
  // from "0,500" to "0,5", while 12000 goes from "12.000,000" to "12.000," and then loses the
  // comma; the zeros of the thousands stay.
  if (text.contains(point)) {
    while (text.endsWith(QLatin1Char('0'))) {
      text.chop(1);
    }
    if (text.endsWith(point)) {
      text.chop(point.size());
    }
  }
  return text;
}

QString ChartTitleText(const Code& code) {
  const MatrixRows& g = code.Rows().generator;
  QString title = QStringLiteral("G = (%1, %2, %3) oktal, ")
                      .arg(QString::fromStdString(OctalFromRow(g.row1)),
                           QString::fromStdString(OctalFromRow(g.row2)),
                           QString::fromStdString(OctalFromRow(g.row3)));
  const std::optional<MatrixRows>& p = code.Rows().puncturing;
  title += p ? QStringLiteral("P = (") + RowsText(*p) + QStringLiteral(")")
             : QStringLiteral("ohne Punktierung");
  title += QStringLiteral(", R = ") + QString::fromStdString(RateText(code.Rate()));
  return title;
}

}  // namespace viterbi
