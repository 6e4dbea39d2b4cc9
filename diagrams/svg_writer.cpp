/*
 * Turns a Picture into one SVG string, appended front to back to a single buffer. WriteSvg emits
 * the header, a white page, then nodes, lines, polygons, circles, boxes and texts; SVG paints in
 * document order, so this sequence is also the stacking order. Nodes, lines and boxes sit in
 * groups that carry the common fill and stroke, and each element adds only its own differences.
 * Coordinates go through AppendNumber, and the title and texts through EscapeXml.
 */
#include "diagrams/svg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "diagrams/detail/utf8.h"

namespace viterbi::diagrams {

namespace {

constexpr const char* kInk = "#000";
constexpr const char* kHighlight = "#c00000";
constexpr const char* kReplacement = "\xEF\xBF\xBD";

// A coordinate with at most two decimals, no exponent, whatever the locale:
// in hundredths as a whole number (the browser edition's C++ library has no
// floating-point to_chars).
void AppendNumber(std::string& out, double value) {
  // Has to come before the clamp: std::clamp hands a NaN through, and llround has no defined
  // result for one.
  if (!std::isfinite(value)) {
    value = 0;
  }
  // Far beyond any picture; keeps the hundredths within 64 bits.
  value = std::clamp(value, -1e12, 1e12);
  // Rounding before the sign test means that -0.004 becomes 0 and prints as "0", not "-0".
  const long long hundredths = std::llround(value * 100);
  if (hundredths < 0) {
    out += '-';
  }
  // The sign is already written, so only the magnitude remains; negating in unsigned arithmetic
  // cannot overflow.
  const unsigned long long magnitude = hundredths < 0
                                           ? 0ULL - static_cast<unsigned long long>(hundredths)
                                           : static_cast<unsigned long long>(hundredths);
  out += std::to_string(magnitude / 100);
  const unsigned long long fraction = magnitude % 100;
  // Trailing zeros are dropped but a leading one is kept: 300 gives "3", 250 gives "2.5" and 305
  // gives "3.05".
  if (fraction != 0) {
    out += '.';
    out += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) {
      out += static_cast<char>('0' + fraction % 10);
    }
  }
}

// Starts with a space, so calls can follow the element name or one another directly. `name` is
// written unescaped and has to be a plain attribute name.
void Attribute(std::string& out, const char* name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendNumber(out, value);
  out += '"';
}

// Within a group of black strokes of width 1: only what differs.
void StrokeAttributes(std::string& out, const Stroke& stroke) {
  if (stroke.emphasised) {
    out += " stroke=\"";
    out += kHighlight;
    out += "\" stroke-width=\"2.2\"";
  }
  if (stroke.dashed) {
    out += " stroke-dasharray=\"5 3\"";
  }
}

void AppendPoint(std::string& out, const Point& p) {
  AppendNumber(out, p.x);
  out += ' ';
  AppendNumber(out, p.y);
}

// The length of the character at `i` as the writer copies it: a shown one, a
// tab or a line break; 0 where it writes a replacement character.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  // Tab and line feed are tested first, so they count as one byte whatever ShownCharacterLength
  // makes of control characters.
  return text[i] == '\t' || text[i] == '\n' ? 1 : detail::ShownCharacterLength(text, i);
}

}  // namespace

