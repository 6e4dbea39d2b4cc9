#include "ui/platform/memo.h"

namespace viterbi::platform {

Memo::Memo(QWidget* parent, const QRect& geometry, const QStringList& lines)
    : QPlainTextEdit(parent) {
  setGeometry(geometry);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  for (const QString& line : lines) {
    AddLine(line);
  }
}

void Memo::Clear() {
  clear();
}

void Memo::AddLine(const QString& line) {
  appendPlainText(line);
}

QStringList Memo::Lines() const {
  if (document()->isEmpty()) {
    return {};
  }
  return toPlainText().split(u'\n');
}

}  // namespace viterbi::platform
