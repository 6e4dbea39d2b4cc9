/*
 * Renders small hand-built pictures to an image and probes single pixels to check where ink,
 * colour and gaps fall. Probe positions are given in the picture's own coordinates and scaled to
 * pixels by the helpers, so each test reads in the same units as the shapes it places. The checks
 * pair a spot that must be inked with one that must stay blank, which catches shapes that are
 * misplaced as well as absent.
 */
#include "sheets/picture_painter.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include "diagrams/picture.h"

namespace viterbi {
namespace {

using diagrams::Box;
using diagrams::Line;
using diagrams::Node;
using diagrams::Picture;
using diagrams::Point;
using diagrams::Polygon;
using diagrams::Text;

constexpr double kScale = 3;

bool Ink(const QImage& image, Point at) {
  const QColor c =
      image.pixelColor(static_cast<int>(at.x * kScale), static_cast<int>(at.y * kScale));
  // Pure red has a lightness of about 127 of 255, so emphasised strokes count as ink too.
  return c.lightness() < 160;
}

// Any ink in the square of `half` points around `at`.
bool InkNear(const QImage& image, Point at, double half) {
  // A step of 1 / kScale is one pixel, so a thin stroke cannot slip between two samples.
  for (double y = at.y - half; y <= at.y + half; y += 1 / kScale) {
    for (double x = at.x - half; x <= at.x + half; x += 1 / kScale) {
      if (Ink(image, {x, y})) {
        return true;
      }
    }
  }
  return false;
}

bool Red(const QImage& image, Point at) {
  const QColor c =
      image.pixelColor(static_cast<int>(at.x * kScale), static_cast<int>(at.y * kScale));
  // Black fails on the red channel and white on the other two, so neither ordinary strokes nor
  // bare paper pass.
  return c.red() > 150 && c.green() < 80 && c.blue() < 80;
}

// A box node, a line through it, an emphasised line, an arrowhead, a label's
// background across the first line and a text on it.
Picture SmallPicture() {
  Picture picture{.width = 200, .height = 100};
  picture.nodes.push_back(
      Node{.shape = Node::Shape::kBox, .centre = {40, 30}, .half_width = 15, .half_height = 10});
  picture.lines.push_back(Line{.from = {10, 30}, .to = {190, 30}});
  picture.lines.push_back(Line{.from = {10, 80}, .to = {100, 80}, .stroke = {.emphasised = true}});
  picture.polygons.push_back(Polygon{.points = {{150, 60}, {170, 70}, {150, 80}}});
  // Spans x 110 to 170 and y 20 to 40, hiding the first line there but leaving it visible at x
  // 180.
  picture.boxes.push_back(Box{.corner = {110, 20}, .width = 60, .height = 20, .background = true});
  picture.texts.push_back(Text{.at = {115, 35}, .text = "WWW", .size = 12, .bold = true});
  return picture;
}

TEST(PicturePainterTest, DrawsThePrimitivesWhereTheyAre) {
  const Picture picture = SmallPicture();
  const QImage image = RenderPicture(picture, kScale);
  ASSERT_EQ(image.size(), QSize(600, 300));

  EXPECT_TRUE(InkNear(image, {25, 25}, 1)) << "the node's outline";
  EXPECT_TRUE(InkNear(image, {40, 30}, 1)) << "the line over the node, drawn after it";
  EXPECT_TRUE(InkNear(image, {80, 30}, 1)) << "the line";
  EXPECT_TRUE(Red(image, {50, 80})) << "the emphasised line in the highlight colour";
  // Five points from the nearest edge, so an outline without a filling would fail here.
  EXPECT_TRUE(Ink(image, {155, 70})) << "inside the arrowhead";
  EXPECT_TRUE(InkNear(image, {125, 30}, 4)) << "the text";
  // The label's background covers the line under it where there is no text.
  EXPECT_FALSE(InkNear(image, {160, 30}, 0.5)) << "the line under the background";
  EXPECT_TRUE(InkNear(image, {180, 30}, 0.5)) << "the line beyond the background";
  // Nothing elsewhere.
  EXPECT_FALSE(InkNear(image, {100, 55}, 5));
  // The node's top edge is at y = 20; the probe reaches down only to about 16.
  EXPECT_FALSE(InkNear(image, {40, 30 - 15}, 1)) << "above the node";
}

TEST(PicturePainterTest, DashedLinesHaveGaps) {
  Picture picture{.width = 100, .height = 20};
  picture.lines.push_back(Line{.from = {0, 10}, .to = {100, 10}, .stroke = {.dashed = true}});
  const QImage image = RenderPicture(picture, kScale);
  int ink = 0;
  int gaps = 0;
  for (double x = 1; x < 99; x += 0.5) {
    (Ink(image, {x, 10}) ? ink : gaps) += 1;
  }
  // Of the 196 samples about 122 should be ink and 73 gaps; the loose bounds tolerate dash phase
  // and soft edges, while a solid line gives no gaps.
  EXPECT_GT(ink, 50);  // 5 of 8 points drawn
  EXPECT_GT(gaps, 25);
}

TEST(PicturePainterTest, MiddleAndEndAnchorsPlaceTheText) {
  Picture picture{.width = 200, .height = 40};
  picture.texts.push_back(
      Text{.at = {100, 25}, .text = "MMMM", .anchor = Text::Anchor::kMiddle, .size = 12});
  picture.texts.push_back(
      Text{.at = {195, 25}, .text = "M", .anchor = Text::Anchor::kEnd, .size = 12});
  const QImage image = RenderPicture(picture, kScale);
  // Text starting at x = 100 would leave 90 blank, and text ending there would leave 110 blank, so
  // the two probes together pin the middle anchor.
  EXPECT_TRUE(InkNear(image, {90, 20}, 2));
  EXPECT_TRUE(InkNear(image, {110, 20}, 2));
  EXPECT_FALSE(InkNear(image, {70, 20}, 2)) << "left of the middle-anchored text";
  EXPECT_TRUE(InkNear(image, {190, 20}, 2));
  EXPECT_FALSE(InkNear(image, {150, 20}, 2));
}

}  // namespace
}  // namespace viterbi
