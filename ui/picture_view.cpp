/*
 * Displays a picture at a fixed scale and saves pictures as SVG or PNG. SetPicture stores the
 * picture and sizes the widget to it, and paintEvent draws from that stored picture; the save
 * functions work on the picture passed to them instead.
 */
#include "ui/picture_view.h"

#include <QByteArray>
#include <QDir>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <utility>

#include "diagrams/svg_writer.h"
#include "sheets/picture_painter.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/message_box.h"

namespace viterbi {

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(false);
}

void PictureView::SetPicture(diagrams::Picture picture) {
  picture_ = std::move(picture);
  // Rounded up so that a fractional size isn't cut off: a scaled width of 100.2 gets 101 pixels.
  setFixedSize(static_cast<int>(std::ceil(picture_.width * kViewScale)),
               static_cast<int>(std::ceil(picture_.height * kViewScale)));
  update();
}

void PictureView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  PaintPicture(painter, picture_, kViewScale);
}

bool SavePicture(const diagrams::Picture& picture, const QString& file_name) {
  // The ending alone picks the format, in either case: "a.SVG" gets SVG, while any other name,
  // even one without an ending, gets PNG data.
  const bool svg = file_name.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
  const QByteArray contents =
      svg ? QByteArray::fromStdString(diagrams::WriteSvg(picture)) : PicturePng(picture);
  // Empty contents count as failure before anything is written, so a file already there is not
  // replaced by an empty one.
  if (contents.isEmpty()) {
    return false;
  }
  return platform::WriteFilesWhole({{file_name, contents}}).isEmpty();
}

void SavePictureAs(QWidget* parent, const diagrams::Picture& picture,
                   const QString& suggested_name) {
  const QString file_name = platform::AskImageFileName(parent, suggested_name);
  // Without a file name there is nothing to save, and no message appears.
  if (file_name.isEmpty()) {
    return;
  }
  if (!SavePicture(picture, file_name)) {
    platform::ShowMessage(QStringLiteral("Das Bild konnte nicht gespeichert werden: ") +
                          QDir::toNativeSeparators(file_name));
  }
}

}  // namespace viterbi
