// The periodic-error trial.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "analyses/periodic_error_trial.h"
#include "analyses/random31.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/progress.h"
#include "cli/windows1252.h"
#include "engine/text_code.h"

namespace viterbi::cli {

namespace {

// Measures how often decoding recovers a word after random errors were put into every period of
// its code sequence. RunTrial parses the code, resolves and checks the word, prepares the
// sequences and checks the divisors, all before the first trial, so input refused there produces
// no output. RunPeriodicErrorTrial then reports through two callbacks, one for each result and one
// for progress, which share the progress bar and the interrupt flag. AddTrialCommand fills the
// options from the command line.
struct TrialOptions {
  std::string generator = kDefaultGenerator;
  // Empty unless the option is given, which ParseCode can tell apart from an empty string.
  std::optional<std::string> puncturing;
  std::string word = "EXAMPLE";
  std::int32_t x = 5;
  std::int32_t first = 0;
  // Both ends count: the defaults 0 to 13 cover 14 error counts, and equal ends give one.
  std::int32_t last = 13;
  std::int32_t trials = 100;
  bool json = false;
};

// Only "@".."_" and the space have a 5-bit group of bits.
void CheckWord(const std::string& name, const std::string& word) {
  // Expects Windows-1252, where an index counts characters. The message counts from 1 and shows
  // the character in UTF-8: "EXaMPLE" has its first bad character at index 2, reported as 'a' at
  // position 3.
  const std::size_t i = FirstCharacterWithoutCode(word);
  if (i != std::string::npos) {
    throw RefusedInput(name + ": '" + Windows1252ToUtf8(word.substr(i, 1)) + "' at position " +
                       std::to_string(i + 1) +
                       " has no code of five bits; use A-Z, @, [, \\, ], ^, _ and space");
  }
}

// The trial divides by the number of trials and draws positions below the
// period; either being 0 would leave no percentage to print.
void CheckDivisors(const TrialOptions& options, const Code& code) {
  // An empty range has no error count to try and so nothing to divide; even 0 trials are then
  // accepted.
  if (options.first > options.last) {
    return;
  }
  if (options.trials == 0) {
    throw RefusedInput("--trials: 0 trials give no percentage");
  }
  // The period depends on the code as well as on --x, so this check needs the accepted code and
  // cannot be made while parsing options.
  if (options.trials > 0 && TrialPeriod(options.x, code) == 0) {
    throw RefusedInput("--x: a period of 0 bits holds no errors");
  }
}

int RunTrial(const TrialOptions& options, Session& session) {
  // Comes before the word is resolved, so rows that ParseCode throws on end the run before "-"
  // reads standard input.
  const CodeRows rows = ParseCode(options.generator, options.puncturing);
  std::string name = "--word";
  const std::string word = Utf8ToWindows1252(ResolveArgument(options.word, name, session));
  // Gets the same `name` as ResolveArgument, so that the refusal names the argument the word came
  // from.
  CheckWord(name, word);
  const Code code = AcceptCode(rows);

  // Refuses, with the engine's message, a code sequence beyond the decoder's bound too.
  const Checked<TrialSequences> sequences = PrepareTrialSequences(word, code);
  if (!ReportRefusal(sequences)) {
    return kExitRefused;
  }
  CheckDivisors(options, code);

  // Every invocation starts the generator at its seed.
  Random31Generator generator;
  InterruptFlag interrupt;
  ProgressBar bar(session.err, session.progress, "trial");
  JsonListing results(session.out, "results", options.json);
  const Checked<TrialOutcome> outcome = RunPeriodicErrorTrial(
      *sequences, options.x, options.first, options.last, options.trials, generator,
      [&](const TrialResult& result) {
        if (options.json) {
          results.Add(Json{{"errors", result.error_count},
                           {"period", result.period},
                           {"percent", result.percentage}});
        } else {
          // The result line would otherwise be appended to a bar drawn on the same terminal. The
          // flush makes each line visible as soon as its error count is finished, and keeps it if
          // the run is stopped.
          bar.Clear();
          session.out << FormatTrialResult(result) << '\n' << std::flush;
        }
        return !interrupt.raised();
      },
      [&](std::int64_t done, std::int64_t total) {
        // The casts come before the division, since an integer quotient would stay 0 until the
        // very end.
        bar.Update(static_cast<double>(done) / static_cast<double>(total));
        return !interrupt.raised();
      });
  bar.Clear();
  // After the checks above, refused only for more errors than a period has bits.
  if (!ReportRefusal(outcome)) {
    return kExitRefused;
  }
  // An interrupted run gets here too, so its JSON listing is finished with the results so far;
  // FinishedStatus then picks the exit status from the flag.
  results.Finish();
  return FinishedStatus(interrupt, session);
}

}  // namespace

void AddTrialCommand(CLI::App& app, CommandRun& selected) {
  // Shared ownership keeps the fields alive until parsing, which happens after this function has
  // returned.
  auto options = std::make_shared<TrialOptions>();
  CLI::App* command = app.add_subcommand(
      "trial", "Count how often the code corrects random errors in every period");
  AddGeneratorOption(*command, options->generator);
  AddPuncturingOption(*command, options->puncturing);
  command->add_option("--word", options->word, "Source word; - reads a line of standard input")
      ->capture_default_str();
  // In the footer's example the default 5 gives a period of 30 code bits, so K is 6 there.
  command->add_option("--x", options->x, "Period length in multiples of K")->capture_default_str();
  command->add_option("--from", options->first, "First error count")->capture_default_str();
  command->add_option("--to", options->last, "Last error count")->capture_default_str();
  // With the default of 100, one trial is one percentage point: the 97% in the example means 97 of
  // 100 decoded correctly.
  command->add_option("--trials", options->trials, "Trials per error count")->capture_default_str();
  AddJsonFlag(*command, options->json);
  command->footer(
      "Encodes the word's bits, flips that many distinct random bits in every whole period\n"
      "of x * K code bits, decodes, and prints per error count the share of trials that\n"
      "gave the information sequence back. The random generator starts at the same seed\n"
      "every time, so a run repeats exactly. A progress bar shows on a terminal; Ctrl-C\n"
      "stops the run after the lines printed so far.\n"
      "JSON: {\"results\": [{\"errors\": E, \"period\": W, \"percent\": P}, ...]}\n\n"
      "Example:\n"
      "  $ viterbi-cli trial --from 4 --to 7\n"
      "  Bei 4 zufälligen Fehlern je 30er Periode: 100% wieder richtig dekodiert.\n"
      "  Bei 5 zufälligen Fehlern je 30er Periode: 97% wieder richtig dekodiert.\n"
      "  Bei 6 zufälligen Fehlern je 30er Periode: 53% wieder richtig dekodiert.\n"
      "  Bei 7 zufälligen Fehlern je 30er Periode: 0% wieder richtig dekodiert.");
  SelectOnParse(*command, options, selected, RunTrial);
}

}  // namespace viterbi::cli
