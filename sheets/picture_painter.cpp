/*
 * Paints a diagrams::Picture through a QPainter, turning coordinates, stroke widths and text sizes
 * from points into device pixels with one factor. PaintPicture does the drawing; RenderPicture
 * gives it a white image to draw on, and PicturePng encodes that image. Later shapes cover earlier
 * ones, so the order of the loops is part of the result. Pen and brush carry over from one loop to
 * the next, so a loop has to set or clear what it depends on.
 */
#include "sheets/picture_painter.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace viterbi {

namespace {

using diagrams::Stroke;

const QColor kInk(0, 0, 0);
const QColor kHighlight(0xc0, 0, 0);

// Widths in points, as the SVG writer draws them.
constexpr double kStrokeWidth = 1;
constexpr double kEmphasisedWidth = 2.2;

QPointF At(const diagrams::Point& p, double scale) {
  return {p.x * scale, p.y * scale};
}

QPen PenFor(const Stroke& stroke, double scale) {
  const double width = (stroke.emphasised ? kEmphasisedWidth : kStrokeWidth) * scale;
  QPen pen(stroke.emphasised ? kHighlight : kInk, width);
  // At scale 4 an emphasised stroke is 8.8 pixels wide, so the pattern becomes 20 / 8.8 and 12 /
  // 8.8 pen widths, which Qt turns back into 20 and 12 pixels.
  if (stroke.dashed) {
    // 5 on, 3 off in points; Qt counts the pattern in pen widths.
    pen.setDashPattern({5 * scale / width, 3 * scale / width});
  }
  // Qt's default square cap would lengthen a dash by half a width at both ends and shrink the
  // 3-point gap of an emphasised stroke to 0.8 points.
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

// "DejaVu Sans Mono, monospace" as families in turn.
QStringList Families() {
  QStringList families;
  // Splitting at the comma leaves a space before the second name, and the font lookup needs the
  // bare family name.
  for (const QString& family : QString::fromUtf8(diagrams::kFontFamily).split(QLatin1Char(','))) {
    families << family.trimmed();
  }
  return families;
}

}  // namespace

void PaintPicture(QPainter& painter, const diagrams::Picture& picture, double scale) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.fillRect(QRectF(0, 0, picture.width * scale, picture.height * scale), Qt::white);

  // The white fill of a node would hide line ends reaching into it if nodes came after the lines.
  for (const diagrams::Node& node : picture.nodes) {
    painter.setPen(PenFor(node.stroke, scale));
    painter.setBrush(Qt::white);
    const QPointF centre = At(node.centre, scale);
    if (node.shape == diagrams::Node::Shape::kCircle) {
      painter.drawEllipse(centre, node.half_width * scale, node.half_width * scale);
    } else {
      painter.drawRect(QRectF(centre.x() - node.half_width * scale,
                              centre.y() - node.half_height * scale, 2 * node.half_width * scale,
                              2 * node.half_height * scale));
    }
  }
  // With the nodes' white brush still set, drawPath would fill the area under a curved line.
  painter.setBrush(Qt::NoBrush);
  for (const diagrams::Line& line : picture.lines) {
    painter.setPen(PenFor(line.stroke, scale));
    if (line.curved) {
      QPainterPath path(At(line.from, scale));
      path.cubicTo(At(line.control1, scale), At(line.control2, scale), At(line.to, scale));
      painter.drawPath(path);
    } else {
      painter.drawLine(At(line.from, scale), At(line.to, scale));
    }
  }
  painter.setPen(Qt::NoPen);
  for (const diagrams::Polygon& polygon : picture.polygons) {
    QPolygonF points;
    for (const diagrams::Point& p : polygon.points) {
      points << At(p, scale);
    }
    painter.setBrush(polygon.stroke.emphasised ? kHighlight : kInk);
    painter.drawPolygon(points);
  }
  for (const diagrams::Circle& circle : picture.circles) {
    if (circle.filled) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(circle.stroke.emphasised ? kHighlight : kInk);
    } else {
      painter.setPen(PenFor(circle.stroke, scale));
      painter.setBrush(Qt::NoBrush);
    }
    painter.drawEllipse(At(circle.centre, scale), circle.radius * scale, circle.radius * scale);
  }
  // Backgrounds first, then the outlined boxes over them.
  for (const bool background : {true, false}) {
    for (const diagrams::Box& box : picture.boxes) {
      if (box.background != background) {
        continue;
      }
      if (background) {
        painter.setPen(Qt::NoPen);
      } else {
        painter.setPen(PenFor(box.stroke, scale));
      }
      painter.setBrush(Qt::white);
      painter.drawRect(QRectF(box.corner.x * scale, box.corner.y * scale, box.width * scale,
                              box.height * scale));
    }
  }

  QFont font;
  font.setFamilies(Families());
  font.setStyleHint(QFont::Monospace);
  for (const diagrams::Text& text : picture.texts) {
    // Qt takes whole pixel sizes above zero, so a tiny text is raised to 1 instead of being
    // rounded to 0.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(text.size * scale))));
    font.setBold(text.bold);
    painter.setFont(font);
    painter.setPen(text.emphasised ? kHighlight : kInk);
    const QString shown =
        QString::fromUtf8(text.text.data(), static_cast<qsizetype>(text.text.size()));
    // Measured with the rounded font on the target device, so the anchor fits the glyphs as drawn.
    const double width = QFontMetricsF(font, painter.device()).horizontalAdvance(shown);
    // drawText takes the left end of the baseline, so an anchor shifts x and leaves y alone.
    QPointF at = At(text.at, scale);
    if (text.anchor == diagrams::Text::Anchor::kMiddle) {
      at.rx() -= width / 2;
    } else if (text.anchor == diagrams::Text::Anchor::kEnd) {
      at.rx() -= width;
    }
    painter.drawText(at, shown);
  }
  painter.restore();
}

QImage RenderPicture(const diagrams::Picture& picture, double scale) {
  QImage image(static_cast<int>(std::ceil(picture.width * scale)),
               static_cast<int>(std::ceil(picture.height * scale)), QImage::Format_RGB32);
  // A new QImage holds undefined pixels, and PaintPicture fills just the exact size: of 40.8
  // pixels rounded up to 41, the last would be covered in part.
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintPicture(painter, picture, scale);
  painter.end();
  return image;
}

QByteArray PicturePng(const diagrams::Picture& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  RenderPicture(picture, kPngScale).save(&buffer, "PNG");
  return bytes;
}

}  // namespace viterbi
