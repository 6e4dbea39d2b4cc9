/*
 * Checks the drawn encoder circuit against the code it depicts: the taps against the ones of G,
 * the register contents against the information bits, and the symbols, joined over a whole run,
 * against Encode. MustMake and Generators supply the codes, EncoderCircuit or EncoderCircuitStep
 * turns them into a layout, and Faults must return an empty string for its picture. The random
 * tests start from a fixed seed, so a failing matrix comes back on the next run. The remaining
 * tests cover the table of P at the output and input just beyond the limits, which must be refused
 * with a set reason and, where one is given, an exact message.
 */
#include "diagrams/encoder_circuit.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "diagram_codes.h"
#include "engine/encoding.h"
#include "engine/notation.h"

namespace viterbi::diagrams {
namespace {

using testing::Faults;
using testing::Generators;
using testing::MustMake;
using testing::RandomRow;

// Rows count from 1, as tap.row does; any r other than 1 and 2 gives row3. The reference points
// into rows, so rows must outlive it.
const BitString& Row(const MatrixRows& rows, unsigned r) {
  return r == 1 ? rows.row1 : r == 2 ? rows.row2 : rows.row3;
}

// Every K in range, odd G, with and without P: a sound layout, and the taps
// are exactly the ones of G, each a line from the register down.
TEST(EncoderCircuit, LayoutSoundAndTapsEqualG) {
  std::mt19937 rng(1);
  for (std::size_t k = 2; k <= kMaxCircuitConstraintLength; ++k) {
    // Four random and five odd matrices for each K, each drawn once without P and once with a
    // random P of 1 to 6 columns.
    for (const MatrixRows& g : Generators(k, rng)) {
      const std::size_t period = 1 + rng() % 6;
      for (const auto& p : {std::optional<MatrixRows>{},
                            std::optional<MatrixRows>{MatrixRows{RandomRow(rng, period),
                                                                 RandomRow(rng, period),
                                                                 RandomRow(rng, period)}}}) {
        const Code code = MustMake(g, p);
        const Checked<CircuitLayout> circuit = EncoderCircuit(code);
        // ASSERT, not EXPECT: the lines below dereference circuit, which holds no layout after a
        // refusal.
        ASSERT_TRUE(circuit) << circuit.refusal();
        SCOPED_TRACE(g.row1 + "," + g.row2 + "," + g.row3);
        EXPECT_EQ(Faults(circuit->picture), "");
        // Pairs of row (from 1) and register position (from 0): a second row 101 gives (2, 0) and
        // (2, 2).
        std::set<std::pair<unsigned, std::size_t>> expected, drawn;
        for (unsigned r = 1; r <= 3; ++r) {
          for (std::size_t j = 0; j < k; ++j) {
            if (Row(g, r)[j] == '1') {
              expected.emplace(r, j);
            }
          }
        }
        // -1 means not seen yet: the first tap sets the height and the later ones must match it
        // exactly. Index 0 of bus_y stays unused because rows count from 1. For a G of zeros the
        // loop never runs and both sets stay empty.
        double register_y = -1;
        std::vector<double> bus_y(4, -1);
        for (const CircuitTap& tap : circuit->taps) {
          drawn.emplace(tap.row, tap.position);
          // No step is given here, so the register has no contents that could make a tap active.
          EXPECT_FALSE(tap.active);
          const Line& line = circuit->picture.lines.at(tap.line);
          EXPECT_EQ(line.from.x, line.to.x);  // vertical
          EXPECT_LT(line.from.y, line.to.y);  // downwards
          if (register_y < 0) register_y = line.from.y;
          EXPECT_EQ(line.from.y, register_y);  // all on the register's wire
          if (bus_y[tap.row] < 0) bus_y[tap.row] = line.to.y;
          EXPECT_EQ(line.to.y, bus_y[tap.row]);  // one bus per row
        }
        // Comparing whole sets finds a missing tap as well as one drawn over a zero of G.
        EXPECT_EQ(drawn, expected);
        EXPECT_EQ(circuit->picture.title, "Kodiererschaltung");
        // m cells and three adders.
        EXPECT_EQ(circuit->picture.nodes.size(), k - 1 + 3);
      }
    }
  }
}

// The contents of each step: the encoder's own symbols in turn, the tail
// marked, the active taps those over a 1 in the register.
TEST(EncoderCircuit, StepsFollowTheEncoder) {
  std::mt19937 rng(2);
  for (std::size_t k = 2; k <= kMaxCircuitConstraintLength; ++k) {
    for (const MatrixRows& g : Generators(k, rng, 2)) {
      const Code code = MustMake(g);
      // A length of 0 can occur: then every step is a tail step, and there are still k - 1 of
      // them.
      const std::size_t length = rng() % (kMaxCircuitInformation + 1);
      const BitString information = RandomRow(rng, length);
      std::string symbols;
      for (std::size_t step = 1; step <= length + k - 1; ++step) {
        const Checked<CircuitStep> state = EncoderStep(code, information, step);
        ASSERT_TRUE(state) << state.refusal();
        EXPECT_EQ(state->steps, length + k - 1);
        EXPECT_EQ(state->tail, step > length);
        ASSERT_EQ(state->bits.size(), k);
        for (std::size_t j = 0; j < k; ++j) {
          // Position j holds the bit that came in j steps ago. The first condition keeps the
          // unsigned subtraction from wrapping, the second turns tail positions into 0. For 1011
          // at step 5, j = 0 asks for index 4, past the end, so 0; j = 1 and j = 2 read indices 3
          // and 2, both 1.
          const bool known = step >= j + 1 && step - j - 1 < length;
          EXPECT_EQ(state->bits[j], known ? unsigned(information[step - j - 1] - '0') : 0u);
        }
        symbols += SymbolLabel(state->symbol);

        const Checked<CircuitLayout> circuit = EncoderCircuitStep(code, information, step);
        ASSERT_TRUE(circuit) << circuit.refusal();
        EXPECT_EQ(Faults(circuit->picture), "") << "step " << step;
        for (const CircuitTap& tap : circuit->taps) {
          // A tap's position is also its index into the register bits, so the picture and
          // EncoderStep must agree on the order of the cells.
          EXPECT_EQ(tap.active, state->bits[tap.position] == 1);
          EXPECT_EQ(circuit->picture.lines[tap.line].stroke.emphasised, tap.active);
        }
        // The caption names the step, the tail and the symbol.
        bool caption = false;
        for (const Text& text : circuit->picture.texts) {
          // The whole text must match. For 1011 with K = 3, step 5 is the first tail step and its
          // caption starts "Schritt 5 von 6 (Tailbit): u = 0".
          caption |= text.text == "Schritt " + std::to_string(step) + " von " +
                                      std::to_string(length + k - 1) +
                                      (step > length ? " (Tailbit)" : "") + ": u = " +
                                      std::to_string(state->bits[0]) + ", Ausgangssymbol " +
                                      SymbolLabel(state->symbol);
        }
        EXPECT_TRUE(caption) << "step " << step;
        // The sequence above: L + m cells, the tail dashed, this step's emphasised.
        std::size_t cells = 0;
        for (const Box& box : circuit->picture.boxes) {
          if (box.background) continue;
          // cells counts from 0 and step from 1, hence cells + 1 below. A surplus box skips these
          // two checks and is caught by the count after the loop.
          if (cells < length + k - 1) {
            EXPECT_EQ(box.stroke.dashed, cells >= length);
            EXPECT_EQ(box.stroke.emphasised, cells + 1 == step);
          }
          ++cells;
        }
        EXPECT_EQ(cells, length + k - 1);
      }
      // The code has no P, so the symbols of all steps, tail included, joined in order must be
      // exactly what Encode returns.
      EXPECT_EQ(symbols, *Encode(information, code));
    }
  }
}

TEST(EncoderCircuit, PunctureTableAtTheOutput) {
  const Code code = MustMake({"111", "101", "011"}, MatrixRows{"110", "101", "011"});
  const Checked<CircuitLayout> circuit = EncoderCircuitStep(code, "1011", 5);
  ASSERT_TRUE(circuit);
  EXPECT_EQ(Faults(circuit->picture), "");
  // 5 + 2 sequence cells, then 3 x 3 cells of P; column (5 - 1) mod 3 = 1 emphasised.
  std::vector<const Box*> cells;
  for (const Box& box : circuit->picture.boxes) {
    if (!box.background) cells.push_back(&box);
  }
  // The four bits of 1011 and two tail steps for K = 3 give six sequence cells. ASSERT guards the
  // indexing up to cells[14] below.
  ASSERT_EQ(cells.size(), 6u + 9u);
  // The table's cells come row by row, so i % 3 is the column, and the emphasised ones are i = 1,
  // 4 and 7.
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(cells[6 + i]->stroke.emphasised, i % 3 == 1) << i;
  }
  bool caption = false;
  for (const Text& text : circuit->picture.texts) caption |= text.text == "Punktierung P";
  EXPECT_TRUE(caption);
}

// One refused input. Step 0 with an empty information asks for the plain circuit without a step.
struct RefusalCase {
  const char* name;
  MatrixRows g;
  BitString information;
  std::size_t step;
  RefusalReason reason;
  std::string message;  // empty: only the reason is checked
};

class CircuitRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CircuitRefusalTest, RefusedWithOneGermanMessage) {
  const RefusalCase& c = GetParam();
  // MustMake reports a failure if MakeCode refuses, so each G in the table has to pass MakeCode;
  // the refusal tested is the circuit's own.
  const Code code = MustMake(c.g);
  // Both conditions are needed: the StepZero case also has step 0, but its information sends it to
  // EncoderCircuitStep, where step 0 must be refused.
  const Checked<CircuitLayout> circuit = c.step == 0 && c.information.empty()
                                             ? EncoderCircuit(code)
                                             : EncoderCircuitStep(code, c.information, c.step);
  ASSERT_FALSE(circuit);
  EXPECT_EQ(circuit.why().reason, c.reason);
  EXPECT_FALSE(circuit.refusal().empty());
  if (!c.message.empty()) {
    EXPECT_EQ(circuit.refusal(), c.message);
  }
}

