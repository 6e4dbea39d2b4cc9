#pragma once

#include <QLabel>
#include <QPoint>
#include <QString>

namespace viterbi::platform {

// A label that sizes itself to its caption (plain text; runs of spaces are
// kept, so a caption can leave gaps for fields placed over it). Labels stand
// behind the other controls of their window, as the window system draws them.
class Label : public QLabel {
  Q_OBJECT

 public:
  // Places the caption's top-left corner at `top_left` (client pixels).
  Label(QWidget* parent, QPoint top_left, const QString& caption);
  // The same with its own font instead of the window's.
  Label(QWidget* parent, QPoint top_left, const QString& caption, const QFont& font);

  // Sets the caption and sizes the label to it.
  void SetCaption(const QString& caption);
};

}  // namespace viterbi::platform
