/*
 * Appends primitives to the lists of a Picture, in the layout's own coordinates, and at the end
 * moves the whole picture onto its page. The helpers only add, so a layout may call them in the
 * order it likes. Fit reads every list to find the extent and then shifts every primitive by the
 * same amount, so it belongs after all that is placed in layout coordinates. What is added after
 * Fit has to be given in page coordinates.
 */
#include "diagrams/detail/drawing.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace viterbi::diagrams::detail {

// The unit vector (ux, uy) gives the base behind the tip, and its perpendicular gives the two back
// corners. From (0, 0) to the tip (10, 0) the base is (3, 0) and the corners are (3, 3) and (3,
// -3).
void AddArrowhead(Picture& picture, Point from, Point tip, Stroke stroke) {
  const double dx = tip.x - from.x;
  const double dy = tip.y - from.y;
  const double length = std::hypot(dx, dy);
  // Two equal points give no direction, and the division below would yield NaN coordinates.
  if (length == 0) {
    return;
  }
  const double ux = dx / length;
  const double uy = dy / length;
  const Point base{tip.x - kArrowLength * ux, tip.y - kArrowLength * uy};
  picture.polygons.push_back(Polygon{
      .points = {tip,
                 {base.x - kArrowHalfWidth * uy, base.y + kArrowHalfWidth * ux},
                 {base.x + kArrowHalfWidth * uy, base.y - kArrowHalfWidth * ux}},
      .stroke = stroke});
}

// A target on the centre itself gives no ray; the rightmost point of the outline stands in. A
// circle takes half_width as its radius and ignores half_height.
Point OnOutline(const Node& node, Point towards) {
  const double dx = towards.x - node.centre.x;
  const double dy = towards.y - node.centre.y;
  const double length = std::hypot(dx, dy);
  if (length == 0) {
    return {node.centre.x + node.half_width, node.centre.y};
  }
  if (node.shape == Node::Shape::kCircle) {
    return {node.centre.x + node.half_width * dx / length,
            node.centre.y + node.half_width * dy / length};
  }
  // Each scale is what the ray needs to reach the vertical or the horizontal sides, and the
  // smaller one is met first. With half sizes 16 and 12 and a direction of (32, 12), sx = 0.5 and
  // sy = 1, so the point lies (16, 6) from the centre. A zero component never reaches its sides,
  // hence the infinity.
  const double sx = dx == 0 ? INFINITY : node.half_width / std::abs(dx);
  const double sy = dy == 0 ? INFINITY : node.half_height / std::abs(dy);
  const double s = std::min(sx, sy);
  return {node.centre.x + s * dx, node.centre.y + s * dy};
}

// Lines name their end nodes by this index, so nodes must not be removed or reordered later.
int AddNode(Picture& picture, const Node& node) {
  picture.nodes.push_back(node);
  return static_cast<int>(picture.nodes.size()) - 1;
}

// The box is measured from the finished text and is wider by kPad on the left and right only.
void AddLabel(Picture& picture, Point centre, std::string text, double size, bool emphasised) {
  Text label = CentredText(centre, std::move(text), size);
  label.emphasised = emphasised;
  const Extent e = TextExtent(label);
  constexpr double kPad = 1;
  picture.boxes.push_back(Box{.corner = {e.left - kPad, e.top},
                              .width = e.right - e.left + 2 * kPad,
                              .height = e.bottom - e.top,
                              .background = true});
  picture.texts.push_back(std::move(label));
}

}  // namespace viterbi::diagrams::detail

namespace viterbi::diagrams::detail {

namespace {

// Starts inside out, so that the first Add sets all four sides; left > right means that nothing
// was added.
struct Bounds {
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;

  void Add(Point p) { Add(p.x, p.y, p.x, p.y); }
  void Add(double l, double t, double r, double b) {
    left = std::min(left, l);
    top = std::min(top, t);
    right = std::max(right, r);
    bottom = std::max(bottom, b);
  }
};

void Move(Point& p, double dx, double dy) {
  p.x += dx;
  p.y += dy;
}

}  // namespace

void Fit(Picture& picture, double margin, double top) {
  Bounds bounds;
  for (const Box& box : picture.boxes) {
    bounds.Add(box.corner.x, box.corner.y, box.corner.x + box.width, box.corner.y + box.height);
  }
  for (const Line& line : picture.lines) {
    bounds.Add(line.from);
    bounds.Add(line.to);
    // A curve stays within the hull of its end and control points. On a straight line the control
    // points are not drawn and must not widen the bounds.
    if (line.curved) {
      bounds.Add(line.control1);
      bounds.Add(line.control2);
    }
  }
  for (const Polygon& polygon : picture.polygons) {
    for (const Point& p : polygon.points) {
      bounds.Add(p);
    }
  }
  for (const Circle& c : picture.circles) {
    bounds.Add(c.centre.x - c.radius, c.centre.y - c.radius, c.centre.x + c.radius,
               c.centre.y + c.radius);
  }
  for (const Node& n : picture.nodes) {
    bounds.Add(n.centre.x - n.half_width, n.centre.y - n.half_height, n.centre.x + n.half_width,
               n.centre.y + n.half_height);
  }
  for (const Text& t : picture.texts) {
    const Extent e = TextExtent(t);
    bounds.Add(e.left, e.top, e.right, e.bottom);
  }
  // An empty picture still has infinite bounds, which would make the size infinite; with zeros it
  // becomes just the margins and `top`.
  if (!(bounds.left <= bounds.right)) {
    bounds = Bounds{0, 0, 0, 0};
  }
  // With margin 16, top 24 and bounds starting at (-5, -10), everything moves by (21, 50) and then
  // starts at (16, 40).
  const double dx = margin - bounds.left;
  const double dy = margin + top - bounds.top;
  for (Box& box : picture.boxes) {
    Move(box.corner, dx, dy);
  }
  for (Line& line : picture.lines) {
    Move(line.from, dx, dy);
    Move(line.to, dx, dy);
    Move(line.control1, dx, dy);
    Move(line.control2, dx, dy);
  }
  for (Polygon& polygon : picture.polygons) {
    for (Point& p : polygon.points) {
      Move(p, dx, dy);
    }
  }
  for (Circle& c : picture.circles) {
    Move(c.centre, dx, dy);
  }
  for (Node& n : picture.nodes) {
    Move(n.centre, dx, dy);
  }
  for (Text& t : picture.texts) {
    Move(t.at, dx, dy);
  }
  picture.width = bounds.right - bounds.left + 2 * margin;
  picture.height = bounds.bottom - bounds.top + 2 * margin + top;
}

void AddBitLegend(Picture& picture, double left, double y, double size) {
  for (unsigned u = 0; u <= 1; ++u) {
    const double x = left + 120 * u;
    picture.lines.push_back(Line{.from = {x, y}, .to = {x + 30, y}, .stroke = {.dashed = u == 0}});
    picture.texts.push_back(
        Text{.at = {x + 36, y + 0.35 * size}, .text = "u = " + std::to_string(u), .size = size});
  }
}

}  // namespace viterbi::diagrams::detail
