#pragma once

// Small pieces the layouts share: arrowheads, points on outlines, labels on
// a white background.

#include <string>

#include "diagrams/picture.h"

namespace viterbi::diagrams::detail {

inline constexpr double kArrowLength = 7;
inline constexpr double kArrowHalfWidth = 3;

// A filled arrowhead with its tip at `tip`, pointing away from `from`.
void AddArrowhead(Picture& picture, Point from, Point tip, Stroke stroke);

// The point where the ray from the centre of `node` towards `towards` leaves
// its outline.
Point OnOutline(const Node& node, Point towards);

// A node and its index in picture.nodes.
int AddNode(Picture& picture, const Node& node);

// A text centred on `centre` with a white box behind it.
void AddLabel(Picture& picture, Point centre, std::string text, double size,
              bool emphasised = false);

// The legend of the two information bits: a dashed line "u = 0" from `left`,
// a solid one "u = 1" 120 points to its right, at height `y`, text of `size`.
void AddBitLegend(Picture& picture, double left, double y, double size);

}  // namespace viterbi::diagrams::detail

namespace viterbi::diagrams::detail {

// Moves everything so that the extent of all primitives starts at `margin`
// (plus `top` above), and sets the size to that extent plus `margin` on each
// side.
void Fit(Picture& picture, double margin, double top);

}  // namespace viterbi::diagrams::detail
