/*
 * Draws a convolutional encoder as a shift register whose taps feed three modulo-2 adders, either
 * in general or at one step of an encoding. Both ways first check that the code can be drawn. For
 * a step, EncoderStep works out the register contents and the output symbol, and Draw only
 * displays them. Draw places the circuit around the register line, lets Fit move it onto the page,
 * and then writes the captions in page coordinates. Rows count from 1 to 3 throughout, and row 1
 * is the highest bit of a symbol.
 */
#include "diagrams/encoder_circuit.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "diagrams/detail/drawing.h"
#include "engine/notation.h"

namespace viterbi::diagrams {

namespace {

using detail::AddArrowhead;
using detail::AddNode;

constexpr double kMargin = 16;
constexpr double kFont = 11;
constexpr double kTitleFont = 12;
constexpr double kPitch = 76;        // from one tap position to the next
// Cell j sits between the taps of rows 3 and 1 around it, its centre this far
// left of tap position j: room for the arrow into it after the taps before.
constexpr double kCellBack = 34;
// With tap position x_j, cell j spans x_j - 50 to x_j - 18. That leaves 17 points after the row 3
// tap of the position before (x_j - 67) and 9 before its own row 1 tap (x_j - 9). A change to the
// pitch, the offset or the width has to keep both gaps open.
constexpr double kCellHalfWidth = 16;
constexpr double kCellHalfHeight = 12;
constexpr double kTapOffset = 9;     // row r taps at x_j + (r - 2) * kTapOffset
constexpr double kRowGap = 34;       // between the buses of the adders
constexpr double kAdderRadius = 10;
constexpr double kDotRadius = 2.5;
constexpr double kSequenceCell = 16;

// Returns nothing when the code can be drawn. The characters come first, so a code with bad
// characters is refused for these and not for its size.
std::optional<Refusal> CheckCircuit(const Code& code) {
  if (const auto c = FirstNonBinaryCharacter(code.Rows())) {
    return Refusal{.reason = RefusalReason::kNonBinaryCharacter, .character = *c};
  }
  const std::size_t k = code.ConstraintLength();
  if (k > kMaxCircuitConstraintLength) {
    return Refusal{.text = "Die Kodiererschaltung wird bis K = " +
                           std::to_string(kMaxCircuitConstraintLength) +
                           " gezeichnet; dieser Code hat K = " + std::to_string(k) + "."};
  }
  // The period counts only for a punctured code, as no matrix is drawn otherwise.
  if (code.Punctured() && code.Period() > kMaxCircuitPeriod) {
    return Refusal{.text = "Die Kodiererschaltung zeigt die Punktierungsmatrix bis zur Periode " +
                           std::to_string(kMaxCircuitPeriod) + "; sie hat die Periode " +
                           std::to_string(code.Period()) + "."};
  }
  return std::nullopt;
}

// `r` is 1, 2 or 3; the reference is valid as long as `rows` is.
const BitString& Row(const MatrixRows& rows, unsigned r) {
  return r == 1 ? rows.row1 : r == 2 ? rows.row2 : rows.row3;
}

// The circuit; with `step` (and its `information`) the register contents,
// the active taps and the output symbol of that step, the sequence above.
CircuitLayout Draw(const Code& code, const CircuitStep* step, const BitString* information) {
  // `step` and `information` must be both null or both set, since the sequence is read whenever
  // there is a step.
  CircuitLayout layout;
  Picture& picture = layout.picture;
  const unsigned m = code.Memory();
  const MatrixRows& g = code.Generator();

  double y_reg = 0;
  if (step != nullptr) {
    // The information and tail bits, the step's bit emphasised, the tail dashed.
    picture.texts.push_back(Text{.at = {0, kFont}, .text = "u:", .size = kFont});
    const double left = 3 * kAdvance * kFont;
    // `i` counts from 0 and step->step from 1. With 4 information bits and a memory of 2 there are
    // 6 boxes; those at i = 4 and 5 are tail bits, shown as "0" without reading past the
    // information.
    for (std::size_t i = 0; i < step->steps; ++i) {
      const bool current = i + 1 == step->step;
      const bool tail = i >= information->size();
      picture.boxes.push_back(Box{.corner = {left + kSequenceCell * static_cast<double>(i), 0},
                                  .width = kSequenceCell,
                                  .height = kSequenceCell,
                                  .stroke = {.dashed = tail, .emphasised = current}});
      Text bit = CentredText({left + kSequenceCell * (static_cast<double>(i) + 0.5),
                              kSequenceCell / 2},
                             tail ? "0" : std::string(1, (*information)[i]), kFont);
      bit.emphasised = current;
      bit.bold = current;
      picture.texts.push_back(std::move(bit));
    }
    // Makes room for the sequence: the register line moves down from 0 to 50.
    y_reg = kSequenceCell + 34;
  }

  // The input and the register.
  const double x0 = 4 * kAdvance * kFont + 3 * kTapOffset + 16;
  // Spreads the three rows around position j, at x_j - 9, x_j and x_j + 9, so that their vertical
  // lines do not cover each other.
  const auto tap_x = [&](std::size_t j, unsigned r) {
    return x0 + kPitch * static_cast<double>(j) + (static_cast<double>(r) - 2) * kTapOffset;
  };
  picture.texts.push_back(
      Text{.at = {0, y_reg + 0.35 * kFont}, .text = "u", .size = kFont, .bold = true});
  const double wire_start = 2 * kAdvance * kFont;
  // bits[0] is the input on the wire and sits in no cell, so its value is written above the wire,
  // left of the first tap.
  if (step != nullptr) {
    picture.texts.push_back(CentredText({x0 - 2 * kTapOffset - 6, y_reg - 10},
                                        std::to_string(step->bits[0]), kFont));
    picture.texts.back().emphasised = step->bits[0] == 1;
  }
  // `j` starts at 1: cell j lies between tap positions j - 1 and j and shows bits[j], the input of
  // j steps ago.
  const auto cell_x = [&](unsigned j) { return x0 + kPitch * j - kCellBack; };
  std::vector<int> cells;
  for (unsigned j = 1; j <= m; ++j) {
    cells.push_back(AddNode(picture, Node{.shape = Node::Shape::kBox,
                                          .centre = {cell_x(j), y_reg},
                                          .half_width = kCellHalfWidth,
                                          .half_height = kCellHalfHeight}));
    picture.texts.push_back(CentredText({cell_x(j), y_reg},
                                        step ? std::to_string(step->bits[j]) : "T", kFont));
  }
  // m cells need m + 1 pieces of wire, and -1 marks an end without a node. For m = 2 they run from
  // the input to cell 1, from cell 1 to cell 2, and from cell 2 to the last row 3 tap, which gets
  // no arrowhead.
  for (unsigned j = 0; j <= m; ++j) {
    const int from = j == 0 ? -1 : cells[j - 1];
    const int to = j == m ? -1 : cells[j];
    const Point start{j == 0 ? wire_start : cell_x(j) + kCellHalfWidth, y_reg};
    const Point end{j == m ? tap_x(m, 3) : cell_x(j + 1) - kCellHalfWidth, y_reg};
    picture.lines.push_back(Line{.from = start, .to = end, .from_node = from, .to_node = to});
    if (to >= 0) {
      AddArrowhead(picture, start, end, {});
    }
  }

  // Taps, buses and adders, row by row.
  const double x_adder = tap_x(m, 3) + 40;
  const double x_out = x_adder + kAdderRadius + 34;
  for (unsigned r = 1; r <= 3; ++r) {
    // The adders lie 42, 76 and 110 points below the register line.
    const double y = y_reg + kCellHalfHeight + kRowGap * r - 4;
    const int adder = AddNode(picture, Node{.shape = Node::Shape::kCircle,
                                            .centre = {x_adder, y},
                                            .half_width = kAdderRadius,
                                            .half_height = kAdderRadius});
    picture.lines.push_back(
        Line{.from = {x_adder - 6, y}, .to = {x_adder + 6, y}});
    picture.lines.push_back(
        Line{.from = {x_adder, y - 6}, .to = {x_adder, y + 6}});
    const BitString& row = Row(g, r);
    // The x of the row's leftmost tap, where its bus begins. That tap meets the bus at a corner
    // and needs no dot there, while later taps get one to show a junction. A row without ones
    // leaves this empty and its adder without a bus.
    std::optional<double> first;
    for (std::size_t j = 0; j <= m; ++j) {
      // A row shorter than the register counts as filled up with zeros.
      if (j >= row.size() || row[j] != '1') {
        continue;
      }
      const double x = tap_x(j, r);
      const bool active = step != nullptr && step->bits[j] == 1;
      const Stroke stroke{.emphasised = active};
      // Records the index that the line pushed next will get, so no other line may be added
      // between the two calls.
      layout.taps.push_back(CircuitTap{
          .row = r, .position = j, .line = picture.lines.size(), .active = active});
      picture.lines.push_back(Line{.from = {x, y_reg}, .to = {x, y}, .stroke = stroke});
      picture.circles.push_back(
          Circle{.centre = {x, y_reg}, .radius = kDotRadius, .filled = true, .stroke = stroke});
      if (first) {
        picture.circles.push_back(
            Circle{.centre = {x, y}, .radius = kDotRadius, .filled = true, .stroke = stroke});
      } else {
        first = x;
      }
    }
    if (first) {
      const Point start{*first, y};
      const Point end{x_adder - kAdderRadius, y};
      picture.lines.push_back(Line{.from = start, .to = end, .to_node = adder});
      AddArrowhead(picture, start, end, {});
    }
    const Point out_start{x_adder + kAdderRadius, y};
    const Point out_end{x_out, y};
    // c1 is bit 2 of the symbol, c2 bit 1 and c3 bit 0: symbol 6 (110) reads c1 = 1, c2 = 1, c3 =
    // 0.
    const bool sent_one = step != nullptr && ((step->symbol >> (3 - r)) & 1) != 0;
    picture.lines.push_back(Line{.from = out_start, .to = out_end, .from_node = adder});
    AddArrowhead(picture, out_start, out_end, {});
    std::string name = "c" + std::to_string(r);
    if (step != nullptr) {
      name += " = " + std::to_string((step->symbol >> (3 - r)) & 1);
    }
    picture.texts.push_back(Text{.at = {x_out + 4, y + 0.35 * kFont},
                                 .text = std::move(name),
                                 .size = kFont,
                                 .emphasised = sent_one});
  }

  // P at the output, the column of the step emphasised.
  if (code.Punctured()) {
    const MatrixRows& p = *code.Puncturing();
    const std::size_t period = code.Period();
    const double left = x_out + 4 + 8 * kAdvance * kFont;
    // The same height as the first adder, so each row of P stands level with the output it applies
    // to; the two formulas must change together.
    const double y_first = y_reg + kCellHalfHeight + kRowGap - 4;
    picture.texts.push_back(
        Text{.at = {left, y_first - 18}, .text = "Punktierung P", .size = kFont});
    for (unsigned r = 1; r <= 3; ++r) {
      const BitString& row = Row(p, r);
      const double y = y_first + kRowGap * (r - 1);
      for (std::size_t c = 0; c < period; ++c) {
        // The columns repeat with the period: step 5 with period 3 uses column 4 % 3 = 1, the
        // second one.
        const bool current = step != nullptr && (step->step - 1) % period == c;
        const double x = left + kSequenceCell * static_cast<double>(c);
        picture.boxes.push_back(Box{.corner = {x, y - kSequenceCell / 2},
                                    .width = kSequenceCell,
                                    .height = kSequenceCell,
                                    .stroke = {.emphasised = current}});
        picture.texts.push_back(CentredText({x + kSequenceCell / 2, y},
                                            c < row.size() && row[c] == '1' ? "1" : "0", kFont));
      }
    }
  }

  // The caption.
  const double top = step != nullptr ? 2 * kTitleFont + 14 : kTitleFont + 12;
  // Has to come after the circuit and before the captions, which would otherwise be moved as well.
  // The caption lines sit at y = 28 and 46, and the circuit starts at 54, or at 40 when there is
  // only one line.
  detail::Fit(picture, kMargin, top);
  picture.title = "Kodiererschaltung";
  std::string caption = "Kodiererschaltung, G = (" + g.row1 + ", " + g.row2 + ", " + g.row3 + ")";
  picture.texts.push_back(
      Text{.at = {kMargin, kMargin + kTitleFont}, .text = caption, .size = kTitleFont, .bold = true});
  if (step != nullptr) {
    std::string line = "Schritt " + std::to_string(step->step) + " von " +
                       std::to_string(step->steps) + (step->tail ? " (Tailbit)" : "") +
                       ": u = " + std::to_string(step->bits[0]) + ", Ausgangssymbol " +
                       SymbolLabel(step->symbol);
    picture.texts.push_back(Text{.at = {kMargin, kMargin + 2 * kTitleFont + 6},
                                 .text = std::move(line),
                                 .size = kTitleFont});
  }
  // Fit did not measure the captions, so a long one may need a wider page. The loop takes the last
  // one or two texts, so the captions must stay the last ones added.
  for (std::size_t i = picture.texts.size() - (step != nullptr ? 2 : 1); i < picture.texts.size();
       ++i) {
    picture.width = std::max(picture.width, TextExtent(picture.texts[i]).right + kMargin);
  }
  return layout;
}

}  // namespace

Checked<CircuitLayout> EncoderCircuit(const Code& code) {
  if (const auto refusal = CheckCircuit(code)) {
    return Checked<CircuitLayout>::Refused(*refusal);
  }
  return Draw(code, nullptr, nullptr);
}

// For information 101 and a memory of 2 there are 5 steps. Step 4 is a tail step with the bits 0,
// 1, 0, and generator rows 111, 101 and 011 turn these into 1, 0, 1, which is symbol 5.
Checked<CircuitStep> EncoderStep(const Code& code, const BitString& information,
                                 std::size_t step) {
  if (const auto refusal = CheckCircuit(code)) {
    return Checked<CircuitStep>::Refused(*refusal);
  }
  if (FirstNonBinary(information)) {
    return Checked<CircuitStep>::Refused(Refusal{.reason = RefusalReason::kInformationCharacters});
  }
  if (information.size() > kMaxCircuitInformation) {
    return Checked<CircuitStep>::Refused(
        "Die Informationsfolge ist zu lang für die Kodiererschaltung Schritt für Schritt: "
        "höchstens " +
        std::to_string(kMaxCircuitInformation) + " Bits, sie hat " +
        std::to_string(information.size()) + ".");
  }
  const unsigned m = code.Memory();
  const std::size_t steps = information.size() + m;
  // Steps count from 1. Without information and memory there are no steps, and any number is
  // refused.
  if (step < 1 || step > steps) {
    return Checked<CircuitStep>::Refused("Schritt " + std::to_string(step) +
                                         " gibt es nicht: die Kodierung hat die Schritte 1 bis " +
                                         std::to_string(steps) + ".");
  }
  CircuitStep result{.step = step, .steps = steps, .tail = step > information.size()};
  // bits[j] is the information bit of step `step - j`; zero before the start
  // and in the tail.
  for (std::size_t j = 0; j <= m; ++j) {
    const std::size_t index = step - 1;  // bit of this step, 0-based
    unsigned bit = 0;
    // The first test keeps the unsigned difference from wrapping before the start; the second
    // yields the zeros of the tail.
    if (index >= j && index - j < information.size()) {
      bit = information[index - j] == '1' ? 1 : 0;
    }
    result.bits.push_back(bit);
  }
  const MatrixRows& g = code.Generator();
  for (unsigned r = 1; r <= 3; ++r) {
    const BitString& row = Row(g, r);
    unsigned sum = 0;
    for (std::size_t j = 0; j <= m && j < row.size(); ++j) {
      // Addition modulo 2: only register bits under a '1' of the row can flip the sum.
      sum ^= row[j] == '1' ? result.bits[j] : 0;
    }
    result.symbol |= sum << (3 - r);
  }
  return result;
}

Checked<CircuitLayout> EncoderCircuitStep(const Code& code, const BitString& information,
                                          std::size_t step) {
  // Does all the checking, so a refusal is passed on with its reason and Draw gets only a valid
  // step.
  const Checked<CircuitStep> state = EncoderStep(code, information, step);
  if (!state) {
    return Checked<CircuitLayout>::Refused(state.why());
  }
  // The layout holds its own texts and numbers and keeps neither pointer, so `state` may end with
  // this call.
  return Draw(code, &*state, &information);
}

}  // namespace viterbi::diagrams
