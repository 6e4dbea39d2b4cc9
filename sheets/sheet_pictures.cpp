#include "sheets/sheet_pictures.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QTextImageFormat>

#include <cmath>
#include <utility>

namespace viterbi {

namespace {

const QString kPrefix = QStringLiteral("picture:");
const QColor kInk(0, 0, 0);
const QColor kHighlight(0xc0, 0, 0);  // the SVG writer's

}  // namespace

void PaintPicture(QPainter& painter, const diagrams::Picture& picture, const QRectF& target) {
  if (picture.width <= 0 || picture.height <= 0) {
    return;
  }
  const double k = target.width() / picture.width;
  const auto at = [&](const diagrams::Point& p) {
    return QPointF(target.left() + k * p.x, target.top() + k * p.y);
  };
  const auto pen = [&](const diagrams::Stroke& stroke) {
    QPen result(stroke.emphasised ? kHighlight : kInk, k * (stroke.emphasised ? 2.2 : 1.0));
    if (stroke.dashed) {
      // Pen dashes are in widths: 5 on, 3 off, as in the SVG.
      const double width = stroke.emphasised ? 2.2 : 1.0;
      result.setDashPattern({5 / width, 3 / width});
    }
    return result;
  };
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::white);
  for (const diagrams::Node& node : picture.nodes) {
    painter.setPen(pen(node.stroke));
    const QPointF c = at(node.centre);
    if (node.shape == diagrams::Node::Shape::kCircle) {
      painter.drawEllipse(c, k * node.half_width, k * node.half_width);
    } else {
      painter.drawRect(QRectF(c.x() - k * node.half_width, c.y() - k * node.half_height,
                              2 * k * node.half_width, 2 * k * node.half_height));
    }
  }
  painter.setBrush(Qt::NoBrush);
  for (const diagrams::Line& line : picture.lines) {
    painter.setPen(pen(line.stroke));
    if (line.curved) {
      QPainterPath path(at(line.from));
      path.cubicTo(at(line.control1), at(line.control2), at(line.to));
      painter.drawPath(path);
    } else {
      painter.drawLine(at(line.from), at(line.to));
    }
  }
  painter.setPen(Qt::NoPen);
  for (const diagrams::Polygon& polygon : picture.polygons) {
    painter.setBrush(polygon.stroke.emphasised ? kHighlight : kInk);
    QPolygonF points;
    for (const diagrams::Point& p : polygon.points) {
      points << at(p);
    }
    painter.drawPolygon(points);
  }
  for (const diagrams::Circle& circle : picture.circles) {
    painter.setPen(pen(circle.stroke));
    painter.setBrush(circle.filled ? (circle.stroke.emphasised ? kHighlight : kInk)
                                   : QColor(Qt::white));
    painter.drawEllipse(at(circle.centre), k * circle.radius, k * circle.radius);
  }
  for (const bool background : {true, false}) {
    for (const diagrams::Box& box : picture.boxes) {
      if (box.background != background) {
        continue;
      }
      painter.setPen(background ? QPen(Qt::NoPen) : pen(box.stroke));
      painter.setBrush(Qt::white);
      painter.drawRect(QRectF(at(box.corner), QSizeF(k * box.width, k * box.height)));
    }
  }
  for (const diagrams::Text& text : picture.texts) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(k * text.size))));
    font.setBold(text.bold);
    painter.setFont(font);
    painter.setPen(text.emphasised ? kHighlight : kInk);
    const QString shown = QString::fromStdString(text.text);
    const double width = QFontMetricsF(font, painter.device()).horizontalAdvance(shown);
    QPointF p = at(text.at);
    if (text.anchor == diagrams::Text::Anchor::kMiddle) {
      p.rx() -= width / 2;
    } else if (text.anchor == diagrams::Text::Anchor::kEnd) {
      p.rx() -= width;
    }
    painter.drawText(p, shown);
  }
  painter.restore();
}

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
  if (const Entry* entry = Find(format)) {
    PaintPicture(*painter, entry->picture, rect);
  }
}

}  // namespace viterbi
