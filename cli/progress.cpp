/*
 * Turns Ctrl-C into a flag that a long run polls, and draws that run's progress line. The signal
 * handler only stores 1 in a file-wide variable, which raised() reads and each new InterruptFlag
 * resets; its destructor puts the former handler back. Update redraws only once the next draw time
 * has passed.
 */
#include "cli/progress.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace viterbi::cli {

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
  interrupted = 1;
}

constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

InterruptFlag::InterruptFlag() {
  interrupted = 0;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // a second Ctrl-C takes the default action
  sigaction(SIGINT, &action, &previous_);
}

InterruptFlag::~InterruptFlag() {
  sigaction(SIGINT, &previous_, nullptr);
}

int FinishedStatus(const InterruptFlag& interrupt, Session& session) {
  if (interrupt.raised()) {
    session.err << "viterbi-cli: interrupted\n";
    return kExitInterrupted;
  }
  return kExitSuccess;
}

bool InterruptFlag::raised() const {
  return interrupted != 0;
}

ProgressBar::ProgressBar(std::ostream& err, bool enabled, std::string label)
    : err_(err), enabled_(enabled), label_(std::move(label)) {
  // The first draw waits 100 ms too, so a short run shows no bar.
  next_draw_ = std::chrono::steady_clock::now() + kRedrawInterval;
}

ProgressBar::~ProgressBar() {
  Clear();
}

void ProgressBar::Update(double share) {
  if (!enabled_) {
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (now < next_draw_) {
    return;
  }
  next_draw_ = now + kRedrawInterval;
  share = std::clamp(share, 0.0, 1.0);
  // The cells are rounded but the percentage is cut off: a share of 0.999 fills all 30 cells and
  // reads 99%.
  const int filled = static_cast<int>(std::lround(share * kBarWidth));
  const int percent = static_cast<int>(share * 100);
  err_ << '\r' << label_ << " [" << std::string(filled, '#') << std::string(kBarWidth - filled, '.')
       << "] " << percent << "% " << std::flush;
  drawn_ = true;
}

void ProgressBar::Clear() {
  if (drawn_) {
    err_ << "\r\x1b[K" << std::flush;
    drawn_ = false;
  }
}

}  // namespace viterbi::cli
