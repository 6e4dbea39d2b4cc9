// "Trellis-Tabelle": the table's bytes of a small G.

#include <cstdio>

#include "engine/notation.h"
#include "engine/trellis_table.h"
#include "exercises/exercise_common.h"

namespace viterbi::detail {

// One pass over the states collects the expected byte, its label and a row of the solution, so
// `items` and `item_labels` stay in step and a check can name the state with the wrong byte.
Checked<Exercise> TableExercise(ExerciseRandom& random, int level) {
  const Checked<Code> code = RandomGenerator(random, ConstraintLengthFor(random, level), false, 0);
  if (!code) {
    return RefusedLike(code);
  }
  Exercise exercise;
  exercise.code = *code;
  const unsigned m = code->Memory();
  exercise.task =
      "Gegeben ist der Faltungscode mit " + CodeText(*code) +
      " (K = " + std::to_string(code->ConstraintLength()) +
      ").\nGeben Sie die Trellis-Tabelle an: für jeden Zustand s = " + StateLabel(0, m) + " ... " +
      StateLabel(code->States() - 1, m) +
      " ein Byte in Hexadezimal. Die Bits 7..5 sind das Ausgangssymbol des "
      "Übergangs vom geraden Vorgänger, die Bits 4..2 das vom ungeraden, die Bits "
      "1..0 sind 00 in der ersten und 11 in der zweiten Hälfte der Tabelle.\n"
      "Der Zustand enthält die letzten " +
      std::to_string(m) + " Informationsbits, das neueste zuerst.";
  AnswerPart part;
  part.label = "Trellis-Tabelle";
  part.type = AnswerType::kHexBytes;
  std::string solution = "Zustand  gerader Vorgänger  ungerader Vorgänger  Byte\n";
  for (std::size_t s = 0; s < code->States(); ++s) {
    const std::uint8_t byte = code->Table()[s];
    part.items.push_back(HexByteText(byte));
    part.item_labels.push_back("Byte von Zustand " + StateLabel(s, m));
    // The newest bit is on top, so doubling pushes it out through the mask and frees the lowest
    // place for the oldest bit of the predecessor, 0 or 1. With 4 states, s = 1 and s = 3 both
    // give 2, hence the predecessors 2 and 3. The mask relies on the number of states being a
    // power of two.
    const std::size_t even = (2 * s) & (code->States() - 1);
    char line[128];
    // The width 7 puts the state under the heading "Zustand".
    std::snprintf(line, sizeof line, "%7s  %s: %s  %s: %s  %s\n", StateLabel(s, m).c_str(),
                  StateLabel(even, m).c_str(), SymbolLabel(EvenPredecessorSymbol(byte)).c_str(),
                  StateLabel(even + 1, m).c_str(), SymbolLabel(OddPredecessorSymbol(byte)).c_str(),
                  HexByteText(byte).c_str());
    solution += line;
  }
  // `parts` receives a copy, so `part` can still supply the closing line.
  exercise.parts = {part};
  exercise.solution = solution + "Tabelle: " + part.Expected();
  return exercise;
}

}  // namespace viterbi::detail
