#pragma once

// A picture as primitives, computed once and drawn by every painter (the SVG
// writer, the desktop, the page) without any geometry of their own.
//
// Coordinates are points (1/72 inch), the origin top left, y growing
// downwards; everything lies within 0 .. width and 0 .. height
// (layout_check.h checks it). Text is set in kFontFamily at its size; its
// width is estimated as kAdvance em per character (TextWidth), which the
// checks use too, so a painter with that font never draws a label wider than
// the layout assumed.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace viterbi::diagrams {

// DejaVu Sans Mono advances 0.602 em per character; 0.62 em leaves room.
inline constexpr const char* kFontFamily = "DejaVu Sans Mono, monospace";
inline constexpr double kAdvance = 0.62;
// A text's extent above and below its baseline, in em.
inline constexpr double kAscent = 0.95;
inline constexpr double kDescent = 0.25;

struct Point {
  double x = 0;
  double y = 0;

  friend bool operator==(const Point&, const Point&) = default;
};

// Solid or dashed; emphasised is drawn thicker and in the highlight colour
// (a path, an active tap), so that it stands out in black and white as well.
struct Stroke {
  bool dashed = false;
  bool emphasised = false;

  friend bool operator==(const Stroke&, const Stroke&) = default;
};

// A state, a delay cell or an adder: a circle (half_width the radius) or a
// box, drawn with a white inside and an outline, first of all. Lines end on
// nodes.
struct Node {
  enum class Shape { kCircle, kBox };
  Shape shape = Shape::kCircle;
  Point centre{};
  double half_width = 0;
  double half_height = 0;  // equal to half_width for a circle
  Stroke stroke{};
};

// A straight line, or a cubic Bézier curve through `control1` and `control2`
// when `curved`. `from_node` and `to_node` name the nodes (indices into
// Picture::nodes) the line starts and ends on, -1 for none. Arrowheads are
// polygons of their own.
struct Line {
  Point from{};
  Point to{};
  bool curved = false;
  Point control1{};
  Point control2{};
  Stroke stroke{};
  int from_node = -1;
  int to_node = -1;
};

// A circle that is no node: filled (a junction dot) or outlined.
struct Circle {
  Point centre{};
  double radius = 0;
  bool filled = false;
  Stroke stroke{};
};

// A box that is no node: outlined with a white inside (a cell of a table, the
// box of a path metric), or a white background without outline that keeps
// lines from running through a label.
struct Box {
  Point corner{};  // top left
  double width = 0;
  double height = 0;
  bool background = false;
  Stroke stroke{};
};

// A filled polygon: arrowheads.
struct Polygon {
  std::vector<Point> points{};
  Stroke stroke{};  // emphasised: in the highlight colour
};

// Text on one line, UTF-8, never markup. `at` is on the baseline: the start,
// the middle or the end of the text by `anchor`.
struct Text {
  enum class Anchor { kStart, kMiddle, kEnd };
  Point at{};
  std::string text{};
  Anchor anchor = Anchor::kStart;
  double size = 10;
  bool bold = false;
  bool emphasised = false;
};

// Painters draw nodes, lines, polygons, circles, backgrounds, outlined boxes,
// then texts, each in the order of its list: lines end on nodes' outlines,
// so nothing is hidden under a node, and a label's background covers the
// lines beneath it.
struct Picture {
  double width = 0;
  double height = 0;
  std::string title{};  // what the picture shows, e.g. "Kodiererschaltung"
  std::vector<Box> boxes{};
  std::vector<Line> lines{};
  std::vector<Polygon> polygons{};
  std::vector<Circle> circles{};
  std::vector<Node> nodes{};
  std::vector<Text> texts{};
};

// Characters of UTF-8 `text` (code points; a stray byte counts as one).
std::size_t CharacterCount(std::string_view text);

// The estimated width of `text` at `size`: kAdvance * size per character.
double TextWidth(std::string_view text, double size);

// The estimated extent of a text: left, top, right, bottom.
struct Extent {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};
Extent TextExtent(const Text& text);

// A text centred on `centre` (middle anchor, baseline set so that the
// estimated extent is centred vertically).
Text CentredText(Point centre, std::string text, double size);

}  // namespace viterbi::diagrams
