// "Kodieren": the code sequence with the zero tail, punctured or not.

#include <cstdio>

#include "engine/decoding.h"
#include "engine/encoding.h"
#include "engine/notation.h"
#include "engine/trellis_table.h"
#include "exercises/exercise_common.h"

namespace viterbi::detail {

namespace {

// The encoder step by step: state, input bit, output symbol.
std::string EncodingSteps(const Code& code, const BitString& information) {
  // Follows the shift register from state 0 through information and tail. The m zeros of the tail
  // push every information bit out, so the last state is 0 again.
  const unsigned m = code.Memory();
  const BitString with_tail = information + std::string(m, '0');
  std::string text = "Schritt  Zustand  Eingabe  Ausgabe\n";
  std::size_t state = 0;
  for (std::size_t l = 0; l < with_tail.size(); ++l) {
    const unsigned bit = with_tail[l] == '1' ? 1 : 0;
    // The input bit enters at the top and the lowest bit drops out: with m = 2, bit 1 in state 1
    // leads to state 2. DecodeTrellis relies on the same layout when it reads bits off the states.
    const std::size_t next = (bit << (m - 1)) | (state >> 1);
    // The table is indexed by the state entered; the state left selects which of its two branches
    // applies.
    const unsigned symbol = TransitionSymbol(code.Table()[next], static_cast<std::uint32_t>(state));
    char line[96];
    std::snprintf(line, sizeof line, "%7zu  %7s  %7u  %7s%s\n", l + 1, StateLabel(state, m).c_str(),
                  bit, SymbolLabel(symbol).c_str(), l >= information.size() ? "  (Tail)" : "");
    text += line;
    state = next;
  }
  return text;
}

}  // namespace

// Draws a code and an information word and lets Encode supply the expected answer. A refused code
// is passed on to the caller.
Checked<Exercise> EncodeExercise(ExerciseRandom& random, int level) {
  const int k = ConstraintLengthFor(random, level);
  const Checked<Code> plain = RandomGenerator(random, k, true, static_cast<std::uint32_t>(k + 1));
  if (!plain) {
    return RefusedLike(plain);
  }
  // Level 1 is never punctured, level 3 always, level 2 by chance.
  const bool punctured = level == 3 || (level == 2 && random.Chance(50));
  const Checked<Code> code =
      punctured ? RandomlyPunctured(random, *plain, level == 3 ? random.Between(2, 3) : 2) : plain;
  if (!code) {
    return RefusedLike(code);
  }
  const int length = level == 1   ? random.Between(4, 6)
                     : level == 2 ? random.Between(6, 10)
                                  : random.Between(10, 14);
  const BitString information = InformationWord(random, length);
  const BitString sent = *Encode(information, *code);
  Exercise exercise;
  exercise.code = *code;
  exercise.task = "Kodieren Sie die Informationsfolge " + information + " mit dem Code " +
                  CodeText(*code) + " (K = " + std::to_string(code->ConstraintLength()) +
                  "). Der Kodierer beginnt im Zustand 0 und hängt " +
                  std::to_string(code->Memory()) + " Nullen (Tail) an.";
  if (punctured) {
    exercise.task +=
        "\nPunktieren Sie die Kodefolge mit P: Spalte für Spalte wird ein Bit nur gesendet, "
        "wo P eine 1 hat.";
  }
  // The label follows the puncturing, as the expected bits are then fewer than the full code
  // sequence.
  exercise.parts = {
      SinglePart(punctured ? "Gesendete Folge" : "Kodefolge", AnswerType::kBits, sent)};
  exercise.solution = EncodingSteps(*code, information);
  if (punctured) {
    // Encodes once more with the code before puncturing, so that the solution can show both
    // sequences.
    const BitString unpunctured = *Encode(information, *plain);
    exercise.solution += "Kodefolge: " + Grouped(unpunctured) + "\nnach der Punktierung: " + sent;
  } else {
    exercise.solution += "Kodefolge: " + Grouped(sent);
  }
  return exercise;
}

}  // namespace viterbi::detail
