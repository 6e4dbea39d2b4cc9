// The commands over the code's properties: spectrum, codes.

#include <charconv>
#include <memory>
#include <optional>
#include <string>

#include "analyses/code_properties.h"
#include "analyses/known_codes.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/progress.h"

namespace viterbi::cli {

namespace {

struct SpectrumOptions {
  std::string generator = kDefaultGenerator;
  std::optional<std::string> puncturing;
  int terms = 5;
  bool json = false;
};

struct CodesOptions {
  bool json = false;
};

// The shortest text that reads back as `value`: "1.5", "11".
std::string Number(double value) {
  // The shortest round-trip form of a double takes at most 24 characters, so 32 are enough and
  // to_chars cannot fail here. It writes no closing zero, hence the string is built from both
  // ends.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// Gives the comma form that -g and -p read, so a line printed by codes can be used as arguments
// again.
std::string Rows(const MatrixRows& rows) {
  return rows.row1 + "," + rows.row2 + "," + rows.row3;
}

int RunSpectrum(const SpectrumOptions& options, Session& session) {
  const Code code = AcceptCode(ParseCode(options.generator, options.puncturing));
  // A code that the analysis does not take is refused before the signal handler and the bar are
  // set up.
  if (std::string refusal = PropertiesRefusal(code); !refusal.empty()) {
    throw RefusedInput(refusal);
  }
  // Must live from before the run until FinishedStatus has read it; its destructor gives Ctrl-C
  // its former effect back.
  InterruptFlag interrupt;
  ProgressBar bar(session.err, session.progress, "spectrum");
  // The callback serves both directions: it passes the share done to the bar, and its false after
  // Ctrl-C asks the run to stop, which the outcome kCancelled then reports.
  const SpectrumResult result = DistanceSpectrum(code, options.terms, [&](double share) {
    bar.Update(share);
    return !interrupt.raised();
  });
  if (!result.refusal.empty()) {
    ReportMessage(result.refusal);  // the terms below an overflow are still printed
  }
  bar.Clear();
  // A cancelled run prints no results, not even d_free.
  if (result.outcome == PropertiesOutcome::kCancelled) {
    return FinishedStatus(interrupt, session);
  }
  // A refusal with no terms leaves nothing to print, so standard output stays empty. With some
  // terms the function goes on to print them and still ends with kExitRefused at the bottom.
  if (result.outcome == PropertiesOutcome::kRefused && result.terms.empty()) {
    return kExitRefused;
  }
  const bool catastrophic = result.outcome == PropertiesOutcome::kCatastrophic;
  const bool punctured = code.Punctured();
  if (options.json) {
    Json terms = Json::array();
    for (const SpectrumTerm& term : result.terms) {
      Json entry{
          {"d", term.d}, {"paths", term.paths}, {"information_weight", term.information_weight}};
      // Only a punctured code has these two keys, while the period is in every document; the text
      // output leaves the period out as well without puncturing.
      if (punctured) {
        entry["paths_per_column"] = term.paths_per_column;
        entry["information_per_column"] = term.information_per_column;
      }
      terms.push_back(entry);
    }
    WriteJson(session.out, Json{{"d_free", result.d_free},
                                {"catastrophic", catastrophic},
                                {"period", result.period},
                                {"spectrum", terms}});
  } else {
    session.out << "d_free: " << result.d_free << '\n'
                << "catastrophic: " << (catastrophic ? "yes" : "no") << '\n';
    if (punctured) {
      session.out << "period: " << result.period << '\n';
    }
    if (!catastrophic) {
      // The header and the rows below test the same flag and must keep the same column order:
      // three columns without puncturing, five with it.
      session.out << (punctured ? "d a_d c_d a_d/T c_d/T\n" : "d a_d c_d\n");
      for (const SpectrumTerm& term : result.terms) {
        session.out << term.d << ' ' << term.paths << ' ' << term.information_weight;
        if (punctured) {
          session.out << ' ' << Number(term.paths_per_column) << ' '
                      << Number(term.information_per_column);
        }
        session.out << '\n';
      }
    }
  }
  // Terms beyond 64-bit counts were refused with a message; those below stand.
  return result.outcome == PropertiesOutcome::kRefused ? kExitRefused : kExitSuccess;
}

int RunCodes(const CodesOptions& options, Session& session) {
  if (options.json) {
    Json codes = Json::array();
    for (const KnownCode& known : KnownCodes()) {
      const MatrixRows& g = known.code.generator;
      // A braced list of three strings becomes a JSON array. "p" starts as null so that every
      // entry has the key, and the assignment below fills it in place, which keeps the order of
      // the fields.
      Json entry{{"name", known.name},
                 {"g", {g.row1, g.row2, g.row3}},
                 {"p", nullptr},
                 {"d_free", known.d_free}};
      if (const std::optional<MatrixRows>& p = known.code.puncturing) {
        entry["p"] = {p->row1, p->row2, p->row3};
      }
      codes.push_back(entry);
    }
    WriteJson(session.out, Json{{"codes", codes}});
    return kExitSuccess;
  }
  for (const KnownCode& known : KnownCodes()) {
    session.out << known.name << ": -g " << Rows(known.code.generator);
    if (known.code.puncturing) {
      session.out << " -p " << Rows(*known.code.puncturing);
    }
    session.out << ", d_free " << known.d_free << '\n';
  }
  return kExitSuccess;
}

}  // namespace

void AddSpectrumCommand(CLI::App& app, CommandRun& selected) {
  // A command line with no options analyses kDefaultGenerator with no puncturing given and 5
  // terms. With --terms 2 and d_free 13 the terms are d = 13 and 14.
  auto options = std::make_shared<SpectrumOptions>();
  CLI::App* command = app.add_subcommand(
      "spectrum", "Print the free distance and the distance spectrum; tell catastrophic codes");
  AddGeneratorOption(*command, options->generator);
  AddPuncturingOption(*command, options->puncturing);
  command
      ->add_option("--terms", options->terms,
                   "Number of spectrum terms, d = d_free .. d_free + N - 1 (1 to 50)")
      ->capture_default_str();
  AddJsonFlag(*command, options->json);
  command->footer(
      "a_d counts the paths that leave state 0 and first return to it with d code bits 1,\n"
      "c_d their information bits 1. With -p a path may start in any column of P: the\n"
      "counts are summed over the columns and also given per column (a_d/T, c_d/T). A\n"
      "catastrophic code (a cycle of weight 0 outside state 0) has no finite spectrum:\n"
      "only d_free is printed.\n"
      "JSON: {\"d_free\": 13, \"catastrophic\": false, \"period\": 1, \"spectrum\": [{\"d\": 13,\n"
      "       \"paths\": 1, \"information_weight\": 1}, ...]}\n\n"
      "Example:\n"
      "  $ viterbi-cli spectrum --terms 2\n"
      "  d_free: 13\n"
      "  catastrophic: no\n"
      "  d a_d c_d\n"
      "  13 1 1\n"
      "  14 3 8");
  SelectOnParse(*command, options, selected, RunSpectrum);
}

void AddCodesCommand(CLI::App& app, CommandRun& selected) {
  // Even a single flag goes through a shared options object, as SelectOnParse runs the command
  // later, after this function has returned.
  auto options = std::make_shared<CodesOptions>();
  CLI::App* command =
      app.add_subcommand("codes", "List the known good codes with their G, P and free distance");
  AddJsonFlag(*command, options->json);
  command->footer(
      "The best rate-1/3 codes by free distance for K = 3 to 14, and the K = 7 code\n"
      "(171, 133) punctured to the rates 1/2 to 7/8. G and P as -g and -p take them.\n"
      "JSON: {\"codes\": [{\"name\": \"...\", \"g\": [\"101\", \"111\", \"111\"], \"p\": null,\n"
      "                   \"d_free\": 8}, ...]}\n\n"
      "Example:\n"
      "  $ viterbi-cli codes | head -n 1\n"
      "  K = 3, Rate 1/3 (5, 7, 7): -g 101,111,111, d_free 8");
  SelectOnParse(*command, options, selected, RunCodes);
}

}  // namespace viterbi::cli
