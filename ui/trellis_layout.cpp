/*
 * Places the labels of a trellis in two layers. Metric labels come first: MetricBox and
 * MetricClear go through CachedMetric to PlaceMetric, which tests each candidate box against the
 * branches on both sides of the node's column. Symbol labels yield to them: SymbolBox has
 * PlaceSymbols settle a whole gap between two columns, with the metric boxes of both columns as
 * obstacles. Results stay in mutable caches, so the const lookups write to the object, and
 * concurrent calls on one layout need a lock outside it.
 */
#include "ui/trellis_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace viterbi {

// Each pair (p, q) stands for one side; the point at t lies within that side while p * t < q. For
// a segment from (0, 0) to (10, 0) and a box from x 4 to 6 and y -1 to 1, the left side gives
// enter = 0.4, the right side leave = 0.6, and the two parallel sides pass, so it crosses.
bool SegmentCrossesBox(const LayoutSegment& segment, const LayoutBox& box) {
  // Liang-Barsky: the part of the segment within the open box.
  const double dx = segment.x1 - segment.x0;
  const double dy = segment.y1 - segment.y0;
  double enter = 0;
  double leave = 1;
  const std::array<std::pair<double, double>, 4> sides = {{{-dx, segment.x0 - box.left},
                                                           {dx, box.right - segment.x0},
                                                           {-dy, segment.y0 - box.top},
                                                           {dy, box.bottom - segment.y0}}};
  for (const auto& [p, q] : sides) {
    // A dx of 0 gives p = -0.0 for the left side, which still compares equal to 0, so there is no
    // division by zero below.
    if (p == 0) {
      if (q <= 0) {
        return false;  // parallel to this side, outside or on it
      }
      continue;
    }
    const double t = q / p;
    // With p < 0 the segment heads inwards over this side, with p > 0 outwards; the latest entry
    // and the earliest exit bound the part inside.
    if (p < 0) {
      enter = std::max(enter, t);
    } else {
      leave = std::min(leave, t);
    }
  }
  // Strict, so a segment that meets only a corner or ends on an edge (enter == leave) does not
  // count.
  return enter < leave;
}

// Projects the point onto the line and clamps to the ends; `length` is the squared length. From
// (0, 0) to (10, 0), the point (13, 4) gives t = 1.3, clamped to 1, and the distance hypot(3, 4) =
// 5. A segment of no length is measured from its start.
double DistanceToSegment(double x, double y, const LayoutSegment& segment) {
  const double dx = segment.x1 - segment.x0;
  const double dy = segment.y1 - segment.y0;
  const double length = dx * dx + dy * dy;
  const double t =
      length == 0 ? 0
                  : std::clamp(((x - segment.x0) * dx + (y - segment.y0) * dy) / length, 0.0, 1.0);
  return std::hypot(x - (segment.x0 + t * dx), y - (segment.y0 + t * dy));
}

// Keeps a reference to the trace, which must outlive the layout. The caches are never emptied, so
// another step, geometry or set of widths needs a new object.
TrellisLabelLayout::TrellisLabelLayout(
    const DecoderTrace& trace, std::size_t step, bool finished,
    const TrellisLayoutGeometry& geometry,
    std::function<double(std::size_t l, std::size_t s)> metric_width)
    : trace_(trace),
      step_(step),
      finished_(finished),
      g_(geometry),
      metric_width_(std::move(metric_width)) {}

// At l = 0 the unsigned l - 1 would wrap, hence the lower bound on l.
LayoutSegment TrellisLabelLayout::Branch(std::size_t l, std::size_t s) const {
  const std::uint32_t from = trace_.SurvivorPredecessor(l, s);
  return {NodeX(l - 1), NodeY(from), NodeX(l), NodeY(s)};
}

bool TrellisLabelLayout::BranchOnPath(std::size_t l, std::size_t s) const {
  return finished_ && trace_.path[l] == s && trace_.path[l - 1] == trace_.SurvivorPredecessor(l, s);
}

// Gaps outside 1 .. step_ count as not crossed, which lets Crosses ask about both sides of the
// first and the last drawn column without checks of its own.
bool TrellisLabelLayout::GapCrosses(std::size_t l, const LayoutBox& box, bool path_only) const {
  if (l < 1 || l > step_) {
    return false;
  }
  if (path_only) {
    return finished_ && SegmentCrossesBox(Branch(l, trace_.path[l]), box);
  }
  const std::size_t states = trace_.States();
  // Answering "crossed" makes the first pass of PlaceMetric fail, so its second pass, which looks
  // at the red path only, decides.
  if (states > kMaxClearStates) {
    return true;  // too dense to tell
  }
  for (std::size_t s = 0; s < states; ++s) {
    const LayoutSegment branch = Branch(l, s);
    // Cheap rejection of branches wholly above or below the box; <= agrees with the open box of
    // SegmentCrossesBox.
    if (std::max(branch.y0, branch.y1) <= box.top || std::min(branch.y0, branch.y1) >= box.bottom) {
      continue;
    }
    if (SegmentCrossesBox(branch, box)) {
      return true;
    }
  }
  return false;
}

