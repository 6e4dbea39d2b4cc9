// "Fehlermuster": code sequence, error pattern, received sequence.

#include "engine/received_word.h"
#include "exercises/exercise_common.h"

namespace viterbi::detail {

// Sets two kinds of task from the same three sequences: find the error pattern, or apply it to the
// code sequence. No code is drawn, the bits are simply random, so nothing can be refused here.
Checked<Exercise> ErrorsExercise(ExerciseRandom& random, int level) {
  Exercise exercise;
  const std::size_t length = level == 1 ? 12 : level == 2 ? 18 : 27;
  const int errors = level == 1 ? 1 : level == 2 ? random.Between(2, 3) : random.Between(3, 5);
  const BitString code_sequence = random.Bits(length);
  const BitString received = WithErrors(random, code_sequence, errors, level == 3);
  // Derived from the two sequences instead of drawn separately, so the three agree: 1011 sent and
  // 1001 received give 0010.
  const BitString pattern = CoupleErrors(code_sequence, received);
  // Level 1 always asks for the received sequence.
  const bool find_pattern = level > 1 && random.Chance(50);
  if (find_pattern) {
    exercise.task = "Gesendet wurde die Kodefolge " + Grouped(code_sequence) +
                    ", empfangen die Folge " + Grouped(received) +
                    ".\nGeben Sie das Fehlermuster an (1 an jeder falschen Stelle).";
    exercise.parts = {SinglePart("Fehlermuster", AnswerType::kBits, pattern)};
  } else {
    exercise.task = "Gesendet wurde die Kodefolge " + Grouped(code_sequence) +
                    ", der Kanal fügt das Fehlermuster " + Grouped(pattern) +
                    " hinzu.\nGeben Sie die Empfangsfolge an.";
    exercise.parts = {SinglePart("Empfangsfolge", AnswerType::kBits, received)};
  }
  // Shows the whole sum in both cases, whichever line was asked for.
  exercise.solution = "  Kodefolge     " + Grouped(code_sequence) + "\n⊕ Fehlermuster  " +
                      Grouped(pattern) + "\n= Empfangsfolge " + Grouped(received) +
                      "\nStellenweise: 0 ⊕ 0 = 1 ⊕ 1 = 0, 0 ⊕ 1 = 1 ⊕ 0 = 1.";
  return exercise;
}

}  // namespace viterbi::detail
