/*
 * Lays out the state diagram of a code as picture primitives. StateDiagram refuses unsuitable
 * input first, then marks the states and edges the information visits, places the nodes from
 * Places, and draws the transitions with their labels before the state names, legend and title.
 * The order matters: edges read the finished nodes, FreePlace steers each label around nodes and
 * the labels already placed, and the recorded line and label indices depend on what has been
 * appended so far. State numbers serve as node indices throughout.
 */
#include "diagrams/state_diagram.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "diagrams/detail/drawing.h"
#include "engine/notation.h"
#include "engine/trellis_table.h"

namespace viterbi::diagrams {

namespace {

constexpr double kMargin = 16;
constexpr double kStateFont = 11;
constexpr double kLabelFont = 9;
constexpr double kTitleFont = 12;
constexpr double kLoopReach = 56;

// Where the states sit, in points before fitting.
std::vector<Point> Places(unsigned m) {
  // The result is indexed by state number, not by position in the drawing. The default branch is
  // made for m = 4 only: kOrder has 16 entries, so a larger m must be refused before this is
  // called.
  const std::size_t states = std::size_t{1} << m;
  switch (m) {
    case 1:
      return {{0, 0}, {150, 0}};
    case 2:  // 00 left, 10 top, 01 bottom, 11 right
      return {{0, 100}, {140, 200}, {140, 0}, {280, 100}};
    case 3: {
      // The outer ring 000 100 110 111 011 001, 010 and 101 inside.
      std::vector<Point> p(states);
      constexpr double x = 150, y = 180;
      p[0b000] = {0, 0.5 * y};
      p[0b100] = {x, 0};
      p[0b110] = {2 * x, 0};
      p[0b111] = {3 * x, 0.5 * y};
      p[0b011] = {2 * x, y};
      p[0b001] = {x, y};
      p[0b010] = {1.25 * x, 0.5 * y};
      p[0b101] = {1.75 * x, 0.5 * y};
      return p;
    }
    default: {
      // On a circle, in an order that keeps most transitions short (the
      // smallest sum of squared distances along the circle found), 0000 on
      // the left.
      constexpr std::uint32_t kOrder[16] = {0b0000, 0b1100, 0b0011, 0b0110, 0b1110, 0b0111,
                                            0b1111, 0b1101, 0b1011, 0b1010, 0b0101, 0b0100,
                                            0b0010, 0b1001, 0b1000, 0b0001};
      std::vector<Point> p(states);
      const double radius = 260;
      for (std::size_t i = 0; i < states; ++i) {
        // Starts at the left and, as y grows downwards, goes over the top: i = 0 gives (-260, 0)
        // and i = 4 gives (0, -260), the place of state 1110.
        const double angle = std::numbers::pi + 2 * std::numbers::pi * static_cast<double>(i) /
                                                    static_cast<double>(states);
        p[kOrder[i]] = {radius * std::cos(angle), radius * std::sin(angle)};
      }
      return p;
    }
  }
}

// The point at parameter t of a cubic curve, t = 0 being its start and t = 1 its end; the four
// weights add up to 1. Both control points must be set.
Point Bezier(const Line& l, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * l.from.x + b * l.control1.x + c * l.control2.x + d * l.to.x,
          a * l.from.y + b * l.control1.y + c * l.control2.y + d * l.to.y};
}

bool Overlap(const Extent& a, const Extent& b) {
  // Strict comparisons let extents that only touch count as free.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The first of `places` where a label `text` overlaps neither a label placed
// so far nor a node; the first place when there is none.
Point FreePlace(const Picture& picture, const std::vector<Point>& places, const std::string& text,
                const std::vector<Extent>& placed) {
  for (const Point& place : places) {
    // Measured with the font size the label is later drawn in; the two must stay the same for the
    // test to hold.
    const Extent e = TextExtent(CentredText(place, text, kLabelFont));
    bool free = true;
    for (const Extent& other : placed) {
      free = free && !Overlap(e, other);
    }
    for (const Node& n : picture.nodes) {
      free = free && !Overlap(e, {n.centre.x - n.half_width, n.centre.y - n.half_height,
                                  n.centre.x + n.half_width, n.centre.y + n.half_height});
    }
    if (free) {
      return place;
    }
  }
  // Every caller has to pass at least one place. A crowded label is still drawn, at its preferred
  // place, rather than dropped.
  return places.front();
}

}  // namespace

Checked<StateDiagramLayout> StateDiagram(const Code& code,
                                         const std::optional<BitString>& information) {
  if (const auto c = FirstNonBinaryCharacter(CodeRows{code.Generator()})) {
    return Checked<StateDiagramLayout>::Refused(
        Refusal{.reason = RefusalReason::kNonBinaryCharacter, .character = *c});
  }
  const unsigned m = code.Memory();
  // This limit also protects Places, whose table of positions ends at 16 states.
  if (m > kMaxDiagramMemory) {
    return Checked<StateDiagramLayout>::Refused(
        "Das Zustandsdiagramm wird bis m = " + std::to_string(kMaxDiagramMemory) + " (" +
        std::to_string(std::size_t{1} << kMaxDiagramMemory) +
        " Zustände) gezeichnet; dieser Code hat m = " + std::to_string(m) + ".");
  }
  // The path loop below takes whatever is not '1' as 0, so other characters must be turned away
  // here.
  if (information && FirstNonBinary(*information)) {
    return Checked<StateDiagramLayout>::Refused(
        Refusal{.reason = RefusalReason::kInformationCharacters});
  }
  if (information && information->size() > kMaxDiagramInformation) {
    return Checked<StateDiagramLayout>::Refused(
        "Die Informationsfolge ist zu lang für den Pfad im Zustandsdiagramm: höchstens " +
        std::to_string(kMaxDiagramInformation) + " Bits, sie hat " +
        std::to_string(information->size()) + ".");
  }

  const std::size_t states = code.States();
  const TrellisTable& table = code.Table();
  // Shifts the register: the new bit enters at the top and the oldest falls out at the bottom. For
  // m = 3, state 110 with u = 1 goes to 111, and 101 with u = 0 to 010.
  const auto next = [m](std::uint32_t from, unsigned u) {
    return static_cast<std::uint32_t>((u << (m - 1)) | (from >> 1));
  };

  // The path of the information and its tail.
  std::vector<bool> edge_on_path(2 * states, false);
  std::vector<bool> state_on_path(states, false);
  if (information) {
    std::uint32_t s = 0;
    state_on_path[0] = true;
    // The m extra rounds feed zeros, which push every information bit out, so the path ends in
    // state 0. For m = 2 and information "1" it runs 00, 10, 01, 00.
    for (std::size_t i = 0; i < information->size() + m; ++i) {
      const unsigned u = i < information->size() && (*information)[i] == '1' ? 1 : 0;
      // Edges are numbered 2 * state + bit, the same order in which transitions are listed below.
      // The edge must be marked before s moves on.
      edge_on_path[2 * s + u] = true;
      s = next(s, u);
      state_on_path[s] = true;
    }
  }

  StateDiagramLayout layout;
  Picture& picture = layout.picture;
  const std::vector<Point> places = Places(m);
  Point middle{0, 0};
  // The mean of all places, from which self-loops point away.
  for (const Point& p : places) {
    middle.x += p.x / static_cast<double>(states);
    middle.y += p.y / static_cast<double>(states);
  }
  // Large enough for a label of m digits plus 6 points around it, but at least 15: m = 2 needs
  // 12.82 and gets 15, m = 4 gets 19.64.
  const double radius = std::max(15.0, TextWidth(std::string(m, '0'), kStateFont) / 2 + 6);
  for (std::size_t s = 0; s < states; ++s) {
    detail::AddNode(picture, Node{.shape = Node::Shape::kCircle,
                                  .centre = places[s],
                                  .half_width = radius,
                                  .half_height = radius,
                                  .stroke = {.emphasised = state_on_path[s]}});
  }

  std::vector<Extent> placed;  // the labels so far
  for (std::uint32_t from = 0; from < states; ++from) {
    for (unsigned u = 0; u <= 1; ++u) {
      const std::uint32_t to = next(from, u);
      // The table row belongs to the state the transition arrives in; the state it leaves selects
      // the entry within that row.
      const unsigned symbol = TransitionSymbol(table[to], from);
      const bool on_path = edge_on_path[2 * from + u];
      const Stroke stroke{.dashed = u == 0, .emphasised = on_path};
      // These references stay valid because nodes are no longer added once the transitions are
      // being drawn.
      const Node& a = picture.nodes[from];
      const Node& b = picture.nodes[to];
      Line line{.stroke = stroke,
                .from_node = static_cast<int>(from),
                .to_node = static_cast<int>(to)};
      std::vector<Point> label_at;  // where the label may go, best first
      // This happens for two edges only: state 0 with u = 0 and the state of all ones with u = 1.
      if (from == to) {
        // A loop outwards, away from the middle of the diagram.
        double dx = a.centre.x - middle.x, dy = a.centre.y - middle.y;
        const double length = std::hypot(dx, dy);
        // Guards the division when the state sits exactly in the middle; the loop then points
        // left.
        dx = length > 0 ? dx / length : -1;
        dy = length > 0 ? dy / length : 0;
        const double angle = std::atan2(dy, dx);
        const auto at = [&](double phi, double reach) {
          return Point{a.centre.x + reach * std::cos(phi), a.centre.y + reach * std::sin(phi)};
        };
        constexpr double kSpread = 0.5;
        constexpr double kControlSpread = 0.5;
        line.curved = true;
        // Both ends lie at distance radius from the centre, 0.5 radians either side of the outward
        // direction, and so on the node's outline.
        line.from = at(angle - kSpread, radius);
        line.to = at(angle + kSpread, radius);
        line.control1 = at(angle - kControlSpread, radius + kLoopReach);
        line.control2 = at(angle + kControlSpread, radius + kLoopReach);
        // The loop reaches out about 3/4 of its control points; the label beyond it.
        const double half_label = TextWidth("0 / 000", kLabelFont) / 2;
        // Half the label's size in the outward direction is added so that its near edge clears the
        // loop. For state 00 at m = 2 this gives 15 + 36.86 + 6 + 19.53, about 77.4 from the
        // centre.
        const double reach = radius + 0.75 * kLoopReach * std::cos(kControlSpread) + 6 +
                             std::abs(dx) * half_label + std::abs(dy) * kLabelFont * 0.7;
        label_at = {at(angle, reach)};
      } else {
        const double dx = b.centre.x - a.centre.x, dy = b.centre.y - a.centre.y;
        const double length = std::hypot(dx, dy);
        // True only between the two states of alternating bits, such as 010 and 101, since two
        // shifts must bring the register back to where it was.
        const bool both_ways = next(to, 0) == from || next(to, 1) == from;
        if (both_ways) {
          // Bent to the right of its direction, the way back to the other side.
          const double bend = std::max(28.0, 0.18 * length);
          const Point c{(a.centre.x + b.centre.x) / 2 - bend * dy / length,
                        (a.centre.y + b.centre.y) / 2 + bend * dx / length};
          line.curved = true;
          line.control1 = c;
          line.control2 = c;
          // The ends are aimed at the control point, not at the other node, so that the curve
          // leaves and meets the outlines in its own direction.
          line.from = detail::OnOutline(a, c);
          line.to = detail::OnOutline(b, c);
          for (const double t : {0.5, 0.4, 0.6, 0.3, 0.7}) {
            label_at.push_back(Bezier(line, t));
          }
        } else {
          line.from = detail::OnOutline(a, b.centre);
          line.to = detail::OnOutline(b, a.centre);
          // Nearer the start when many chords cross in the middle.
          constexpr double kCrowded[] = {0.3, 0.22, 0.4, 0.5, 0.6};
          constexpr double kSparse[] = {0.45, 0.35, 0.55, 0.3, 0.65};
          // Both arrays need the same length, as the conditional must yield a single array type to
          // loop over.
          for (const double t : m == kMaxDiagramMemory ? kCrowded : kSparse) {
            label_at.push_back({line.from.x + t * (line.to.x - line.from.x),
                                line.from.y + t * (line.to.y - line.from.y)});
          }
        }
      }
      // The line and label indices are the list sizes before this transition's own entries are
      // appended, so nothing else may be added to lines or texts in between.
      layout.transitions.push_back(DiagramTransition{.from = from,
                                                     .to = to,
                                                     .bit = u,
                                                     .symbol = symbol,
                                                     .line = picture.lines.size(),
                                                     .label = picture.texts.size(),
                                                     .on_path = on_path});
      // A curve arrives along the direction from its second control point, a straight line along
      // that from its start; the arrowhead has to follow it.
      const Point tail = line.curved ? line.control2 : line.from;
      detail::AddArrowhead(picture, tail, line.to, stroke);
      picture.lines.push_back(line);
      const std::string text = std::to_string(u) + " / " + SymbolLabel(symbol);
      detail::AddLabel(picture, FreePlace(picture, label_at, text, placed), text, kLabelFont,
                       on_path);
      // Relies on the label just added being the last text. Its extent is kept so that later
      // labels avoid it.
      placed.push_back(TextExtent(picture.texts.back()));
    }
  }
  // State names follow all transition labels; adding them earlier would shift the places of those
  // labels in texts.
  for (std::size_t s = 0; s < states; ++s) {
    Text label = CentredText(places[s], StateLabel(s, m), kStateFont);
    label.emphasised = state_on_path[s];
    picture.texts.push_back(std::move(label));
  }

  // The legend below the diagram: the two line styles.
  double bottom = -INFINITY, left = INFINITY;
  for (const Text& t : picture.texts) {
    bottom = std::max(bottom, TextExtent(t).bottom);
    left = std::min(left, TextExtent(t).left);
  }
  for (const Node& n : picture.nodes) {
    bottom = std::max(bottom, n.centre.y + n.half_height);
    left = std::min(left, n.centre.x - n.half_width);
  }
  for (const Line& l : picture.lines) {
    // Control points bound a curve from below without computing its lowest point. Straight lines
    // carry unused ones at y = 0, which have no effect because some node always reaches below
    // that.
    bottom = std::max({bottom, l.control1.y, l.control2.y, l.from.y, l.to.y});
  }
  detail::AddBitLegend(picture, left, bottom + 22, kLabelFont);

  detail::Fit(picture, kMargin, kTitleFont + 12);
  picture.title = "Zustandsdiagramm";
  const MatrixRows& g = code.Generator();
  // Set at fixed coordinates from the top left corner, hence after Fit. Being appended last, it
  // leaves the recorded label indices intact.
  picture.texts.push_back(Text{.at = {kMargin, kMargin + kTitleFont},
                               .text = "Zustandsdiagramm, G = (" + g.row1 + ", " + g.row2 + ", " +
                                       g.row3 + ")",
                               .size = kTitleFont,
                               .bold = true});
  // The title may be wider than the drawing. With three rows of three digits it has 37 characters,
  // about 275 points, so the picture becomes at least 307 wide.
  picture.width = std::max(picture.width, TextExtent(picture.texts.back()).right + kMargin);
  return layout;
}

}  // namespace viterbi::diagrams
