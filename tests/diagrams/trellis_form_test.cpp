/*
 * Checks the trellis drawing against the decoder that supplies its numbers. For random codes of
 * each supported memory, a received string is decoded once with DecodeWithTrace, then drawn with
 * TrellisForm in three fills; nodes, branches, metric boxes and labels are compared with that one
 * trace. A second, parameterised test feeds TrellisForm input it has to refuse and compares the
 * German message where the case gives one.
 */
#include "diagrams/trellis_form.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

#include "diagram_codes.h"
#include "engine/decoding_trace.h"
#include "engine/notation.h"

namespace viterbi::diagrams {
namespace {

using testing::Faults;
using testing::Generators;
using testing::MustMake;
using testing::RandomRow;

std::string RandomReceived(std::mt19937& rng, std::size_t length, bool punctured) {
  std::string received;
  for (std::size_t i = 0; i < length; ++i) {
    received += static_cast<char>('0' + rng() % (punctured ? 3 : 2));
  }
  return received;
}

// Every m in range, odd G, with and without P, each fill: a sound layout
// with the decoder's numbers.
TEST(TrellisForm, LayoutSoundWithTheDecodersNumbers) {
  std::mt19937 rng(4);
  for (unsigned m = 1; m <= kMaxTrellisFormMemory; ++m) {
    for (const MatrixRows& g : Generators(m + 1, rng, 2)) {
      for (const bool punctured : {false, true}) {
        const std::optional<MatrixRows> p =
            punctured ? std::optional<MatrixRows>(MatrixRows{"11", "10", "01"}) : std::nullopt;
        const Code code = MustMake(g, p);
        // The + 1 lets the largest allowed step count be drawn as well as 0, an empty received
        // string for which only the start column exists.
        const std::size_t symbols = rng() % (MaxTrellisFormSteps(m) + 1);
        // Both columns of P hold two ones, so a punctured step sends 2 characters instead of 3: 5
        // steps take 10 characters with P and 15 without.
        const BitString received = RandomReceived(rng, punctured ? 2 * symbols : 3 * symbols,
                                                  false);
        const Checked<TracedDecoding> decoding = DecodeWithTrace(received, code);
        ASSERT_TRUE(decoding) << decoding.refusal();
        const DecoderTrace& trace = decoding->trace;
        for (const TrellisFill fill : {TrellisFill::kPath, TrellisFill::kForm, TrellisFill::kFilled}) {
          SCOPED_TRACE(g.row1 + "," + g.row2 + "," + g.row3 + " fill " +
                       std::to_string(static_cast<int>(fill)) + " received " + received);
          const Checked<TrellisFormLayout> form = TrellisForm(code, received, fill);
          ASSERT_TRUE(form) << form.refusal();
          const Picture& picture = form->picture;
          EXPECT_EQ(Faults(picture), "");
          ASSERT_EQ(form->steps, trace.Steps());
          ASSERT_EQ(form->states, trace.States());
          // Nodes are stored column by column, state s after step l at index l * States() + s,
          // with column 0 as the start. With 4 states, node 6 is state 2 after step 1. The
          // divisions and remainders below rely on this order.
          ASSERT_EQ(picture.nodes.size(), (trace.Steps() + 1) * trace.States());
          // Branches join a state to one it leads to, one column on; with
          // kFilled only the survivor into each node.
          std::size_t branches = 0, emphasised = 0;
          for (const Line& line : picture.lines) {
            if (line.from_node < 0) continue;  // the legend
            ++branches;
            const std::size_t from = static_cast<std::size_t>(line.from_node);
            const std::size_t to = static_cast<std::size_t>(line.to_node);
            const std::size_t l = to / trace.States(), s = to % trace.States();
            // Stops the test on a mismatch, because this equality also ensures l >= 1, which
            // path[l - 1] below needs.
            ASSERT_EQ(from / trace.States() + 1, l);
            const std::uint32_t p_state = static_cast<std::uint32_t>(from % trace.States());
            EXPECT_TRUE(p_state == trace.Predecessor(s, 0) || p_state == trace.Predecessor(s, 1));
            if (fill == TrellisFill::kFilled) {
              EXPECT_EQ(p_state, trace.SurvivorPredecessor(l, s));
            }
            // The input bit is a property of the state entered, so both branches into s share one
            // line style.
            EXPECT_EQ(line.stroke.dashed, trace.InputBit(s) == 0);
            emphasised += line.stroke.emphasised;
            // The path has one state per column, so an emphasised branch must join path[l - 1] to
            // path[l]. The count after the loop checks that there are as many of them as steps.
            if (line.stroke.emphasised) {
              EXPECT_EQ(trace.path[l], s);
              EXPECT_EQ(trace.path[l - 1], p_state);
            }
          }
          // Two branches enter each state after the start column, or just the survivor when
          // filled: 5 steps with 4 states give 40 or 20.
          EXPECT_EQ(branches, trace.Steps() * trace.States() * (fill == TrellisFill::kFilled ? 1 : 2));
          EXPECT_EQ(emphasised, fill == TrellisFill::kForm ? 0 : trace.Steps());
          // Metric boxes: the start metrics always, the rest only when filled.
          if (fill == TrellisFill::kPath) {
            EXPECT_TRUE(form->metric_boxes.empty());
          } else {
            ASSERT_EQ(form->metric_boxes.size(), picture.nodes.size());
            for (std::size_t n = 0; n < picture.nodes.size(); ++n) {
              // Entry n of metric_boxes is the index in picture.boxes of the box belonging to node
              // n; at() throws if that index is out of range.
              const Box& box = picture.boxes.at(form->metric_boxes[n]);
              const std::size_t l = n / trace.States(), s = n % trace.States();
              // Texts found in the box are joined, so a stray second text changes the result just
              // as a wrong number does. A text counts when its full width lies inside and its y
              // position is strictly between the top and bottom edges.
              std::string inside;
              for (const Text& text : picture.texts) {
                const Extent e = TextExtent(text);
                if (e.left >= box.corner.x && e.right <= box.corner.x + box.width &&
                    text.at.y > box.corner.y && text.at.y < box.corner.y + box.height) {
                  inside += text.text;
                }
              }
              EXPECT_EQ(inside, l == 0 || fill == TrellisFill::kFilled
                                    ? std::to_string(trace.Metric(l, s))
                                    : "")
                  << "node " << n;
            }
          }
          // The received symbol of every step.
          std::size_t received_labels = 0;
          for (std::size_t l = 1; l <= trace.Steps(); ++l) {
            const std::string label = ReceivedSymbolLabel(decoding->shown, l, punctured);
            for (const Text& text : picture.texts) {
              // A label counts only if its x position is midway between columns l - 1 and l; the
              // first node of each column supplies that column's x.
              received_labels += text.text == label &&
                                 std::abs(text.at.x - (picture.nodes[l * trace.States()].centre.x +
                                                       picture.nodes[(l - 1) * trace.States()].centre.x) /
                                                          2) < 0.01;
            }
          }
          // A lower bound, since another text with the same characters at the same x is counted
          // too.
          EXPECT_GE(received_labels, trace.Steps());
        }
      }
    }
  }
}

struct RefusalCase {
  const char* name;
  MatrixRows g;
  std::optional<MatrixRows> p;
  BitString received;
  std::string message;  // empty: only that it is refused
};

class TrellisRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// MustMake builds the code first, so the refusal under test is the one TrellisForm returns for the
// code, P or received string.
TEST_P(TrellisRefusalTest, RefusedWithOneGermanMessage) {
  const RefusalCase& c = GetParam();
  const Checked<TrellisFormLayout> form =
      TrellisForm(MustMake(c.g, c.p), c.received, TrellisFill::kForm);
  ASSERT_FALSE(form);
  EXPECT_FALSE(form.refusal().empty());
  if (!c.message.empty()) {
    EXPECT_EQ(form.refusal(), c.message);
  }
}

// Positions in messages count from 1: in "1121" the '2' is at place 3, and it is reported although
// the length is no multiple of 3. TooManySteps sends 51 characters, 17 steps and thus one over the
// limit of 16. The names become test name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Input, TrellisRefusalTest,
    ::testing::Values(
        RefusalCase{"NonBinaryP", {"111", "101", "011"}, MatrixRows{"1x", "10", "01"}, "1101", ""},
        RefusalCase{"MemoryBeyondFour", {"100111", "101011", "111101"}, std::nullopt, "111",
                    "Das Trellis-Diagramm wird hier bis m = 4 (16 Zustände) gezeichnet; dieser "
                    "Code hat m = 5."},
        RefusalCase{"ReceivedNotBinary", {"111", "101", "011"}, std::nullopt, "1121",
                    "Die Empfangsfolge enthält an Stelle 3 das Zeichen '2'; erlaubt sind nur 0 "
                    "und 1."},
        RefusalCase{"TooManySteps", {"11111", "10011", "11101"}, std::nullopt,
                    std::string(3 * 17, '0'),
                    "Das Trellis-Diagramm wird mit K = 5 für höchstens 16 Schritte gezeichnet; "
                    "die Empfangsfolge hat 17."},
        RefusalCase{"PSendsNothing", {"111", "101", "011"}, MatrixRows{"0", "0", "0"}, "11", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viterbi::diagrams
