#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/decoding_trace.h"

namespace viterbi {

// Where the labels of a trellis diagram go, computed without a painter: the
// diagram draws what this says. Coordinates are the diagram's pixels, y down.

struct LayoutBox {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  double CentreX() const { return (left + right) / 2; }
  double CentreY() const { return (top + bottom) / 2; }
  // Overlap of more than a touch of edges.
  bool Overlaps(const LayoutBox& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  LayoutBox Grown(double by) const { return {left - by, top - by, right + by, bottom + by}; }
};

// A straight line from (x0, y0) to (x1, y1).
struct LayoutSegment {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
};

// Whether the segment runs through the inside of the box (touching its edge
// does not count).
bool SegmentCrossesBox(const LayoutSegment& segment, const LayoutBox& box);
// The distance of the point (x, y) from the segment.
double DistanceToSegment(double x, double y, const LayoutSegment& segment);

// Node positions and label sizes.
struct TrellisLayoutGeometry {
  double x0 = 0;  // node (l, s) at x0 + l * column, y0 + s * row
  double column = 64;
  double y0 = 0;
  double row = 28;
  double label_height = 12;
  double metric_gap = 5;      // from a node to its metric label
  double widest_metric = 24;  // the widest metric label's box
  double symbol_width = 24;   // a symbol label's box
  double node_radius = 4;     // a symbol label keeps this far from the nodes
  double path_width = 2.5;    // the red path's stroke

  friend bool operator==(const TrellisLayoutGeometry&, const TrellisLayoutGeometry&) = default;
};

// The labels of the trellis drawn up to step `step` (0 .. trace.Steps()); the
// traced path counts as drawn once `finished`.
//
// A metric label sits in its node's cell, in the first of the four places
// beside the node (above right, below right, above left, below left) that no
// branch crosses, among those the cell has room for (only above right where
// rows or columns are narrow). Where every one is crossed, it takes the first
// that the red path does not cross (the grey branches run under its white
// background), and only where that fails too the place above right.
//
// An output-symbol label sits beside its own branch (the survivor into its
// node), between the two columns, where no branch crosses it, no other label
// is under it and its centre is nearer its own branch than any other. Where
// there is no such place beside it, it sits on its branch (its background
// breaking only that line, never the red path) where no other branch crosses
// it; where that fails too it is not drawn. The labels between two columns
// are placed together, the red path's first, then from the top row down.
//
// Everything depends only on the trace and the geometry, never on which part
// of the diagram is being drawn, so that pictures of parts fit together.
//
// Beyond kMaxClearStates states the branches lie too dense to keep labels
// clear of: metric labels then only keep clear of the red path. Beyond
// kMaxSymbolStates states output symbols are not labelled: hardly one could
// be told to its branch.
class TrellisLabelLayout {
 public:
  static constexpr std::size_t kMaxClearStates = 64;
  static constexpr std::size_t kMaxSymbolStates = 32;

  // `metric_width(l, s)`: the width of node (l, s)'s metric label box, 0
  // where the node shows no metric.
  TrellisLabelLayout(const DecoderTrace& trace, std::size_t step, bool finished,
                     const TrellisLayoutGeometry& geometry,
                     std::function<double(std::size_t l, std::size_t s)> metric_width);

  // Whether this layout is the one of these arguments.
  bool Fits(const DecoderTrace& trace, std::size_t step, bool finished,
            const TrellisLayoutGeometry& geometry) const {
    return &trace == &trace_ && step == step_ && finished == finished_ && geometry == g_;
  }

  double NodeX(std::size_t l) const { return g_.x0 + static_cast<double>(l) * g_.column; }
  double NodeY(std::size_t s) const { return g_.y0 + static_cast<double>(s) * g_.row; }
  // The survivor branch into node (l, s), 1 <= l <= step.
  LayoutSegment Branch(std::size_t l, std::size_t s) const;
  // Whether that branch is part of the red path.
  bool BranchOnPath(std::size_t l, std::size_t s) const;

  // Node (l, s)'s metric label, 0 <= l <= step.
  LayoutBox MetricBox(std::size_t l, std::size_t s) const;
  // Whether MetricBox(l, s) is crossed by no branch at all.
  bool MetricClear(std::size_t l, std::size_t s) const;
  // The output-symbol label of the branch into (l, s), 1 <= l <= step.
  std::optional<LayoutBox> SymbolBox(std::size_t l, std::size_t s) const;

 private:
  struct Metric {
    LayoutBox box;
    bool clear;
  };
  Metric PlaceMetric(std::size_t l, std::size_t s) const;
  const Metric& CachedMetric(std::size_t l, std::size_t s) const;
  // The symbol labels of all branches between columns l - 1 and l.
  std::vector<std::optional<LayoutBox>> PlaceSymbols(std::size_t l) const;
  // Whether a branch between columns l - 1 and l (1 <= l <= step) runs
  // through `box`; with `path_only` only the red path's.
  bool GapCrosses(std::size_t l, const LayoutBox& box, bool path_only) const;
  bool Crosses(std::size_t column, const LayoutBox& box, bool path_only) const;
  // How far a label keeps from a grey branch's centre line and from the red
  // path's.
  static constexpr double kBranchMargin = 0.5;
  double PathMargin() const { return g_.path_width / 2; }

  const DecoderTrace& trace_;
  std::size_t step_;
  bool finished_;
  TrellisLayoutGeometry g_;
  std::function<double(std::size_t, std::size_t)> metric_width_;
  // What has been placed, each computed once.
  mutable std::unordered_map<std::uint64_t, Metric> metric_cache_;
  mutable std::unordered_map<std::size_t, std::vector<std::optional<LayoutBox>>> symbol_cache_;
};

}  // namespace viterbi