std::string EscapeXml(std::string_view text) {
  std::string out;
  // Only a starting size: entities and replacement characters take more bytes than they replace.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = SequenceLength(text, i);
    if (length == 0) {
      out += kReplacement;
      // Skips a single byte, so reading resumes at the very next one: "a", the byte FF, "b" keeps
      // both letters around one U+FFFD.
      ++i;
      continue;
    }
    // The characters that need an entity are all ASCII, so longer sequences can be copied whole.
    if (length == 1) {
      switch (text[i]) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\'':
          out += "&apos;";
          break;
        default:
          out += text[i];
      }
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

std::string WriteSvg(const Picture& picture) {
  std::string out;
  // A size estimate from the usually numerous elements; a wrong guess costs reallocations, not
  // correctness.
  out.reserve(4096 + 160 * (picture.lines.size() + picture.texts.size() + picture.nodes.size()));
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
  out += " width=\"";
  AppendNumber(out, picture.width);
  out += "pt\" height=\"";
  AppendNumber(out, picture.height);
  // The same numbers as width and height, so one user unit is one point and coordinates are
  // written unscaled.
  out += "pt\" viewBox=\"0 0 ";
  AppendNumber(out, picture.width);
  out += ' ';
  AppendNumber(out, picture.height);
  out += "\">\n";
  if (!picture.title.empty()) {
    out += "<title>" + EscapeXml(picture.title) + "</title>\n";
  }
  // Painted first, under everything else; without it the page would be transparent.
  out += "<rect x=\"0\" y=\"0\"";
  Attribute(out, "width", picture.width);
  Attribute(out, "height", picture.height);
  out += " fill=\"#fff\"/>\n";

  // No width is given, so SVG's default of 1 applies. The leading space lets it follow another
  // attribute.
  const std::string black = std::string(" stroke=\"") + kInk + "\"";
  out += "<g fill=\"#fff\"" + black + ">\n";
  for (const Node& node : picture.nodes) {
    // A circle takes its radius from half_width alone; half_height is not read.
    if (node.shape == Node::Shape::kCircle) {
      out += "<circle";
      Attribute(out, "cx", node.centre.x);
      Attribute(out, "cy", node.centre.y);
      Attribute(out, "r", node.half_width);
    } else {
      out += "<rect";
      // SVG places a rectangle by its top left corner: centre (10, 20) with half sizes 4 and 3
      // gives x 6, y 17, width 8, height 6.
      Attribute(out, "x", node.centre.x - node.half_width);
      Attribute(out, "y", node.centre.y - node.half_height);
      Attribute(out, "width", 2 * node.half_width);
      Attribute(out, "height", 2 * node.half_height);
    }
    StrokeAttributes(out, node.stroke);
    out += "/>\n";
  }
  // Without fill="none" a curved path would be filled in black. Lines are painted over the nodes,
  // so their ends should already lie on the node outlines.
  out += "</g>\n<g fill=\"none\"" + black + ">\n";
  for (const Line& line : picture.lines) {
    if (line.curved) {
      // A cubic Bézier curve: M sets the start, C takes both control points and the end.
      out += "<path d=\"M";
      AppendPoint(out, line.from);
      out += " C";
      AppendPoint(out, line.control1);
      out += ' ';
      AppendPoint(out, line.control2);
      out += ' ';
      AppendPoint(out, line.to);
      out += '"';
    } else {
      out += "<line";
      Attribute(out, "x1", line.from.x);
      Attribute(out, "y1", line.from.y);
      Attribute(out, "x2", line.to.x);
      Attribute(out, "y2", line.to.y);
    }
    StrokeAttributes(out, line.stroke);
    out += "/>\n";
  }
  out += "</g>\n";
  for (const Polygon& polygon : picture.polygons) {
    out += "<polygon points=\"";
    for (std::size_t i = 0; i < polygon.points.size(); ++i) {
      if (i > 0) {
        out += ' ';
      }
      AppendNumber(out, polygon.points[i].x);
      out += ',';
      AppendNumber(out, polygon.points[i].y);
    }
    out += "\" fill=\"";
    // Polygons are solid and have no outline, so emphasis changes only the colour, and a dashed
    // stroke has no effect.
    out += polygon.stroke.emphasised ? kHighlight : kInk;
    out += "\"/>\n";
  }
  for (const Circle& circle : picture.circles) {
    out += "<circle";
    Attribute(out, "cx", circle.centre.x);
    Attribute(out, "cy", circle.centre.y);
    Attribute(out, "r", circle.radius);
    if (circle.filled) {
      out += " fill=\"";
      out += circle.stroke.emphasised ? kHighlight : kInk;
      out += "\"/>\n";
    } else {
      out += " fill=\"none\"" + black;
      StrokeAttributes(out, circle.stroke);
      out += "/>\n";
    }
  }
  // Boxes take two passes over the same list. Background boxes come first, without a stroke, and
  // blank out what lies beneath; outlined boxes follow, so that no background box can cover them,
  // whatever their order in the list.
  out += "<g fill=\"#fff\">\n";
  for (const Box& box : picture.boxes) {
    if (!box.background) {
      continue;
    }
    out += "<rect";
    Attribute(out, "x", box.corner.x);
    Attribute(out, "y", box.corner.y);
    Attribute(out, "width", box.width);
    Attribute(out, "height", box.height);
    out += "/>\n";
  }
  out += "</g>\n<g fill=\"#fff\"" + black + ">\n";
  for (const Box& box : picture.boxes) {
    if (box.background) {
      continue;
    }
    out += "<rect";
    Attribute(out, "x", box.corner.x);
    Attribute(out, "y", box.corner.y);
    Attribute(out, "width", box.width);
    Attribute(out, "height", box.height);
    StrokeAttributes(out, box.stroke);
    out += "/>\n";
  }
  out += "</g>\n<g font-family=\"";
  // Written unescaped, so the font list must not contain a double quote, & or <.
  out += kFontFamily;
  out += "\">\n";
  for (const Text& text : picture.texts) {
    out += "<text";
    Attribute(out, "x", text.at.x);
    Attribute(out, "y", text.at.y);
    Attribute(out, "font-size", text.size);
    // The remaining anchor needs no attribute, since SVG starts a text at x by default; y is the
    // baseline.
    if (text.anchor == Text::Anchor::kMiddle) {
      out += " text-anchor=\"middle\"";
    } else if (text.anchor == Text::Anchor::kEnd) {
      out += " text-anchor=\"end\"";
    }
    if (text.bold) {
      out += " font-weight=\"bold\"";
    }
    if (text.emphasised) {
      out += " fill=\"";
      out += kHighlight;
      out += '"';
    }
    out += '>' + EscapeXml(text.text) + "</text>\n";
  }
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace viterbi::diagrams
