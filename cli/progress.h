#pragma once

#include <chrono>
#include <csignal>
#include <ostream>
#include <string>

#include "cli/session.h"

namespace viterbi::cli {

// Ctrl-C during a long run. While an object lives, the first SIGINT only sets a
// flag that the run polls, so the run stops cleanly after the step under way
// and the lines written so far stand; a second SIGINT ends the process at once.
class InterruptFlag {
 public:
  InterruptFlag();
  ~InterruptFlag();
  InterruptFlag(const InterruptFlag&) = delete;
  InterruptFlag& operator=(const InterruptFlag&) = delete;

  bool raised() const;

 private:
  struct sigaction previous_;
};

// The exit status at the end of a long run: kExitInterrupted, with a line on
// standard error, when Ctrl-C stopped it; kExitSuccess otherwise.
int FinishedStatus(const InterruptFlag& interrupt, Session& session);

// A one-line progress bar on standard error, redrawn in place at most ten times
// a second, and erased again when the run ends. Draws nothing when disabled
// (standard error is not a terminal).
class ProgressBar {
 public:
  ProgressBar(std::ostream& err, bool enabled, std::string label);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // `share` done, 0 .. 1. Cheap when nothing is to be drawn: a clock check.
  void Update(double share);
  // Erases the bar; the next Update draws it again.
  void Clear();

 private:
  std::ostream& err_;
  bool enabled_;
  bool drawn_ = false;
  std::string label_;
  std::chrono::steady_clock::time_point next_draw_;
};

}  // namespace viterbi::cli