bool TrellisLabelLayout::Crosses(std::size_t column, const LayoutBox& box, bool path_only) const {
  return GapCrosses(column, box, path_only) || GapCrosses(column + 1, box, path_only);
}

TrellisLabelLayout::Metric TrellisLabelLayout::PlaceMetric(std::size_t l, std::size_t s) const {
  const double x = NodeX(l);
  const double y = NodeY(s);
  const double w = metric_width_(l, s);
  const double h = g_.label_height;
  const double gap = g_.metric_gap;
  // Below and left only where the neighbours' labels cannot meet them.
  const bool below = g_.row >= 2 * (h + g_.path_width / 2 + 1);
  // With the default geometry and w = 24, left needs 2 * 5 + 24 + 24 + 2 = 60 of a column's 64
  // pixels and is allowed, while below needs 2 * (12 + 1.25 + 1) = 28.5 of a row's 28 and is not.
  const bool left = l >= 1 && g_.column >= 2 * gap + w + g_.widest_metric + 2;
  // Whole pixels, just clear of a horizontal red path through the node.
  const double off = g_.path_width / 2;
  // Rounding goes away from the node: for y = 100 and a path 2.5 wide, the upper box ends at 98
  // and the lower one starts at 102.
  const double above_bottom = std::floor(y - off);
  const double below_top = std::ceil(y + off);
  const double right_left = std::ceil(x + gap);
  const double left_right = std::floor(x - gap);
  std::array<LayoutBox, 4> places{};
  std::size_t count = 0;
  places[count++] = {right_left, above_bottom - h, right_left + w, above_bottom};
  if (below) {
    places[count++] = {right_left, below_top, right_left + w, below_top + h};
  }
  if (left) {
    places[count++] = {left_right - w, above_bottom - h, left_right, above_bottom};
  }
  if (below && left) {
    places[count++] = {left_right - w, below_top, left_right, below_top + h};
  }
  // The red path is tested a second time because its margin, half its stroke, can be wider than
  // that of the grey branches.
  for (std::size_t i = 0; i < count; ++i) {
    if (!Crosses(l, places[i].Grown(kBranchMargin), false) &&
        !Crosses(l, places[i].Grown(PathMargin()), true)) {
      return {places[i], true};
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!Crosses(l, places[i].Grown(PathMargin()), true)) {
      return {places[i], false};
    }
  }
  return {places[0], false};
}

// The key is unique because s < States(): with 4 states, node (3, 2) has key 14. The returned
// reference outlasts later insertions, since an unordered_map does not move its elements when it
// rehashes.
const TrellisLabelLayout::Metric& TrellisLabelLayout::CachedMetric(std::size_t l,
                                                                   std::size_t s) const {
  const std::uint64_t key = std::uint64_t{l} * trace_.States() + s;
  auto found = metric_cache_.find(key);
  if (found == metric_cache_.end()) {
    found = metric_cache_.emplace(key, PlaceMetric(l, s)).first;
  }
  return found->second;
}

LayoutBox TrellisLabelLayout::MetricBox(std::size_t l, std::size_t s) const {
  return CachedMetric(l, s).box;
}

bool TrellisLabelLayout::MetricClear(std::size_t l, std::size_t s) const {
  return CachedMetric(l, s).clear;
}

// The first request for a gap places all its labels, as each one's place depends on those before
// it.
std::optional<LayoutBox> TrellisLabelLayout::SymbolBox(std::size_t l, std::size_t s) const {
  if (trace_.States() > kMaxSymbolStates) {
    return std::nullopt;
  }
  auto found = symbol_cache_.find(l);
  if (found == symbol_cache_.end()) {
    found = symbol_cache_.emplace(l, PlaceSymbols(l)).first;
  }
  return found->second[s];
}

