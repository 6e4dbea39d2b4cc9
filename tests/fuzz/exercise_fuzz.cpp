// Any kind, level and seed: an exercise is refused exactly outside the
// ranges, and otherwise its own answer is right.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "exercises/answer_check.h"
#include "exercises/exercise.h"

// Draws a kind, a level and a seed, and aborts if MakeExercise accepts or refuses against the
// range check made here. For an accepted exercise, the expected answer of each part is handed back
// to CheckAnswers, which must call the whole set right.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const auto kind = viterbi::kExerciseKinds[data.ConsumeIntegralInRange<std::size_t>(0, 5)];
  const int level = data.ConsumeIntegralInRange<int>(-1, 5);
  // The shift by 0 to 63 bits spreads the seeds over all magnitudes; a shift of 63 leaves just 0
  // or 1.
  const std::uint64_t seed =
      data.ConsumeIntegral<std::uint64_t>() >> data.ConsumeIntegralInRange<int>(0, 63);
  const viterbi::Checked<viterbi::Exercise> exercise = viterbi::MakeExercise({kind, level, seed});
  const bool valid = level >= 1 && level <= 3 && seed <= viterbi::kMaxSeed;
  if (exercise.ok() != valid) {
    std::abort();
  }
  if (!exercise) {
    return 0;
  }
  std::vector<std::string> answers;
  for (const viterbi::AnswerPart& part : exercise->parts) {
    answers.push_back(part.Expected());
  }
  if (!viterbi::CheckAnswers(*exercise, answers).right) {
    std::abort();
  }
  return 0;
}
