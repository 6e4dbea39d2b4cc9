#include "sheets/sheet_pictures.h"

#include <QPainter>
#include <QTextImageFormat>

#include <cmath>
#include <utility>

#include "sheets/picture_painter.h"

namespace viterbi {

namespace {

const QString kPrefix = QStringLiteral("picture:");

}  // namespace

QString SheetPictures::Add(diagrams::Picture picture, QSizeF size) {
  entries_.push_back({std::move(picture), size});
  return QStringLiteral("<img src=\"%1%2\" width=\"%3\" height=\"%4\">")
      .arg(kPrefix)
      .arg(entries_.size() - 1)
      .arg(std::floor(size.width()))
      .arg(std::floor(size.height()));
}

const SheetPictures::Entry* SheetPictures::Find(const QTextFormat& format) const {
  const QString name = format.toImageFormat().name();
  if (!name.startsWith(kPrefix)) {
    return nullptr;
  }
  bool ok = false;
  const qsizetype index = name.mid(kPrefix.size()).toLongLong(&ok);
  return ok && index >= 0 && static_cast<std::size_t>(index) < entries_.size()
             ? &entries_[static_cast<std::size_t>(index)]
             : nullptr;
}

QSizeF SheetPictures::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
  const Entry* entry = Find(format);
  return entry != nullptr ? entry->size : QSizeF();
}

void SheetPictures::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                               const QTextFormat& format) {
  // The document draws every line of a block that meets the page, and a
  // picture moved to the next page still belongs to a block of this one: it
  // starts (up to rounding) where this page ends.
  if (painter->hasClipping() && painter->clipBoundingRect().intersected(rect).height() < 1) {
    return;
  }
  const Entry* entry = Find(format);
  if (entry == nullptr || entry->picture.width <= 0) {
    return;
  }
  painter->save();
  painter->translate(rect.topLeft());
  PaintPicture(*painter, entry->picture, rect.width() / entry->picture.width);
  painter->restore();
}

}  // namespace viterbi
