// "Code-Eigenschaften": d_free, paths at d_free, catastrophic, rate.

#include "analyses/code_properties.h"
#include "engine/notation.h"
#include "exercises/exercise_common.h"

namespace viterbi::detail {

// Task, parts and solution grow side by side, so that the questions, the answer fields and the
// worked solution keep the same order. A change to one of the three has to be made in the others.
Checked<Exercise> PropertiesExercise(ExerciseRandom& random, int level) {
  const int k = ConstraintLengthFor(random, level);
  // Without `good`, catastrophic codes come through as well, so that the yes/no question can have
  // either answer. The least distance of 0 is not looked at then.
  const Checked<Code> code = RandomGenerator(random, k, false, 0);
  if (!code) {
    return RefusedLike(code);
  }
  const FreeDistanceResult free = FreeDistance(*code);
  const Checked<Code> punctured =
      RandomlyPunctured(random, *code, level == 1 ? 2 : random.Between(2, 4));
  if (!punctured) {
    return RefusedLike(punctured);
  }
  Exercise exercise;
  // This is the code without P: distance, paths and the catastrophic property refer to it, and P
  // serves the question about the rate alone.
  exercise.code = *code;
  exercise.task = "Gegeben ist der Faltungscode mit " + CodeText(*code) +
                  " (K = " + std::to_string(k) + ").\nBestimmen Sie die freie Distanz d_free";
  exercise.parts = {SinglePart("Freie Distanz", AnswerType::kNumbers, std::to_string(free.d_free))};
  std::string solution = "Freie Distanz: " + std::to_string(free.d_free) + "\n";
  // In a catastrophic code a path can circle outside state 0 without gaining weight, so the number
  // of paths need not be finite. The question is left out and three parts remain instead of four.
  if (!free.catastrophic) {
    const SpectrumResult spectrum = DistanceSpectrum(*code, 1);
    const std::string paths = std::to_string(spectrum.terms.front().paths);
    exercise.task += ", die Zahl der Pfade mit dem Gewicht d_free";
    exercise.parts.push_back(SinglePart("Pfade mit Gewicht d_free", AnswerType::kNumbers, paths));
    solution += "Pfade mit Gewicht " + std::to_string(free.d_free) + ": " + paths + "\n";
  }
  exercise.task += ", ob der Code katastrophal ist, und die Rate des mit " +
                   MatrixText('P', *punctured->Puncturing()) + " punktierten Codes.";
  exercise.parts.push_back(
      SinglePart("Katastrophal", AnswerType::kYesNo, free.catastrophic ? "ja" : "nein"));
  exercise.parts.push_back(
      SinglePart("Rate mit P", AnswerType::kFraction, RateText(punctured->Rate())));
  solution += free.catastrophic
                  ? "Katastrophal: ja, ein Zyklus mit Gewicht 0 läuft durch Zustände außer 0.\n"
                  : "Katastrophal: nein, kein Zyklus mit Gewicht 0 außer im Zustand 0.\n";
  // For P = (11, 10, 01) the period is 2 and 4 bits are sent, which gives 2/4, equal to 1/2.
  solution += "Rate mit P: " + std::to_string(punctured->Period()) + " Informationsbits je " +
              std::to_string(punctured->SentPerPeriod()) +
              " gesendete Bits = " + RateText(punctured->Rate());
  exercise.solution = solution;
  return exercise;
}

}  // namespace viterbi::detail
