// Any answer to an exercise of every kind: a verdict, never a crash; a right
// verdict has no message and a wrong one has.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "exercises/answer_check.h"
#include "exercises/exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const auto kind = viterbi::kExerciseKinds[data.ConsumeIntegralInRange<std::size_t>(0, 5)];
  const int level = data.ConsumeIntegralInRange<int>(1, 3);
  const std::uint64_t seed = data.ConsumeIntegralInRange<std::uint64_t>(0, 1000);
  const viterbi::Exercise exercise = *viterbi::MakeExercise({kind, level, seed});
  const std::string answer = data.ConsumeRemainingBytesAsString();
  const viterbi::CheckOutcome outcome =
      viterbi::CheckAnswers(exercise, viterbi::SplitAnswer(answer));
  if (outcome.right != outcome.messages.empty()) {
    std::abort();
  }
  return 0;
}