// The size cases sit one past their limit: K = 9 after 8, 33 bits after 32, and step 7 where four
// bits and two tail steps make 6.
INSTANTIATE_TEST_SUITE_P(
    Input, CircuitRefusalTest,
    ::testing::Values(
        RefusalCase{"NonBinaryG", {"111", "1x1", "011"}, "", 0,
                    RefusalReason::kNonBinaryCharacter, ""},
        RefusalCase{"KBeyondEight", {"111111111", "101010101", "110011001"}, "", 0,
                    RefusalReason::kOther,
                    "Die Kodiererschaltung wird bis K = 8 gezeichnet; dieser Code hat K = 9."},
        RefusalCase{"InformationNotBinary", {"111", "101", "011"}, "10a1", 1,
                    RefusalReason::kInformationCharacters, ""},
        RefusalCase{"InformationTooLong", {"111", "101", "011"}, std::string(33, '1'), 1,
                    RefusalReason::kOther,
                    "Die Informationsfolge ist zu lang für die Kodiererschaltung Schritt für "
                    "Schritt: höchstens 32 Bits, sie hat 33."},
        RefusalCase{"StepZero", {"111", "101", "011"}, "1011", 0, RefusalReason::kOther,
                    "Schritt 0 gibt es nicht: die Kodierung hat die Schritte 1 bis 6."},
        RefusalCase{"StepAfterTail", {"111", "101", "011"}, "1011", 7, RefusalReason::kOther,
                    "Schritt 7 gibt es nicht: die Kodierung hat die Schritte 1 bis 6."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EncoderCircuit, PeriodOfPBeyondTheTableRefused) {
  const std::string long_row(kMaxCircuitPeriod + 1, '1');
  const Code code = MustMake({"111", "101", "011"}, MatrixRows{long_row, long_row, long_row});
  const Checked<CircuitLayout> circuit = EncoderCircuit(code);
  ASSERT_FALSE(circuit);
  EXPECT_EQ(circuit.refusal(),
            "Die Kodiererschaltung zeigt die Punktierungsmatrix bis zur Periode 64; sie hat "
            "die Periode 65.");
  // The other side of the limit: a period of exactly kMaxCircuitPeriod must still be drawn.
  const std::string row(kMaxCircuitPeriod, '1');
  EXPECT_TRUE(EncoderCircuit(MustMake({"111", "101", "011"}, MatrixRows{row, row, row})));
}

}  // namespace
}  // namespace viterbi::diagrams
