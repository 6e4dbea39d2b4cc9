/*
 * A line edit that converts between Qt's text and the engine's 8-bit strings.
 */
#include "ui/platform/edit.h"

#include <limits>

#include "ui/platform/ansi_text.h"

namespace viterbi::platform {

Edit::Edit(QWidget* parent, const QRect& geometry, const QString& text) : QLineEdit(parent) {
  // Must come before setText, which would otherwise cut the text at QLineEdit's default of 32767
  // characters.
  setMaxLength(std::numeric_limits<int>::max());
  setGeometry(geometry);
  setText(text);
  setCursorPosition(0);
}

std::string Edit::Text() const {
  return ToAnsi(text());
}

void Edit::SetText(const std::string& text) {
  setText(FromAnsi(text));
  setCursorPosition(0);
}

}  // namespace viterbi::platform