std::vector<std::optional<LayoutBox>> TrellisLabelLayout::PlaceSymbols(std::size_t l) const {
  const std::size_t states = trace_.States();
  const double w = g_.symbol_width;
  const double h = g_.label_height;
  const double rows_top = NodeY(0) - g_.row / 2;
  const double rows_bottom = NodeY(states - 1) + g_.row / 2;
  const double gap_left = NodeX(l - 1) + g_.node_radius + 1;
  const double gap_right = NodeX(l) - g_.node_radius - 1;
  std::vector<LayoutSegment> branches;
  std::vector<LayoutBox> taken;  // the metric labels of both columns, then the placed symbols
  // Nodes without a metric have a box of width 0 and block nothing; the others grow by a pixel to
  // keep labels apart.
  for (std::size_t s = 0; s < states; ++s) {
    branches.push_back(Branch(l, s));
    for (const std::size_t column : {l - 1, l}) {
      const LayoutBox metric = MetricBox(column, s);
      if (metric.Width() > 0) {
        taken.push_back(metric.Grown(1));
      }
    }
  }
  // The path's symbol first, then from the top row down.
  std::vector<std::size_t> order;
  if (finished_) {
    order.push_back(trace_.path[l]);
  }
  for (std::size_t s = 0; s < states; ++s) {
    if (!finished_ || s != trace_.path[l]) {
      order.push_back(s);
    }
  }
  // Indexed by state, whatever the order of placing.
  std::vector<std::optional<LayoutBox>> placed(states);
  for (const std::size_t s : order) {
    const LayoutSegment& own = branches[s];
    const bool on_path = BranchOnPath(l, s);
    // `on_own`: the box sits on its own branch, which runs under its background.
    const auto fits = [&](const LayoutBox& box, bool on_own) {
      if (box.top < rows_top || box.bottom > rows_bottom || box.left < gap_left ||
          box.right > gap_right) {
        return false;
      }
      for (const LayoutBox& other : taken) {
        if (box.Overlaps(other)) {
          return false;
        }
      }
      const LayoutBox grey = box.Grown(kBranchMargin);
      const LayoutBox red = box.Grown(PathMargin());
      for (std::size_t t = 0; t < states; ++t) {
        if (t == s && on_own) {
          continue;
        }
        if (SegmentCrossesBox(branches[t], finished_ && t == trace_.path[l] ? red : grey)) {
          return false;
        }
      }
      // Nearer its own branch than any other.
      const double mine = DistanceToSegment(box.CentreX(), box.CentreY(), own);
      // A tie is refused too, since the label could then be read as belonging to either branch.
      for (std::size_t t = 0; t < states; ++t) {
        if (t != s && DistanceToSegment(box.CentreX(), box.CentreY(), branches[t]) <= mine) {
          return false;
        }
      }
      return true;
    };
    const auto place = [&]() -> std::optional<LayoutBox> {
      const double dy = own.y1 - own.y0;
      const double slope = std::abs(dy) / g_.column;
      const double clearance = (on_path ? PathMargin() : kBranchMargin) + 1;
      // The middle of the branch first, then points further out on alternate sides.
      constexpr double kAlong[] = {0.5, 0.35, 0.65, 0.2, 0.8, 0.1, 0.9};
      // Beside the branch: above, below, left and right of a point on it.
      for (const double t : kAlong) {
        const double px = own.x0 + t * g_.column;
        const double py = own.y0 + t * dy;
        // A sloping branch also rises over half the label's width. With slope 28 / 64 = 0.4375, w
        // = 24, h = 12 and a clearance of 1.5, up = 6 + 1.5 + 5.25 = 12.75.
        const double up = h / 2 + clearance + slope * w / 2;
        std::array<std::pair<double, double>, 4> centres{{{px, py - up}, {px, py + up}}};
        std::size_t count = 2;
        // A level branch has no left or right side, and `aside` would divide by zero.
        if (slope > 0) {
          const double aside = w / 2 + clearance + h / 2 / slope;
          centres[count++] = {px - aside, py};
          centres[count++] = {px + aside, py};
        }
        for (std::size_t i = 0; i < count; ++i) {
          // The rounded box is the one tested, so what rounding takes from the clearance is
          // accounted for.
          const double left = std::round(centres[i].first - w / 2);
          const double top = std::round(centres[i].second - h / 2);
          const LayoutBox box{left, top, left + w, top + h};
          if (fits(box, false)) {
            return box;
          }
        }
      }
      // On the branch itself, never on the red path, which it would cut.
      if (!on_path) {
        for (const double t : kAlong) {
          const double left = std::round(own.x0 + t * g_.column - w / 2);
          const double top = std::round(own.y0 + t * dy - h / 2);
          const LayoutBox box{left, top, left + w, top + h};
          if (fits(box, true)) {
            return box;
          }
        }
      }
      return std::nullopt;
    };
    placed[s] = place();
    // Must happen before the next state's turn, because `fits` reads `taken`; a label that found
    // no place blocks nothing.
    if (placed[s]) {
      taken.push_back(placed[s]->Grown(1));
    }
  }
  return placed;
}

}  // namespace viterbi
