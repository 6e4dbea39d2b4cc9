/*
 * Checks the drawn state diagram against the trellis table and the shift register rule.
 * StateDiagram gets a code and, optionally, an information sequence whose path is emphasised; each
 * transition of the result points by index to its line and its label in the picture, and the tests
 * follow these indices. One test covers each memory up to the limit with seeded random and odd
 * matrices. The others look at labels that must not collide, the placing of four states, one path
 * traced by hand, puncturing, and refused input.
 */
#include "diagrams/state_diagram.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "diagram_codes.h"
#include "engine/notation.h"
#include "engine/trellis_table.h"

namespace viterbi::diagrams {
namespace {

using testing::Faults;
using testing::Generators;
using testing::MustMake;
using testing::RandomRow;

// Every m in range, odd G, with and without a path: a sound layout whose
// labels are the trellis table's symbols, one transition per state and bit.
TEST(StateDiagram, LayoutSoundAndLabelsEqualTheTrellisTable) {
  std::mt19937 rng(3);
  for (unsigned m = 1; m <= kMaxDiagramMemory; ++m) {
    // G has one column more than the memory, for the incoming bit, so K = m + 1.
    for (const MatrixRows& g : Generators(m + 1, rng)) {
      const Code code = MustMake(g);
      // Once without a path and once with one of 0 to 39 random bits; an empty sequence is a valid
      // path request too.
      for (const auto& information :
           {std::optional<BitString>{}, std::optional<BitString>{RandomRow(rng, rng() % 40)}}) {
        const Checked<StateDiagramLayout> diagram = StateDiagram(code, information);
        ASSERT_TRUE(diagram) << diagram.refusal();
        SCOPED_TRACE(g.row1 + "," + g.row2 + "," + g.row3);
        const Picture& picture = diagram->picture;
        EXPECT_EQ(Faults(picture), "");
        EXPECT_EQ(picture.title, "Zustandsdiagramm");
        // Nodes are indexed by state number. This and the next check are ASSERTs because the loops
        // below rely on the sizes.
        ASSERT_EQ(picture.nodes.size(), code.States());
        ASSERT_EQ(diagram->transitions.size(), 2 * code.States());
        const TrellisTable& table = code.Table();
        for (std::size_t i = 0; i < diagram->transitions.size(); ++i) {
          const DiagramTransition& t = diagram->transitions[i];
          // Transitions are ordered by state, then bit: index 5 is state 2 with bit 1.
          EXPECT_EQ(t.from, i / 2);
          EXPECT_EQ(t.bit, i % 2);
          // The new bit enters at the top and the oldest drops out at the bottom: for m = 3, state
          // 110 with bit 0 goes to 011.
          EXPECT_EQ(t.to, (t.bit << (m - 1)) | (t.from >> 1));
          // The table is indexed by the state reached; the state left selects which of its
          // incoming symbols is meant.
          EXPECT_EQ(t.symbol, TransitionSymbol(table[t.to], t.from));
          EXPECT_EQ(picture.texts.at(t.label).text,
                    std::to_string(t.bit) + " / " + SymbolLabel(t.symbol));
          const Line& line = picture.lines.at(t.line);
          EXPECT_EQ(line.from_node, static_cast<int>(t.from));
          EXPECT_EQ(line.to_node, static_cast<int>(t.to));
          EXPECT_EQ(line.stroke.dashed, t.bit == 0);  // told apart without colour
          EXPECT_EQ(line.stroke.emphasised, t.on_path);
          // Straight, but for self-loops and pairs of states joined both ways.
          const bool both_ways = (t.from & (code.States() / 2 - 1)) == (t.to >> 1);
          // A way back exists if the lower m - 1 bits of from equal the upper m - 1 bits of to.
          // For m = 2, 01 to 10 has 1 on both sides, so both lines are curved; 00 to 10 has 0 and
          // 1, so it is straight. For m = 1 both sides are 0 and every line is curved.
          EXPECT_EQ(line.curved, t.from == t.to || both_ways);
        }
        // Every state labelled in the trellis's notation, inside its node.
        std::set<std::string> labels;
        for (std::size_t s = 0; s < code.States(); ++s) {
          labels.insert(StateLabel(s, m));
        }
        std::size_t found = 0;
        for (const Text& text : picture.texts) {
          // count is 0 or 1 in a set, so found is the number of texts that are state labels.
          found += labels.count(text.text);
        }
        EXPECT_EQ(found, code.States());
      }
    }
  }
}

// For m <= 3 no label of a transition overlaps another or a state (the
// layout depends on m alone).
TEST(StateDiagram, LabelsFreeOfEachOtherUpToMemoryThree) {
  // Strict comparisons: two extents that only share an edge do not overlap.
  const auto overlap = [](const Extent& a, const Extent& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  // One matrix each for m = 1, 2 and 3 is enough, as its taps have no influence on the positions.
  for (const MatrixRows& g : {MatrixRows{"11", "10", "01"}, MatrixRows{"111", "101", "011"},
                              MatrixRows{"1111", "1011", "1101"}}) {
    const Checked<StateDiagramLayout> diagram = StateDiagram(MustMake(g));
    ASSERT_TRUE(diagram);
    const Picture& picture = diagram->picture;
    for (std::size_t i = 0; i < diagram->transitions.size(); ++i) {
      const Extent a = TextExtent(picture.texts[diagram->transitions[i].label]);
      // j stays below i, so each pair is compared once and no label with itself.
      for (std::size_t j = 0; j < i; ++j) {
        EXPECT_FALSE(overlap(a, TextExtent(picture.texts[diagram->transitions[j].label])))
            << g.row1 << ": labels " << j << " and " << i;
      }
      for (const Node& n : picture.nodes) {
        // The node counts as its full bounding rectangle, so a label in the corner beside a circle
        // is an overlap as well.
        EXPECT_FALSE(overlap(a, {n.centre.x - n.half_width, n.centre.y - n.half_height,
                                 n.centre.x + n.half_width, n.centre.y + n.half_height}))
            << g.row1 << ": label " << i;
      }
    }
  }
}

// K = 3 as a diamond: 00 left, 11 right, 10 above, 01 below.
TEST(StateDiagram, FourStatesAsADiamond) {
  const Checked<StateDiagramLayout> diagram = StateDiagram(MustMake({"111", "101", "011"}));
  ASSERT_TRUE(diagram);
  const auto& n = diagram->picture.nodes;
  // Binary literals index the nodes by state. y grows downwards, so the upper state 10 has the
  // smaller y.
  EXPECT_LT(n[0b00].centre.x, n[0b10].centre.x);
  EXPECT_LT(n[0b10].centre.x, n[0b11].centre.x);
  EXPECT_EQ(n[0b10].centre.x, n[0b01].centre.x);
  EXPECT_LT(n[0b10].centre.y, n[0b00].centre.y);
  EXPECT_GT(n[0b01].centre.y, n[0b00].centre.y);
  EXPECT_EQ(n[0b00].centre.y, n[0b11].centre.y);
}

// The path of 1011 and its tail from state 0: 00 -1-> 10 -0-> 01 -1-> 10
// -1-> 11 -0-> 01 -0-> 00.
TEST(StateDiagram, PathOfTheInformationEmphasised) {
  const Checked<StateDiagramLayout> diagram =
      StateDiagram(MustMake({"111", "101", "011"}), BitString("1011"));
  ASSERT_TRUE(diagram);
  // Keyed by state and bit, which together name one transition.
  std::set<std::pair<unsigned, unsigned>> on_path;
  for (const DiagramTransition& t : diagram->transitions) {
    if (t.on_path) on_path.emplace(t.from, t.bit);
    EXPECT_EQ(diagram->picture.texts[t.label].emphasised, t.on_path);
  }
  // Four bits and two tail steps use six different transitions of the eight. The two left out are
  // the self-loops, 00 with 0 and 11 with 1.
  const std::set<std::pair<unsigned, unsigned>> expected{
      {0b00, 1}, {0b10, 0}, {0b01, 1}, {0b10, 1}, {0b11, 0}, {0b01, 0}};
  EXPECT_EQ(on_path, expected);
  // The path passes through all four states, so no node stays plain.
  for (std::size_t s = 0; s < 4; ++s) {
    EXPECT_TRUE(diagram->picture.nodes[s].stroke.emphasised);
  }
}

TEST(StateDiagram, PuncturingLeavesTheDiagram) {
  const Code plain = MustMake({"111", "101", "011"});
  const Code punctured = MustMake({"111", "101", "011"}, MatrixRows{"11", "10", "01"});
  // P must add no text to the picture, such as a table or a caption, so the counts are equal.
  EXPECT_EQ(StateDiagram(plain)->picture.texts.size(),
            StateDiagram(punctured)->picture.texts.size());
}

// One refused input; without information only the code can be the reason. An empty message means
// that just the reason is compared.
struct RefusalCase {
  const char* name;
  MatrixRows g;
  std::optional<BitString> information;
  RefusalReason reason;
  std::string message;
};

class DiagramRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DiagramRefusalTest, RefusedWithOneGermanMessage) {
  const RefusalCase& c = GetParam();
  // MakeCode has to accept each G here, or MustMake reports a failure; the refusal under test
  // comes from StateDiagram.
  const Checked<StateDiagramLayout> diagram = StateDiagram(MustMake(c.g), c.information);
  ASSERT_FALSE(diagram);
  EXPECT_EQ(diagram.why().reason, c.reason);
  EXPECT_FALSE(diagram.refusal().empty());
  if (!c.message.empty()) {
    EXPECT_EQ(diagram.refusal(), c.message);
  }
}

// The size cases lie one past the limit: six columns give m = 5 after 4, and 4097 bits follow
// 4096.
INSTANTIATE_TEST_SUITE_P(
    Input, DiagramRefusalTest,
    ::testing::Values(
        RefusalCase{"NonBinaryG", {"111", "101", "0-1"}, std::nullopt,
                    RefusalReason::kNonBinaryCharacter, ""},
        RefusalCase{"MemoryBeyondFour", {"100111", "101011", "111101"}, std::nullopt,
                    RefusalReason::kOther,
                    "Das Zustandsdiagramm wird bis m = 4 (16 Zustände) gezeichnet; dieser Code "
                    "hat m = 5."},
        RefusalCase{"InformationNotBinary", {"111", "101", "011"}, BitString("1<1"),
                    RefusalReason::kInformationCharacters, ""},
        RefusalCase{"InformationTooLong", {"111", "101", "011"}, BitString(4097, '0'),
                    RefusalReason::kOther,
                    "Die Informationsfolge ist zu lang für den Pfad im Zustandsdiagramm: "
                    "höchstens 4096 Bits, sie hat 4097."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viterbi::diagrams
