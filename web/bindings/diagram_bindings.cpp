// The pictures of a code for the Code-Eigenschaften page and the step-by-step
// circuit beside Kanalkodierung: the encoder circuit, one step of it, and the
// state diagram, as their primitives (diagrams/picture.h), which the page only
// draws (picture_drawing.js). A picture is
//   {width, height, title, font, nodes, lines, circles, boxes, polygons, texts, strings}
// with a Float64Array per kind, a fixed number of values per primitive, in
// the picture's order:
//   nodes    shape (0 circle, 1 box), cx, cy, half width, half height, style
//   lines    curved, from x, y, control1 x, y, control2 x, y, to x, y, style
//   circles  cx, cy, r, filled, style
//   boxes    x, y, width, height, background, style
//   polygons per polygon: its point count n, style, then n times x, y
//   texts    x, y, anchor (0 start, 1 middle, 2 end), size, bold, emphasised
// and `strings` the texts' UTF-8 text as strings; style is 1 for dashed plus 2
// for emphasised. Refused: {ok: false, refusal, codeRefused}, codeRefused when
// G or P themselves are refused (the page says so once, not per picture).

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "diagrams/encoder_circuit.h"
#include "diagrams/picture.h"
#include "diagrams/state_diagram.h"
#include "web/bindings/input_checks.h"
#include "web/bindings/page_values.h"
#include "web/bindings/text_conversion.h"

namespace viterbi::web {

namespace {

using diagrams::Picture;
using emscripten::val;

double Style(const diagrams::Stroke& stroke) {
  return (stroke.dashed ? 1 : 0) + (stroke.emphasised ? 2 : 0);
}

void Push(std::vector<double>& out, const diagrams::Point& p) {
  out.push_back(p.x);
  out.push_back(p.y);
}

// A copy of `values` as a Float64Array.
val Numbers(const std::vector<double>& values) {
  return val::global("Float64Array")
      .new_(emscripten::typed_memory_view(values.size(), values.data()));
}

val PictureData(const Picture& picture) {
  std::vector<double> nodes, lines, circles, boxes, polygons, texts;
  for (const diagrams::Node& node : picture.nodes) {
    nodes.push_back(node.shape == diagrams::Node::Shape::kBox ? 1 : 0);
    Push(nodes, node.centre);
    nodes.push_back(node.half_width);
    nodes.push_back(node.half_height);
    nodes.push_back(Style(node.stroke));
  }
  for (const diagrams::Line& line : picture.lines) {
    lines.push_back(line.curved ? 1 : 0);
    Push(lines, line.from);
    Push(lines, line.control1);
    Push(lines, line.control2);
    Push(lines, line.to);
    lines.push_back(Style(line.stroke));
  }
  for (const diagrams::Circle& circle : picture.circles) {
    Push(circles, circle.centre);
    circles.push_back(circle.radius);
    circles.push_back(circle.filled ? 1 : 0);
    circles.push_back(Style(circle.stroke));
  }
  for (const diagrams::Box& box : picture.boxes) {
    Push(boxes, box.corner);
    boxes.push_back(box.width);
    boxes.push_back(box.height);
    boxes.push_back(box.background ? 1 : 0);
    boxes.push_back(Style(box.stroke));
  }
  for (const diagrams::Polygon& polygon : picture.polygons) {
    polygons.push_back(static_cast<double>(polygon.points.size()));
    polygons.push_back(Style(polygon.stroke));
    for (const diagrams::Point& p : polygon.points) {
      Push(polygons, p);
    }
  }
  val strings = val::array();
  for (const diagrams::Text& text : picture.texts) {
    Push(texts, text.at);
    texts.push_back(static_cast<double>(text.anchor));
    texts.push_back(text.size);
    texts.push_back(text.bold ? 1 : 0);
    texts.push_back(text.emphasised ? 1 : 0);
    strings.call<void>("push", text.text);
  }
  val data = val::object();
  data.set("width", picture.width);
  data.set("height", picture.height);
  data.set("title", picture.title);
  data.set("font", std::string(diagrams::kFontFamily));
  data.set("nodes", Numbers(nodes));
  data.set("lines", Numbers(lines));
  data.set("circles", Numbers(circles));
  data.set("boxes", Numbers(boxes));
  data.set("polygons", Numbers(polygons));
  data.set("texts", Numbers(texts));
  data.set("strings", strings);
  return data;
}

val PictureRefused(const std::string& message, bool code_refused) {
  val result = Refused(message);
  result.set("codeRefused", code_refused);
  return result;
}

template <class Layout>
val PictureResult(const Checked<Layout>& layout) {
  if (!layout) {
    return PictureRefused(layout.refusal(), false);
  }
  val result = Accepted();
  result.set("picture", PictureData(layout->picture));
  return result;
}

val EncoderCircuitPicture(const PageCode& page_code) {
  const Checked<Code> code = CheckedCode(page_code);
  if (!code) {
    return PictureRefused(code.refusal(), true);
  }
  return PictureResult(diagrams::EncoderCircuit(*code));
}

// Step `step` of encoding `information`, taken into 1 .. L + m (the page
// keeps its step when G changes m), with {step, steps, tail, symbol}.
val EncoderStepPicture(const PageCode& page_code, const std::u16string& information, int step) {
  const Checked<Code> code = CheckedCode(page_code);
  if (!code) {
    return PictureRefused(code.refusal(), true);
  }
  const BitString bits = FromPage(information);
  const std::size_t steps = bits.size() + code->Memory();
  const std::size_t at = std::min(steps, static_cast<std::size_t>(std::max(step, 1)));
  const Checked<diagrams::CircuitStep> state = diagrams::EncoderStep(*code, bits, at);
  if (!state) {
    return PictureRefused(state.refusal(), false);
  }
  val result = PictureResult(diagrams::EncoderCircuitStep(*code, bits, at));
  result.set("step", static_cast<double>(state->step));
  result.set("steps", static_cast<double>(state->steps));
  result.set("tail", state->tail);
  result.set("symbol", state->symbol);
  return result;
}

// With `path`, the path of `information` and its tail from state 0.
val StateDiagramPicture(const PageCode& page_code, const std::u16string& information, bool path) {
  const Checked<Code> code = CheckedCode(page_code);
  if (!code) {
    return PictureRefused(code.refusal(), true);
  }
  const std::optional<BitString> bits =
      path ? std::optional<BitString>(FromPage(information)) : std::nullopt;
  return PictureResult(diagrams::StateDiagram(*code, bits));
}

}  // namespace

EMSCRIPTEN_BINDINGS(diagrams) {
  using namespace emscripten;
  function("encoderCircuit", &EncoderCircuitPicture);
  function("encoderCircuitStep", &EncoderStepPicture);
  function("stateDiagram", &StateDiagramPicture);
  constant("maxCircuitInformation", static_cast<int>(diagrams::kMaxCircuitInformation));
}

}  // namespace viterbi::web
