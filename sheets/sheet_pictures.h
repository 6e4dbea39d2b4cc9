#pragma once

// The pictures of the exercises (exercises/exercise_pictures.h) on a PDF
// sheet: the handler that sets them as objects of the sheet's text, each
// named "picture:N" in an <img> of the HTML, drawn by picture_painter.h.

#include <QObject>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextObjectInterface>

#include <vector>

#include "diagrams/picture.h"

namespace viterbi {

class SheetPictures : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  // The <img> that stands for `picture` drawn at `size` (device pixels).
  QString Add(diagrams::Picture picture, QSizeF size);

  QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                  const QTextFormat& format) override;

 private:
  struct Entry {
    diagrams::Picture picture;
    QSizeF size;
  };
  const Entry* Find(const QTextFormat& format) const;

  std::vector<Entry> entries_;
};

}  // namespace viterbi
