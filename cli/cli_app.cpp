/*
 * Runs one command line from parsing to exit status. Every command is registered on the CLI11 app
 * together with one shared CommandRun, which is called once parsing has succeeded. Usage errors
 * end the run before a Session exists; after that, engine messages go to the error stream through
 * a handler installed for the duration of the command. Exceptions derived from std::exception that
 * leave the command become one line of error text and the refused status.
 */
#include "cli/cli_app.h"

#include <exception>
#include <new>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/session.h"
#include "engine/engine_messages.h"

namespace viterbi::cli {

namespace {

constexpr const char* kProgram = "viterbi-cli";

// Routes the engine's messages to standard error for the life of the object and
// notes that the engine refused something.
class EngineMessagesToStderr {
 public:
  // The handler holds a reference to the session, so the session must outlive this object. The
  // handler that was installed before is kept for the destructor to put back.
  explicit EngineMessagesToStderr(Session& session)
      : previous_(SetMessageHandler([&session](const std::string& text) {
          session.err << kProgram << ": " << text << '\n';
          session.engine_refused = true;
        })) {}
  ~EngineMessagesToStderr() { SetMessageHandler(std::move(previous_)); }
  // A copy would restore the earlier handler a second time, possibly while another one is in use.
  EngineMessagesToStderr(const EngineMessagesToStderr&) = delete;
  EngineMessagesToStderr& operator=(const EngineMessagesToStderr&) = delete;

 private:
  MessageHandler previous_;
};

void Describe(CLI::App& app) {
  // Exactly one command is required; none at all is a parse error and ends as a usage error.
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string(kProgram) + " " + VITERBI_VERSION);
  app.footer("G is given as -g ROW1,ROW2,ROW3 (default " + std::string(kDefaultGenerator) +
             "); -p ROW1,ROW2,ROW3\n"
             "turns puncturing on. A sequence or text argument - reads one line from standard\n"
             "input. --json on any command writes one JSON document instead of plain lines.\n\n"
             "Exit status: 0 done, 1 input refused (message on standard error), 2 usage error,\n"
             "130 stopped by Ctrl-C.\n\n"
             "Examples:\n"
             "  $ viterbi-cli table -g 111,101,011\n"
             "  1C A8 C7 73\n"
             "  $ viterbi-cli text2bits EXAMPLE | viterbi-cli encode - | viterbi-cli decode -\n\n"
             "Run 'viterbi-cli COMMAND --help' for the options and an example of a command.");
}

// Names the command if parsing got as far as recognising one: a bad option after "decode" gives
// "see 'viterbi-cli decode --help'", a missing command "see 'viterbi-cli --help'".
std::string HelpHint(const CLI::App& app) {
  const auto selected = app.get_subcommands();
  std::string command = kProgram;
  if (!selected.empty()) {
    command += " " + selected.front()->get_name();
  }
  return "see '" + command + " --help'";
}

}  // namespace

int RunCli(int argc, const char* const* argv, std::istream& in, std::ostream& out,
           std::ostream& err, bool progress) {
  CLI::App app{
      "The rate-1/3 convolutional code of VITERBI from the shell: trellis table, encoder, "
      "hard-decision Viterbi decoder with puncturing, the text code, the periodic-error trial, "
      "the free-distance search, the free distance and spectrum of a code, known codes, and the "
      "bit-error rate over Eb/N0 by simulation, merged from several runs.",
      kProgram};
  Describe(app);
  CommandRun selected;
  AddTableCommand(app, selected);
  AddEncodeCommand(app, selected);
  AddDecodeCommand(app, selected);
  AddTextToBitsCommand(app, selected);
  AddBitsToTextCommand(app, selected);
  AddTrialCommand(app, selected);
  AddSearchCommand(app, selected);
  AddSpectrumCommand(app, selected);
  AddCodesCommand(app, selected);
  AddBerCommand(app, selected);
  AddBerMergeCommand(app, selected);
  AddExerciseCommand(app, selected);
  AddCheckCommand(app, selected);
  AddSheetCommand(app, selected);
  AddDrawCommand(app, selected);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports help and version requests by throwing as well, so the exit code has to
    // separate them from real errors.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      return app.exit(e, out, err);  // --help or --version
    }
    err << kProgram << ": " << e.what() << " (" << HelpHint(app) << ")\n";
    return kExitUsage;
  }

  Session session{in, out, err, progress};
  // Declared after the session and therefore destroyed before it, which keeps the handler's
  // reference valid.
  EngineMessagesToStderr messages(session);
  try {
    return selected(session);
  } catch (const RefusedInput& e) {
    err << kProgram << ": " << e.what() << '\n';
  } catch (const std::bad_alloc&) {
    // This handler must stand before the one for std::exception, the base class of std::bad_alloc,
    // or its wording would never be used.
    err << kProgram << ": not enough memory for this input\n";
  } catch (const std::exception& e) {
    err << kProgram << ": " << e.what() << '\n';
  }
  return kExitRefused;
}

}  // namespace viterbi::cli
