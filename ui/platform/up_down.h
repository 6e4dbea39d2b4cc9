#pragma once

#include <QRect>
#include <QWidget>

class QToolButton;

namespace viterbi::platform {

class Edit;

// Up-down buttons attached to an edit field that keeps free text. The field
// shows the position; each step reads the field, moves by 1 within
// [minimum, maximum] without wrapping around, and writes the new position into
// the field (through setText, so the field's change handler runs when the text
// changes). The up and down arrow keys in the field step as well.
//
// The field accepts any typed text; the range binds only the stepping. A step
// starts from the field's integer (StrToInt's syntax, clamped to the range),
// or from the last position when the field holds no integer.
class UpDown : public QWidget {
  Q_OBJECT

 public:
  // Places the buttons at `geometry` (client pixels) and writes `position`
  // into `associate` (before any handler of the field is connected).
  UpDown(QWidget* parent, const QRect& geometry, Edit* associate, int minimum, int maximum,
         int position);

  int Position() const { return position_; }
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  Edit* Associate() const { return associate_; }

  // One step up (+1) or down (-1), as a click on a button does.
  void Step(int direction);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Edit* associate_;
  int minimum_;
  int maximum_;
  int position_;
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace viterbi::platform
