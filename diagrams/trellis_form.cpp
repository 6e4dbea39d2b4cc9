/*
 * Lays out the trellis of one decoding as a Picture. TrellisForm lets Check refuse unsuitable
 * input, runs DecodeWithTrace and then reads path, decisions and metrics from the trace. The grid
 * has state 0 of step 0 at the origin, with labels and boxes reaching into negative coordinates.
 * Nodes are added first, because the branches look them up by index; detail::Fit follows once
 * everything on the grid is placed, and the caption is added last, positioned from the page
 * margin.
 */
#include "diagrams/trellis_form.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "diagrams/detail/drawing.h"
#include "engine/decoding_trace.h"
#include "engine/notation.h"

namespace viterbi::diagrams {

namespace {

constexpr double kMargin = 16;
constexpr double kFont = 10;
constexpr double kMetricFont = 9;
constexpr double kTitleFont = 12;
// Horizontal distance between steps. It has to exceed kBoxWidth, or the metric boxes of
// neighbouring steps would overlap; 72 - 26 leaves 46 for the branches.
constexpr double kPitch = 72;
// Vertical distance between states. A metric box reaches 4 + 3 + 14 = 21 above its node's centre
// and the node above reaches 4 below its own, which leaves 21 free.
constexpr double kRow = 46;
constexpr double kNodeRadius = 4;
constexpr double kBoxWidth = 26;
constexpr double kBoxHeight = 14;

// Returns the first reason against drawing, or nullopt. The order matters: the limit on m comes
// before MaxTrellisFormSteps(m), which shifts by m.
std::optional<Refusal> Check(const Code& code, const BitString& received) {
  if (const auto c = FirstNonBinaryCharacter(code.Rows())) {
    return Refusal{.reason = RefusalReason::kNonBinaryCharacter, .character = *c};
  }
  const unsigned m = code.Memory();
  if (m > kMaxTrellisFormMemory) {
    return Refusal{.text = "Das Trellis-Diagramm wird hier bis m = " +
                           std::to_string(kMaxTrellisFormMemory) + " (" +
                           std::to_string(std::size_t{1} << kMaxTrellisFormMemory) +
                           " Zustände) gezeichnet; dieser Code hat m = " + std::to_string(m) +
                           "."};
  }
  // "2" is accepted only for punctured codes, where it marks an erasure.
  const std::size_t bad = received.find_first_not_of(code.Punctured() ? "012" : "01");
  if (bad != BitString::npos) {
    // Through unsigned char, because a plain char may be signed: byte E4 has to appear as 228, not
    // -28. Bytes outside printable ASCII are shown as numbers, since one byte of a longer UTF-8
    // character would garble the message.
    const auto byte = static_cast<unsigned char>(received[bad]);
    const std::string shown = byte >= 0x20 && byte < 0x7F ? "'" + std::string(1, received[bad]) + "'"
                                                          : "mit dem Code " + std::to_string(byte);
    // Positions count from 1 for the reader, and they count bytes.
    return Refusal{.text = "Die Empfangsfolge enthält an Stelle " + std::to_string(bad + 1) +
                           " das Zeichen " + shown + "; erlaubt sind nur " +
                           (code.Punctured() ? "0, 1 und 2." : "0 und 1.")};
  }
  const std::uint64_t steps = code.DecoderSteps(received.size());
  if (steps > MaxTrellisFormSteps(m)) {
    return Refusal{.text = "Das Trellis-Diagramm wird mit K = " +
                           std::to_string(code.ConstraintLength()) + " für höchstens " +
                           std::to_string(MaxTrellisFormSteps(m)) +
                           " Schritte gezeichnet; die Empfangsfolge hat " + std::to_string(steps) +
                           "."};
  }
  return std::nullopt;
}

}  // namespace

std::size_t MaxTrellisFormSteps(unsigned m) {
  // From m = 2 on, steps times states is 256 (64 · 4, 32 · 8, 16 · 16), so at most 512 branches
  // are drawn; the cap of 64 applies to smaller m. The shift requires m to be less than the width
  // of std::size_t.
  return std::min<std::size_t>(64, std::size_t{256} >> m);
}

Checked<TrellisFormLayout> TrellisForm(const Code& code, const BitString& received,
                                       TrellisFill fill) {
  // Before decoding, so that an overlong sequence costs no decoder run.
  if (const auto refusal = Check(code, received)) {
    return Checked<TrellisFormLayout>::Refused(*refusal);
  }
  const Checked<TracedDecoding> decoding = DecodeWithTrace(received, code);
  if (!decoding) {
    return Checked<TrellisFormLayout>::Refused(decoding.why());
  }
  const DecoderTrace& trace = decoding->trace;
  const unsigned m = trace.m;
  const std::size_t states = trace.States();
  const std::size_t steps = trace.Steps();
  TrellisFormLayout layout{.steps = steps, .states = states};
  Picture& picture = layout.picture;
  // y grows downwards, which puts state 0 on top.
  const auto at = [](std::size_t l, std::size_t s) {
    return Point{kPitch * static_cast<double>(l), kRow * static_cast<double>(s)};
  };
  // Index of a node in picture.nodes. It holds only while the loop below adds nodes step by step
  // and, within a step, state by state: with 4 states, state 3 after step 2 is node 11.
  const auto node = [states](std::size_t l, std::size_t s) { return l * states + s; };

  // One column more than there are steps, because column 0 holds the start states.
  for (std::size_t l = 0; l <= steps; ++l) {
    for (std::size_t s = 0; s < states; ++s) {
      // kForm leaves the path unmarked, since it would give away the solution.
      const bool on_path = fill != TrellisFill::kForm && trace.path[l] == s;
      detail::AddNode(picture, Node{.centre = at(l, s),
                                    .half_width = kNodeRadius,
                                    .half_height = kNodeRadius,
                                    .stroke = {.emphasised = on_path}});
    }
  }
  // The branches of step l into state s.
  for (std::size_t l = 1; l <= steps; ++l) {
    for (std::size_t s = 0; s < states; ++s) {
      for (unsigned d = 0; d <= 1; ++d) {
        // The decision bit names the predecessor that won, so exactly one of the two values of d
        // survives.
        const bool survivor = trace.Decision(l, s) == d;
        if (fill == TrellisFill::kFilled && !survivor) {
          continue;
        }
        const std::uint32_t from = trace.Predecessor(s, d);
        // Both ends are compared, because the losing branch into a path state also ends on the
        // path.
        const bool on_path =
            fill != TrellisFill::kForm && trace.path[l] == s && trace.path[l - 1] == from;
        // These references stay valid because the loop appends to picture.lines only, not to
        // picture.nodes.
        const Node& a = picture.nodes[node(l - 1, from)];
        const Node& b = picture.nodes[node(l, s)];
        // The dash depends on the target state alone: both branches into a state carry the same
        // information bit.
        picture.lines.push_back(Line{.from = detail::OnOutline(a, b.centre),
                                     .to = detail::OnOutline(b, a.centre),
                                     .stroke = {.dashed = trace.InputBit(s) == 0,
                                                .emphasised = on_path},
                                     .from_node = static_cast<int>(node(l - 1, from)),
                                     .to_node = static_cast<int>(node(l, s))});
      }
    }
  }
  // Path metrics in boxes above the nodes.
  if (fill != TrellisFill::kPath) {
    for (std::size_t l = 0; l <= steps; ++l) {
      for (std::size_t s = 0; s < states; ++s) {
        const Point c = at(l, s);
        // For a node at the origin the corner is (-13, -21), which leaves a gap of 3 between box
        // and circle.
        const Point corner{c.x - kBoxWidth / 2, c.y - kNodeRadius - 3 - kBoxHeight};
        const bool on_path = fill == TrellisFill::kFilled && trace.path[l] == s;
        // Taken before the push, so it is the index of the box about to be added. The loop order
        // makes metric_boxes[l * states + s] belong to the node of the same index.
        layout.metric_boxes.push_back(picture.boxes.size());
        picture.boxes.push_back(Box{.corner = corner,
                                    .width = kBoxWidth,
                                    .height = kBoxHeight,
                                    .stroke = {.emphasised = on_path}});
        // In kForm only the start column gets numbers; later boxes stay empty for the student.
        if (l == 0 || fill == TrellisFill::kFilled) {
          Text metric = CentredText({c.x, corner.y + kBoxHeight / 2},
                                    std::to_string(trace.Metric(l, s)), kMetricFont);
          metric.emphasised = on_path;
          picture.texts.push_back(std::move(metric));
        }
      }
    }
  }
  // The states on the left, the received symbols above, the decoded bits below.
  for (std::size_t s = 0; s < states; ++s) {
    // The labels end 8 to the left of the first column's boxes. y is a baseline, so 0.35 of the
    // font size lowers the text until it looks centred on the row.
    picture.texts.push_back(Text{.at = {-kBoxWidth / 2 - 8, kRow * static_cast<double>(s) +
                                                                0.35 * kFont},
                                 .text = StateLabel(s, m),
                                 .anchor = Text::Anchor::kEnd,
                                 .size = kFont});
  }
  // 10 above the boxes of state 0; `bottom` is 22 below the centre of the last state's row.
  const double top = -kNodeRadius - 3 - kBoxHeight - 10;
  const double bottom = kRow * static_cast<double>(states - 1) + 22;
  for (std::size_t l = 1; l <= steps; ++l) {
    // Halfway between the columns l - 1 and l, because symbol and bit belong to the step and not
    // to a state: step 1 is at 36.
    const double x = kPitch * (static_cast<double>(l) - 0.5);
    picture.texts.push_back(CentredText(
        {x, top - 6}, ReceivedSymbolLabel(decoding->shown, l, code.Punctured()), kFont));
    if (fill == TrellisFill::kFilled) {
      // The last m steps are the tail: with 6 steps and m = 2 these are 5 and 6. Written as a sum
      // because steps - m could wrap around. The second test keeps at(l - 1) within the decoded
      // bits.
      const bool tail = l + m > steps || l > trace.decoded.size();
      Text bit = CentredText({x, bottom}, tail ? "(0)" : std::string(1, trace.decoded.at(l - 1)),
                             kFont);
      bit.emphasised = !tail;
      picture.texts.push_back(std::move(bit));
    }
  }
  // The legend.
  detail::AddBitLegend(picture, 0, bottom + 24, kFont);

  // After the legend, the last element placed in grid coordinates; the second argument reserves
  // room for the caption.
  detail::Fit(picture, kMargin, kTitleFont + 12);
  picture.title = "Trellis-Diagramm";
  const MatrixRows& g = code.Generator();
  std::string caption = "Trellis-Diagramm, G = (" + g.row1 + ", " + g.row2 + ", " + g.row3 + ")";
  // kPath has no distance in its caption, kFilled shows it with a decimal comma, and kForm leaves
  // a dash in its place.
  if (fill != TrellisFill::kPath) {
    caption += fill == TrellisFill::kFilled ? ", Abstand: " + decoding->distance.Text(',')
                                            : std::string(", Abstand: –");
  }
  picture.texts.push_back(
      Text{.at = {kMargin, kMargin + kTitleFont}, .text = caption, .size = kTitleFont, .bold = true});
  // The caption was added after the fit and can be wider than a short trellis, so the page may
  // have to grow. texts.back() is the caption only as long as no text is added in between.
  picture.width = std::max(picture.width, TextExtent(picture.texts.back()).right + kMargin);
  return layout;
}

}  // namespace viterbi::diagrams
