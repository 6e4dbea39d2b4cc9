#include "ui/platform/line_panel.h"

#include <QPainter>

namespace viterbi::platform {

// Uses the parent's client coordinates; the colour is looked up at each paint, so a changed
// palette shows at the next one.
LinePanel::LinePanel(QWidget* parent, const QRect& geometry) : QWidget(parent) {
  setGeometry(geometry);
}

void LinePanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::WindowText));
}

}  // namespace viterbi::platform
