#pragma once

// The painter of a picture of diagrams/picture.h for QPainter (the windows,
// PNG files and the PDF sheets): it draws the
// primitives in the picture's order (nodes, lines, polygons, circles,
// backgrounds, outlined boxes, texts), in the font family the picture names,
// and computes no geometry of its own. Emphasised strokes are red and
// thicker, as in the SVG writer.
//
//   QPainter painter(&image);
//   PaintPicture(painter, circuit->picture, 4);  // 4 pixels a point

#include <QByteArray>
#include <QImage>

#include "diagrams/picture.h"

class QPainter;

namespace viterbi {

// Draws `picture` with its top left at the painter's origin, `scale` device
// pixels a point, on a white background of the picture's size.
void PaintPicture(QPainter& painter, const diagrams::Picture& picture, double scale);

// Pixels a point of a saved PNG: a K = 7 circuit is some 2600 pixels wide,
// sharp on a slide.
inline constexpr double kPngScale = 4;

// The picture as an image of ceil(width * scale) × ceil(height * scale)
// pixels.
QImage RenderPicture(const diagrams::Picture& picture, double scale);
// RenderPicture(picture, kPngScale) as a PNG file's bytes.
QByteArray PicturePng(const diagrams::Picture& picture);

}  // namespace viterbi
