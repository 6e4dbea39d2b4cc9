#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <CLI/App.hpp>

#include "cli/session.h"

namespace viterbi::cli {

// A command as parsing selects it: it runs after the whole command line has
// been parsed and returns the exit status.
using CommandRun = std::function<int(Session& session)>;

// Each Add*Command registers one subcommand of `app` with its options and help;
// when the subcommand is given, `selected` receives its run.
void AddTableCommand(CLI::App& app, CommandRun& selected);
void AddEncodeCommand(CLI::App& app, CommandRun& selected);
void AddDecodeCommand(CLI::App& app, CommandRun& selected);
void AddTextToBitsCommand(CLI::App& app, CommandRun& selected);
void AddBitsToTextCommand(CLI::App& app, CommandRun& selected);
void AddTrialCommand(CLI::App& app, CommandRun& selected);
void AddSearchCommand(CLI::App& app, CommandRun& selected);
void AddSpectrumCommand(CLI::App& app, CommandRun& selected);
void AddCodesCommand(CLI::App& app, CommandRun& selected);
void AddBerCommand(CLI::App& app, CommandRun& selected);
void AddBerMergeCommand(CLI::App& app, CommandRun& selected);
void AddExerciseCommand(CLI::App& app, CommandRun& selected);
void AddCheckCommand(CLI::App& app, CommandRun& selected);
void AddSheetCommand(CLI::App& app, CommandRun& selected);
void AddDrawCommand(CLI::App& app, CommandRun& selected);

// Options shared by the commands.
void AddGeneratorOption(CLI::App& command, std::string& generator);
void AddPuncturingOption(CLI::App& command, std::optional<std::string>& puncturing);
void AddJsonFlag(CLI::App& command, bool& json);

// Makes `command` hand `run(options, session)` to `selected` when it is given.
template <class Options, class Run>
void SelectOnParse(CLI::App& command, std::shared_ptr<Options> options, CommandRun& selected,
                   Run run) {
  command.callback([options, &selected, run] {
    selected = [options, run](Session& session) { return run(*options, session); };
  });
}

}  // namespace viterbi::cli
