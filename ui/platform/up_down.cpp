/*
 * Steps the whole number in a text field by two arrow buttons or by the Up and Down keys, which an
 * event filter takes from the field. Each way ends in Step, which starts from the typed number, or
 * from the last position if the text does not convert, and writes the result back. The minimum
 * must not exceed the maximum, as std::clamp requires.
 */
#include "ui/platform/up_down.h"

#include <QKeyEvent>
#include <QToolButton>

#include <algorithm>
#include <optional>

#include "ui/platform/conversions.h"
#include "ui/platform/edit.h"
#include "ui/platform/handler.h"

namespace viterbi::platform {

namespace {

QToolButton* NewArrowButton(QWidget* parent, Qt::ArrowType arrow, const QRect& geometry) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  // A click leaves the keyboard focus where it was, so typing in the field can go on.
  button->setFocusPolicy(Qt::NoFocus);
  button->setGeometry(geometry);
  return button;
}

}  // namespace

UpDown::UpDown(QWidget* parent, const QRect& geometry, Edit* associate, int minimum, int maximum,
               int position)
    : QWidget(parent),
      associate_(associate),
      minimum_(minimum),
      maximum_(maximum),
      position_(std::clamp(position, minimum, maximum)) {
  setGeometry(geometry);
  setFocusPolicy(Qt::NoFocus);
  // With an odd height the lower button gets the spare pixel: 21 is split into 10 and 11.
  const int upper_height = geometry.height() / 2;
  up_ = NewArrowButton(this, Qt::UpArrow, QRect(0, 0, geometry.width(), upper_height));
  down_ =
      NewArrowButton(this, Qt::DownArrow,
                     QRect(0, upper_height, geometry.width(), geometry.height() - upper_height));
  connect(up_, &QToolButton::clicked, this, [this] { RunHandler([this] { Step(+1); }); });
  connect(down_, &QToolButton::clicked, this, [this] { RunHandler([this] { Step(-1); }); });
  associate_->setText(QString::number(position_));
  associate_->installEventFilter(this);
}

void UpDown::Step(int direction) {
  int current = position_;
  if (const std::optional<std::int32_t> typed = TryStrToInt(associate_->text())) {
    // Clamping comes before the step: in a range of 1 to 10, a typed 50 counts as 10, so Down
    // gives 9 and Up stays at 10.
    current = std::clamp<int>(*typed, minimum_, maximum_);
  }
  position_ = std::clamp(current + direction, minimum_, maximum_);
  associate_->setText(QString::number(position_));
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == associate_ && event->type() == QEvent::KeyPress && isEnabled()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      RunHandler([this, key] { Step(key == Qt::Key_Up ? +1 : -1); });
      // Returning true stops the key here, so the field does not handle it as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace viterbi::platform
