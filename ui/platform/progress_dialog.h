#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace viterbi::platform {

// Progress of a long run inside one event handler, on the user-interface
// thread. A run that ends within ProgressTiming::delay (half a second) shows
// nothing and costs one clock reading per Update. A longer one shows a modal
// dialog with the caller's caption and text, a bar and the button
// "Abbrechen"; from then on, every ProgressTiming::interval, Update moves the
// bar and lets the application handle its pending events, so the windows
// repaint (lines written meanwhile appear) and the button can be pressed. The
// dialog is application-modal, so no other window takes input while it is
// shown: no handler can start inside the run.
//
// Usage in a handler (the run calls back after every unit of work):
//   ProgressDialog progress(this, QStringLiteral("Caption"), QStringLiteral("Text ..."));
//   Run(..., [&](const Result& r) { results_->AddLine(...); return progress.Poll(); },
//            [&](std::int64_t done, std::int64_t total) { return progress.Update(done, total); });
//   // the destructor closes the dialog; lines written before a cancel stay
//
// The dialog goes through a replaceable presenter, as the message boxes do
// (message_box.h): tests install one that records the run and cancels when
// they want, and set ProgressTiming{0, 0} so that it is reached at once and
// on every Update. Escape and the window system's close button act as
// "Abbrechen".

// What a presenter shows for one run. It is created once the delay has
// passed and destroyed when the run ends (cancelled or not).
class ProgressView {
 public:
  virtual ~ProgressView() = default;
  // Shows `done` of `total` (total <= 0: unknown) and handles pending input.
  // Returns false when the user has asked to cancel.
  virtual bool Show(std::int64_t done, std::int64_t total) = 0;
};

struct ProgressRequest {
  QWidget* owner = nullptr;  // the top-level window the dialog stands over
  QString caption;
  QString text;
};

// Creates the view for `request`. The default presenter builds the modal
// dialog with "Abbrechen".
using ProgressPresenter = std::function<std::unique_ptr<ProgressView>(const ProgressRequest&)>;

// Installs `presenter` (an empty function restores the default) and returns the
// previous one.
ProgressPresenter SetProgressPresenter(ProgressPresenter presenter);

struct ProgressTiming {
  // How long a run goes on before the dialog is presented.
  std::chrono::milliseconds delay{500};
  // How often the presented dialog is updated and events are handled. With
  // an interval of 0 every Update reads the clock and reaches the dialog once
  // it is due; otherwise the clock is read only about once a millisecond, so
  // that many small units of work do not pay a clock reading each.
  std::chrono::milliseconds interval{40};
};

// Installs `timing` for the dialogs created afterwards and returns the
// previous one.
ProgressTiming SetProgressTiming(ProgressTiming timing);

// A run of ProgressDialog; see the overview at the top.
class ProgressDialog {
 public:
  // `owner`: the window the dialog stands over (its top-level window is used).
  ProgressDialog(QWidget* owner, const QString& caption, const QString& text);
  // Closes the dialog if it was shown.
  ~ProgressDialog();
  ProgressDialog(const ProgressDialog&) = delete;
  ProgressDialog& operator=(const ProgressDialog&) = delete;

  // `done` of `total` units are done (total <= 0: unknown, the bar only shows
  // activity). Returns false once the user has cancelled; the caller then
  // stops its run. Cheap: a counter, now and then a clock reading, and the
  // dialog's work only when it is due.
  bool Update(std::int64_t done, std::int64_t total);

  // Update with the last values: for callbacks that mark progress without a
  // count (a result line written).
  bool Poll();

  bool Cancelled() const { return cancelled_; }
  // Whether the dialog has been presented during this run.
  bool Shown() const { return view_ != nullptr; }

 private:
  using Clock = std::chrono::steady_clock;

  // The clock is read on every stride_-th call; the stride doubles while
  // readings come less than half a millisecond apart and halves when they
  // come more than two apart (only with a non-zero interval).
  void AdaptStride(Clock::time_point now);

  QWidget* owner_;
  QString caption_;
  QString text_;
  Clock::duration interval_;
  Clock::time_point next_show_;  // when the view is due next
  Clock::time_point last_reading_;
  std::int32_t stride_ = 1;
  std::int32_t calls_ = 0;
  std::int64_t done_ = 0;
  std::int64_t total_ = 0;
  bool cancelled_ = false;
  std::unique_ptr<ProgressView> view_;
};

}  // namespace viterbi::platform
