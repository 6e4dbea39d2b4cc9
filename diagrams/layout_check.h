#pragma once

// The checks every layout passes, for the tests and the fuzz target: each
// fault found as one English line, none for a sound picture.
//
//   - the size is positive and finite, every coordinate finite;
//   - every primitive, and every text by its estimated extent
//     (picture.h: TextExtent), lies within the picture;
//   - no two nodes overlap;
//   - a line with a from_node or to_node ends on that node's outline;
//   - every text is non-empty, valid UTF-8 without control characters.

#include <string>
#include <vector>

#include "diagrams/picture.h"

namespace viterbi::diagrams {

std::vector<std::string> CheckLayout(const Picture& picture);

}  // namespace viterbi::diagrams
