#pragma once

#include <istream>
#include <ostream>
#include <stdexcept>

namespace viterbi::cli {

// Exit statuses of viterbi-cli.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitRefused = 1;        // input refused: bad characters or an engine message
inline constexpr int kExitUsage = 2;          // the command line itself is wrong
inline constexpr int kExitInterrupted = 130;  // stopped by Ctrl-C (128 + SIGINT)

// Input the tool refuses; what() is the one-line English message without the
// program name, naming the argument and the first bad position.
class RefusedInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The streams of one run and whether the engine refused something in it.
struct Session {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  // Whether long runs draw a progress bar on `err` (it is a terminal).
  bool progress = false;
  // Set by the engine's message handler; the message is already on `err`.
  bool engine_refused = false;
};

}  // namespace viterbi::cli
