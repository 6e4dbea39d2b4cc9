/*
 * Walks through the primitives of a picture and collects one line of text per broken layout rule,
 * leaving the picture unchanged. CheckLayout builds a Checker for a single run. Run tests the
 * picture size first, because the later checks measure against it, then takes boxes, lines,
 * polygons, circles, nodes and texts in turn. Their extents go through Inside, while lines, nodes
 * and texts get further tests of their own. Faults gather in that order in one list, which stays
 * empty when no test fails.
 */
#include "diagrams/layout_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "diagrams/detail/utf8.h"

namespace viterbi::diagrams {

namespace {

// Rounding of coordinates written with two decimals, and of endpoints
// computed on an outline.
constexpr double kTolerance = 0.05;

std::string Where(const Point& p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// Keeps a reference to the picture, so the picture must outlive the checker. Faults are appended
// and not cleared, so a second Run on the same object would repeat them.
class Checker {
 public:
  explicit Checker(const Picture& picture) : picture_(picture) {}

  std::vector<std::string> Run() {
    if (!std::isfinite(picture_.width) || !std::isfinite(picture_.height) ||
        picture_.width <= 0 || picture_.height <= 0) {
      faults_.push_back("picture size " + std::to_string(picture_.width) + " x " +
                        std::to_string(picture_.height) + " is not positive");
      // Without a usable width and height the range tests in Inside would mean nothing, so this
      // fault is reported alone.
      return faults_;
    }
    for (const Box& box : picture_.boxes) {
      Inside("box", {box.corner.x, box.corner.y, box.corner.x + box.width,
                     box.corner.y + box.height});
    }
    for (std::size_t i = 0; i < picture_.lines.size(); ++i) {
      CheckLine(i, picture_.lines[i]);
    }
    for (const Polygon& polygon : picture_.polygons) {
      for (const Point& p : polygon.points) {
        InsidePoint("polygon", p);
      }
    }
    for (const Circle& circle : picture_.circles) {
      Inside("circle", Bounds(circle.centre, circle.radius, circle.radius));
    }
    for (std::size_t i = 0; i < picture_.nodes.size(); ++i) {
      const Node& node = picture_.nodes[i];
      Inside("node " + std::to_string(i), Bounds(node.centre, node.half_width, node.half_height));
      // Comparing with earlier nodes only tests each pair once and no node with itself: three
      // nodes give (0, 1), (0, 2) and (1, 2).
      for (std::size_t j = 0; j < i; ++j) {
        if (Overlap(node, picture_.nodes[j])) {
          faults_.push_back("nodes " + std::to_string(j) + " and " + std::to_string(i) +
                            " overlap");
        }
      }
    }
    for (const Text& text : picture_.texts) {
      CheckText(text);
    }
    return faults_;
  }

 private:
  static Extent Bounds(const Point& centre, double half_width, double half_height) {
    return {centre.x - half_width, centre.y - half_height, centre.x + half_width,
            centre.y + half_height};
  }

  void Inside(const std::string& what, const Extent& e) {
    // Comparisons with NaN are false, so a NaN coordinate would slip through the range test below;
    // it has to be caught first.
    if (!std::isfinite(e.left) || !std::isfinite(e.top) || !std::isfinite(e.right) ||
        !std::isfinite(e.bottom)) {
      faults_.push_back(what + " has a coordinate that is not finite");
      return;
    }
    // The last two conditions catch inverted extents, such as those of a box with negative width
    // or a circle with negative radius. Equal edges pass, which InsidePoint relies on.
    if (e.left < -kTolerance || e.top < -kTolerance || e.right > picture_.width + kTolerance ||
        e.bottom > picture_.height + kTolerance || e.right < e.left || e.bottom < e.top) {
      faults_.push_back(what + " [" + std::to_string(e.left) + ", " + std::to_string(e.top) +
                        " .. " + std::to_string(e.right) + ", " + std::to_string(e.bottom) +
                        "] is not within the picture");
    }
  }

  void InsidePoint(const std::string& what, const Point& p) { Inside(what, {p.x, p.y, p.x, p.y}); }

  // Whether `p` lies on the outline of `node`.
  static bool OnOutline(const Point& p, const Node& node) {
    const double dx = p.x - node.centre.x;
    const double dy = p.y - node.centre.y;
    if (node.shape == Node::Shape::kCircle) {
      // A circle is measured by half_width alone; half_height is not looked at.
      return std::abs(std::hypot(dx, dy) - node.half_width) <= kTolerance;
    }
    const double ex = std::abs(dx) - node.half_width;
    const double ey = std::abs(dy) - node.half_height;
    // Neither distance may lie beyond the box and at least one must be about zero. With half sizes
    // 10 and 5, the offset (10, 3) gives ex = 0, ey = -2 and is on the outline; (10, 8) gives ey =
    // 3 and is not, though it lies on the extended edge.
    return ex <= kTolerance && ey <= kTolerance &&
           (std::abs(ex) <= kTolerance || std::abs(ey) <= kTolerance);
  }

  void CheckEnd(std::size_t line, const char* end, const Point& p, int node) {
    if (node < 0) {
      return;
    }
    // The cast is sound only because negative indices have returned above; -1 would otherwise
    // become a huge index.
    if (static_cast<std::size_t>(node) >= picture_.nodes.size()) {
      faults_.push_back("line " + std::to_string(line) + " names node " + std::to_string(node) +
                        " at its " + end + ", which does not exist");
      return;
    }
    if (!OnOutline(p, picture_.nodes[static_cast<std::size_t>(node)])) {
      faults_.push_back("line " + std::to_string(line) + " " + end + " " + Where(p) +
                        " is not on node " + std::to_string(node));
    }
  }

  // Testing the control points is stricter than testing the curve: one outside the picture is
  // reported even where the curve itself stays inside.
  void CheckLine(std::size_t i, const Line& line) {
    const std::string what = "line " + std::to_string(i);
    InsidePoint(what, line.from);
    InsidePoint(what, line.to);
    // A Bézier curve stays within the hull of its control points.
    if (line.curved) {
      InsidePoint(what, line.control1);
      InsidePoint(what, line.control2);
    }
    CheckEnd(i, "start", line.from, line.from_node);
    CheckEnd(i, "end", line.to, line.to_node);
  }

  // The comparisons are strict, so nodes that just touch pass: radii 10 and 10 with centres 20
  // apart do not overlap. If either node is a box, both are compared as rectangles, a circle by
  // the square around it.
  static bool Overlap(const Node& a, const Node& b) {
    if (a.shape == Node::Shape::kCircle && b.shape == Node::Shape::kCircle) {
      return std::hypot(a.centre.x - b.centre.x, a.centre.y - b.centre.y) <
             a.half_width + b.half_width;
    }
    return std::abs(a.centre.x - b.centre.x) < a.half_width + b.half_width &&
           std::abs(a.centre.y - b.centre.y) < a.half_height + b.half_height;
  }

  // The tests do not exclude each other, so one text can yield several faults.
  void CheckText(const Text& text) {
    const std::string what = "text '" + text.text + "'";
    if (text.text.empty()) {
      faults_.push_back("an empty text at " + Where(text.at));
    }
    if (!ValidText(text.text)) {
      faults_.push_back("a text at " + Where(text.at) +
                        " is not UTF-8 or holds a control character");
    }
    // Written as a negation so that a NaN size is reported too.
    if (!(text.size > 0)) {
      faults_.push_back(what + " has no size");
    }
    Inside(what, TextExtent(text));
  }

  // Valid UTF-8 of shown characters only (no control characters).
  static bool ValidText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t length = detail::ShownCharacterLength(text, i);
      if (length == 0) {
        // Length 0 marks a character that is refused; going on with it would leave i in place and
        // the loop would not end.
        return false;
      }
      i += length;
    }
    return true;
  }

  const Picture& picture_;
  std::vector<std::string> faults_;
};

}  // namespace

std::vector<std::string> CheckLayout(const Picture& picture) {
  return Checker(picture).Run();
}

}  // namespace viterbi::diagrams
