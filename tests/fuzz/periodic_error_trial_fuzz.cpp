// The periodic-error trial on small bounded inputs: any word, G, P and field values.
#include <climits>
#include <cstdlib>
#include <stdexcept>

#include "analyses/periodic_error_trial.h"
#include "analyses/random31.h"
#include "fuzz_input.h"

// Builds a code and a word from the input, prepares the trial sequences and runs the trial with
// small, partly negative field values. MakeCode and PrepareTrialSequences come in this order
// because the second needs the checked code, and a refusal by either ends the run quietly. The
// callback checks the order, the percentage and the formatted text of each result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  viterbi::fuzzing::SilenceMessages();
  FuzzedDataProvider data(bytes, size);
  viterbi::CodeRows code;
  code.generator.row1 = viterbi::fuzzing::NextString(data, 8);
  code.generator.row2 = viterbi::fuzzing::NextString(data, 8);
  code.generator.row3 = viterbi::fuzzing::NextString(data, 8);
  viterbi::MatrixRows p;
  p.row1 = viterbi::fuzzing::NextString(data, 6);
  p.row2 = viterbi::fuzzing::NextString(data, 6);
  p.row3 = viterbi::fuzzing::NextString(data, 6);
  const std::string word = viterbi::fuzzing::NextString(data, 8);
  // The puncturing stays unset when the flag is false, so codes with and without a matrix both
  // occur.
  if (data.ConsumeBool()) {
    code.puncturing = p;
  }
  const auto x = data.ConsumeIntegralInRange<std::int32_t>(-3, 8);
  const auto first = data.ConsumeIntegralInRange<std::int32_t>(-3, 12);
  const auto last = data.ConsumeIntegralInRange<std::int32_t>(-3, 12);
  const auto trials = data.ConsumeIntegralInRange<std::int32_t>(-2, 3);

  viterbi::Random31Generator generator(data.ConsumeIntegral<std::uint64_t>());
  const viterbi::Checked<viterbi::Code> checked = viterbi::MakeCode(code);
  if (!checked) {
    return 0;
  }
  const viterbi::Checked<viterbi::TrialSequences> sequences =
      viterbi::PrepareTrialSequences(word, *checked);
  if (!sequences) {
    return 0;
  }
  // The error count the next result must carry. It goes up by one per callback, so with first = 2
  // the results must come as 2, 3, 4; a skipped or repeated count aborts.
  std::int32_t expected = first;
  try {
    viterbi::RunPeriodicErrorTrial(
        *sequences, x, first, last, trials, generator, [&](const viterbi::TrialResult& result) {
          if (result.error_count != expected++ || result.percentage < 0 ||
              result.percentage > 100 || viterbi::FormatTrialResult(result).empty()) {
            std::abort();
          }
          return true;
        });
  } catch (const viterbi::TrialDivisionByZero&) {
    if (expected != first) {
      std::abort();  // thrown only before any result
    }
  }
  return 0;
}
