#pragma once

// A picture of diagrams/picture.h on screen, and saved as PNG or SVG.

#include <QString>
#include <QWidget>

#include "diagrams/picture.h"

class QPaintEvent;

namespace viterbi {

// The picture at kViewScale pixels a point, its own size; placed in a scroll
// area where it may be larger than the window.
class PictureView : public QWidget {
  Q_OBJECT

 public:
  explicit PictureView(QWidget* parent);

  void SetPicture(diagrams::Picture picture);
  const diagrams::Picture& Picture() const { return picture_; }

  static constexpr double kViewScale = 1.25;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  diagrams::Picture picture_;
};

// Writes `picture` to `file_name`, SVG (WriteSvg) when it ends in ".svg",
// PNG at kPngScale otherwise, whole or not at all. False when it could not
// be written.
bool SavePicture(const diagrams::Picture& picture, const QString& file_name);

// "Bild speichern ...": asks for a PNG or SVG file, offering `suggested_name`,
// and writes the picture; a failed write gets one message. Nothing happens
// when cancelled.
void SavePictureAs(QWidget* parent, const diagrams::Picture& picture,
                   const QString& suggested_name);

}  // namespace viterbi
