#pragma once

#include <istream>
#include <ostream>

namespace viterbi::cli {

// Runs viterbi-cli with the command line `argv` (argv[0] the program name)
// over the given streams and returns the exit status (session.h). Installs its
// own handler for the engine's messages for the length of the run. Long runs
// draw a progress bar on `err` when `progress` is set.
int RunCli(int argc, const char* const* argv, std::istream& in, std::ostream& out,
           std::ostream& err, bool progress = false);

}  // namespace viterbi::cli
