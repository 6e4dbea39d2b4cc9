/*
 * Lets a long run report progress cheaply from inside its own loop. Update stores the counts and
 * Poll decides what they cost: it skips calls until a stride is used up, then reads the clock, and
 * only when a showing is due does it create the view, if there is none yet, and hand it the
 * counts. The default view is a modal dialog whose Show handles pending events, which is where a
 * press of the button is noticed. A cancel, once seen, stays for the rest of the run.
 */
#include "ui/platform/progress_dialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace viterbi::platform {

namespace {

constexpr int kBarSteps = 1000;

// Clock readings about once a millisecond: between 0.5 and 2 ms apart. At most
// kMaxStride calls pass between two readings, so a unit of work that suddenly
// takes longer delays the dialog by at most that many units.
constexpr auto kReadingGap = std::chrono::microseconds(1000);
constexpr std::int32_t kMaxStride = 256;
constexpr int kBarWidth = 300;

// The modal dialog: text, bar, "Abbrechen". Cancelling only marks the wish; the
// dialog stays until the run has stopped and its view is destroyed.
class ProgressWindow final : public QDialog {
 public:
  explicit ProgressWindow(const ProgressRequest& request)
      : QDialog(request.owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(request.caption);
    setWindowModality(Qt::ApplicationModal);
    auto* text = new QLabel(request.text, this);
    text->setTextFormat(Qt::PlainText);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, kBarSteps);
    bar_->setMinimumWidth(kBarWidth);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &ProgressWindow::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(bar_);
    layout->addWidget(buttons);
    setFixedSize(sizeHint());
  }

  void SetProgress(std::int64_t done, std::int64_t total) {
    if (total <= 0) {
      bar_->setRange(0, 0);  // activity only
      return;
    }
    // An earlier call with an unknown total may have left the range at 0 to 0, which shows a busy
    // bar.
    bar_->setRange(0, kBarSteps);
    // Dividing as double avoids multiplying large counts: 3 of 8 gives 0.375 and the bar value
    // 375. The clamp below covers counts outside 0 to total.
    const double share = static_cast<double>(done) / static_cast<double>(total);
    bar_->setValue(static_cast<int>(kBarSteps * std::clamp(share, 0.0, 1.0)));
  }

  bool Cancelled() const { return cancelled_; }

  // "Abbrechen", Escape and the window system's close button.
  void reject() override { cancelled_ = true; }

 private:
  QProgressBar* bar_;
  bool cancelled_ = false;
};

class DialogView final : public ProgressView {
 public:
  explicit DialogView(const ProgressRequest& request) : window_(request) { window_.show(); }

  bool Show(std::int64_t done, std::int64_t total) override {
    window_.SetProgress(done, total);
    // Runs the waiting paint and input events; a cancel among them sets the flag that the next
    // line reads.
    QCoreApplication::processEvents();
    return !window_.Cancelled();
  }

 private:
  ProgressWindow window_;
};

ProgressPresenter& InstalledPresenter() {
  static ProgressPresenter presenter;
  return presenter;
}

ProgressTiming& InstalledTiming() {
  static ProgressTiming timing;
  return timing;
}

std::unique_ptr<ProgressView> Present(const ProgressRequest& request) {
  if (const ProgressPresenter& presenter = InstalledPresenter()) {
    return presenter(request);
  }
  return std::make_unique<DialogView>(request);
}

}  // namespace

ProgressPresenter SetProgressPresenter(ProgressPresenter presenter) {
  return std::exchange(InstalledPresenter(), std::move(presenter));
}

ProgressTiming SetProgressTiming(ProgressTiming timing) {
  return std::exchange(InstalledTiming(), timing);
}

// The timing is copied here, so a later SetProgressTiming does not affect this run. The delay
// counts from construction, not from the first Update.
ProgressDialog::ProgressDialog(QWidget* owner, const QString& caption, const QString& text)
    : owner_(owner),
      caption_(caption),
      text_(text),
      interval_(InstalledTiming().interval),
      next_show_(Clock::now() + InstalledTiming().delay),
      last_reading_(Clock::now()) {}

ProgressDialog::~ProgressDialog() = default;

bool ProgressDialog::Update(std::int64_t done, std::int64_t total) {
  done_ = done;
  total_ = total;
  return Poll();
}

bool ProgressDialog::Poll() {
  if (cancelled_) {
    return false;
  }
  // The stride starts at 1, so the first call goes on to the clock. With a stride of 4, three
  // calls return here and the fourth reads it.
  if (++calls_ < stride_) {
    return true;
  }
  calls_ = 0;
  const Clock::time_point now = Clock::now();
  // With a zero interval the stride stays 1, so no call is skipped.
  if (interval_ > Clock::duration::zero()) {
    AdaptStride(now);
  }
  if (now < next_show_) {
    return true;
  }
  if (view_ == nullptr) {
    view_ = Present({owner_ != nullptr ? owner_->window() : nullptr, caption_, text_});
    if (view_ == nullptr) {  // a presenter that shows nothing
      // The latest possible time is never reached, so the presenter is not asked again during this
      // run.
      next_show_ = Clock::time_point::max();
      return true;
    }
  }
  // Counts from the reading taken before Show, so time spent handling events is part of the
  // interval.
  next_show_ = now + interval_;
  cancelled_ = !view_->Show(done_, total_);
  return !cancelled_;
}

void ProgressDialog::AdaptStride(Clock::time_point now) {
  const Clock::duration gap = now - last_reading_;
  last_reading_ = now;
  // Readings 0.2 ms apart turn a stride of 8 into 16, and readings 3 ms apart turn it into 4. The
  // limits lie a factor of four apart, so at a steady pace one doubling does not bring on a
  // halving.
  if (gap < kReadingGap / 2 && stride_ < kMaxStride) {
    stride_ *= 2;
  } else if (gap > kReadingGap * 2 && stride_ > 1) {
    stride_ /= 2;
  }
}

}  // namespace viterbi::platform
