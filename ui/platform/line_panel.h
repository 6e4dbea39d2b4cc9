#pragma once

#include <QRect>
#include <QWidget>

namespace viterbi::platform {

// A thin borderless panel filled with the window-text colour: a line one or
// two pixels wide, used for brackets and arrow shafts.
class LinePanel : public QWidget {
  Q_OBJECT

 public:
  LinePanel(QWidget* parent, const QRect& geometry);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace viterbi::platform
