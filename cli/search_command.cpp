// The free-distance search for puncturing matrices.

#include <memory>
#include <optional>
#include <string>

#include "analyses/free_distance_search.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/progress.h"

namespace viterbi::cli {

namespace {

// Lists puncturing matrices with their free distance and code rate, as text blocks or as one JSON
// listing. AddSearchCommand binds the command line to the options and passes RunSearch to
// SelectOnParse as the action. RunSearch gives SearchFreeDistance one callback for listed matrices
// and one for progress; both use the same bar, text buffer and interrupt flag. Text waits in the
// buffer until the next progress report, while JSON entries go straight to the listing.
struct SearchOptions {
  std::string generator = kDefaultGenerator;
  int period = 3;
  int threshold = 0;
  bool json = false;
};

int RunSearch(const SearchOptions& options, Session& session) {
  const MatrixRows g = ParseMatrixRows("-g", options.generator);

  InterruptFlag interrupt;
  ProgressBar bar(session.err, session.progress, "search");
  JsonListing matrices(session.out, "matrices", options.json);
  std::string blocks;
  // Clears the bar before writing, because `out` and `err` may be the same terminal. With nothing
  // gathered it leaves the bar alone.
  const auto flush_blocks = [&] {
    if (!blocks.empty()) {
      bar.Clear();
      session.out << blocks << std::flush;
      blocks.clear();
    }
  };
  const Checked<SearchOutcome> outcome = SearchFreeDistance(
      g.row1, g.row2, g.row3, options.period, options.threshold,
      [&](const ListedMatrix& matrix) {
        if (options.json) {
          matrices.Add(Json{{"rows", {matrix.rows.row1, matrix.rows.row2, matrix.rows.row3}},
                            {"d", matrix.d},
                            {"numerator", matrix.numerator},
                            {"denominator", matrix.denominator}});
        } else {
          AppendSearchBlock(blocks, matrix);
        }
        // False once Ctrl-C was seen. Both callbacks answer this way, so the search hears of it at
        // the next matrix or progress report.
        return !interrupt.raised();
      },
      [&](const SearchProgress& progress) {
        flush_blocks();
        bar.Update(SearchShareDone(progress, options.period));
        return !interrupt.raised();
      });
  // Blocks added since the last progress report are still in the buffer and would be lost without
  // this call.
  flush_blocks();
  bar.Clear();
  if (!ReportRefusal(outcome)) {
    return kExitRefused;  // refused before any matrix was listed
  }
  matrices.Finish();
  return FinishedStatus(interrupt, session);
}

}  // namespace

void AddSearchCommand(CLI::App& app, CommandRun& selected) {
  // The parser writes into these fields after this function has returned, so they live on the heap
  // and SelectOnParse receives the shared pointer.
  auto options = std::make_shared<SearchOptions>();
  CLI::App* command =
      app.add_subcommand("search", "List puncturing matrices by free distance and code rate");
  command
      ->add_option("-g,--generator", options->generator,
                   "Generator matrix G, 2 to 8 columns per row")
      ->type_name("ROW1,ROW2,ROW3")
      ->capture_default_str();
  command->add_option("--period", options->period, "Largest puncturing period, at most 10")
      ->capture_default_str();
  command->add_option("--threshold", options->threshold, "List only matrices with d_f >= this")
      ->capture_default_str();
  AddJsonFlag(*command, options->json);
  // A matrix of period N has 3N entries, hence 2^(3N) - 1 non-zero ones: 2^21 - 1 = 2,097,151 for
  // N = 7.
  command->footer(
      "Goes through every non-zero puncturing matrix of periods 1 to N and prints a block\n"
      "for each one whose free distance d_f reaches the threshold: P, d_f and the code\n"
      "rate R_P. Each period has eight times the matrices of the one before (period 7\n"
      "alone 2,097,151), and the work grows a little faster.\n"
      "A progress bar shows on a terminal; Ctrl-C stops after the blocks printed so far.\n"
      "JSON: {\"matrices\": [{\"rows\": [\"1\", \"0\", \"0\"], \"d\": 4, \"numerator\": 1,\n"
      "                     \"denominator\": 1}, ...]}\n\n"
      "Example:\n"
      "  $ viterbi-cli search --period 1 --threshold 13\n"
      "      |1|                                1\n"
      "  P = |1|          d = 13           R = ---\n"
      "      |1|           f                P   3\n"
      "  ");
  SelectOnParse(*command, options, selected, RunSearch);
}

}  // namespace viterbi::cli
