/*
 * Builds plain-text labels that are resized with each caption set here.
 */
#include "ui/platform/label.h"

namespace viterbi::platform {

Label::Label(QWidget* parent, QPoint top_left, const QString& caption) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  move(top_left);
  SetCaption(caption);
  lower();
}

Label::Label(QWidget* parent, QPoint top_left, const QString& caption, const QFont& font)
    : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  // The font has to be set before the caption, because SetCaption measures the text with the font
  // in force.
  setFont(font);
  move(top_left);
  SetCaption(caption);
  lower();
}

void Label::SetCaption(const QString& caption) {
  setText(caption);
  adjustSize();
}

}  // namespace viterbi::platform
