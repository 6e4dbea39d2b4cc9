#pragma once

// A picture (picture.h) as a standalone SVG 1.1 document: width, height and
// viewBox in points, no external resources, every text escaped as XML
// character data (a byte that is not UTF-8 or a control character becomes
// U+FFFD), the title as <title>. Emphasised strokes are red and thicker.

#include <string>

#include "diagrams/picture.h"

namespace viterbi::diagrams {

std::string WriteSvg(const Picture& picture);

// `text` as XML character data or attribute value: &, <, >, " and ' as
// entities, stray bytes and control characters as U+FFFD.
std::string EscapeXml(std::string_view text);

}  // namespace viterbi::diagrams
