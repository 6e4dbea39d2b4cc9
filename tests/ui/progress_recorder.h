#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/platform/progress_dialog.h"

namespace viterbi::testing {

// Records the progress dialogs of the runs during its lifetime instead of
// showing them. Each run's dialog is presented at its first Update and reached
// on every Update (no delay, no interval). `cancel_when` returning true for
// (done, total) presses "Abbrechen" at that moment.
class ProgressRecorder {
 public:
  using CancelWhen = std::function<bool(std::int64_t done, std::int64_t total)>;

  struct Run {
    platform::ProgressRequest request;
    std::int64_t shows = 0;  // calls of the view
    std::int64_t last_done = -1;
    std::int64_t last_total = -1;
    bool cancelled = false;
    bool closed = false;  // the run has ended and destroyed its view
  };

  explicit ProgressRecorder(CancelWhen cancel_when = {})
      : cancel_when_(std::move(cancel_when)),
        previous_presenter_(
            platform::SetProgressPresenter([this](const platform::ProgressRequest& request)
                                               -> std::unique_ptr<platform::ProgressView> {
              runs_.push_back(Run{request});
              return std::make_unique<View>(*this, runs_.size() - 1);
            })),
        previous_timing_(platform::SetProgressTiming(
            {std::chrono::milliseconds(0), std::chrono::milliseconds(0)})) {}
  ~ProgressRecorder() {
    platform::SetProgressTiming(previous_timing_);
    platform::SetProgressPresenter(std::move(previous_presenter_));
  }
  ProgressRecorder(const ProgressRecorder&) = delete;
  ProgressRecorder& operator=(const ProgressRecorder&) = delete;

  const std::vector<Run>& runs() const { return runs_; }

 private:
  class View : public platform::ProgressView {
   public:
    View(ProgressRecorder& recorder, std::size_t index) : recorder_(recorder), index_(index) {}
    ~View() override { recorder_.runs_[index_].closed = true; }
    bool Show(std::int64_t done, std::int64_t total) override {
      Run& run = recorder_.runs_[index_];
      ++run.shows;
      run.last_done = done;
      run.last_total = total;
      if (recorder_.cancel_when_ && recorder_.cancel_when_(done, total)) {
        run.cancelled = true;
      }
      return !run.cancelled;
    }

   private:
    ProgressRecorder& recorder_;
    std::size_t index_;
  };

  CancelWhen cancel_when_;
  std::vector<Run> runs_;
  platform::ProgressPresenter previous_presenter_;
  platform::ProgressTiming previous_timing_;
};

}  // namespace viterbi::testing
