#include "ui/free_distance_window.h"

#include <QLocale>
#include <QPushButton>

#include <optional>
#include <string>

#include "analyses/free_distance_search.h"
#include "engine/bit_string.h"
#include "engine/code.h"
#include "engine/engine_messages.h"
#include "ui/help_sections.h"
#include "ui/platform/controls.h"
#include "ui/platform/conversions.h"
#include "ui/platform/edit.h"
#include "ui/platform/fonts.h"
#include "ui/platform/handler.h"
#include "ui/platform/help.h"
#include "ui/platform/label.h"
#include "ui/platform/line_panel.h"
#include "ui/platform/memo.h"
#include "ui/platform/message_box.h"
#include "ui/platform/progress_dialog.h"
#include "ui/platform/up_down.h"

namespace viterbi {

namespace {

using platform::ConnectHandler;
using platform::Edit;
using platform::Label;
using platform::LinePanel;

// The brackets around G: vertical lines at x = 48 and x = 144 from y = 48,
// 85 pixels long, with 7-pixel strokes toward the fields at both ends.
constexpr int kBracketTop = 48;
constexpr int kBracketHeight = 85;
constexpr int kBracketStroke = 7;
constexpr int kLeftBracket = 48;
constexpr int kRightBracket = 144;
constexpr int kBracketBottom = kBracketTop + kBracketHeight - 1;

// The captions before max_period_ and threshold_ end just short of their fields in the
// designed font. The window font that stands in for it runs about 5 % wider,
// so these two are narrowed by that much: "Punktierungsmatrix:" then ends
// before max_period_, and the "d" of threshold_label_ before its subscript "f" at x = 299.
QFont CaptionFont() {
  QFont font = platform::WindowFont();
  font.setStretch(95);
  return font;
}

// The progress bar's resolution.
constexpr std::int64_t kShareSteps = 1'000'000;

// The blocks of a run, written to the memo in chunks (platform::MemoWriter).
// Beyond `limit` blocks only the count goes on.
class Listing {
 public:
  // Appends to `memo`, which the caller has cleared.
  Listing(platform::Memo* memo, std::uint64_t limit) : writer_(memo), limit_(limit) {}

  // Adds the block of `matrix` while below the limit. Returns true when a
  // chunk has just been written to the memo.
  bool Add(const ListedMatrix& matrix) {
    ++reached_;
    if (reached_ > limit_) {
      return false;
    }
    // The line feed that ends a block's empty fourth line separates it from
    // the next block, so the memo's last line is that of the last block.
    block_.clear();
    AppendSearchBlock(block_, matrix);
    block_.pop_back();
    return writer_.Add(block_);
  }

  // Writes the rest and moves the memo's cursor after the last line.
  void Finish() { writer_.Finish(); }

  // Counts matrices that reached the threshold after the listing was full.
  void CountBeyondLimit(std::uint64_t matrices) { reached_ += matrices; }

  bool Full() const { return reached_ >= limit_; }
  std::uint64_t Reached() const { return reached_; }
  std::uint64_t Listed() const { return reached_ < limit_ ? reached_ : limit_; }
  bool Truncated() const { return reached_ > limit_; }

 private:
  platform::MemoWriter writer_;
  std::uint64_t limit_;
  std::uint64_t reached_ = 0;
  std::string block_;
};

// "1.234.567": counts in the German messages are grouped as German text is.
QString Count(std::uint64_t n) {
  return QLocale(QLocale::German, QLocale::Germany).toString(static_cast<qulonglong>(n));
}

QString TruncationMessage(const Listing& listing, int threshold, bool cancelled) {
  const QString reached = cancelled ? QStringLiteral("Bis zum Abbruch erreichten %1 Matrizen")
                                    : QStringLiteral("%1 Matrizen erreichen");
  return (reached + QStringLiteral(" die Schwelle d >= %2. Angezeigt werden nur die ersten %3."))
      .arg(Count(listing.Reached()))
      .arg(threshold)
      .arg(Count(listing.Listed()));
}

}  // namespace

FreeDistanceWindow::FreeDistanceWindow(QWidget* owner)
    : OwnedForm(owner, QStringLiteral("Freie Distanz für Punktierung"), QSize(584, 444),
                QPoint(260, 641)) {
  using platform::NewButton;

  // G in its brackets.
  generator_label_ =
      new Label(this, QPoint(16, 80), QStringLiteral("G ="), platform::WindowFont(13, true));
  generator_rows_[0] = new Edit(this, QRect(56, 56, 81, 21), QStringLiteral("100111"));
  generator_rows_[1] = new Edit(this, QRect(56, 80, 81, 21), QStringLiteral("101011"));
  generator_rows_[2] = new Edit(this, QRect(56, 104, 81, 21), QStringLiteral("111101"));
  generator_brackets_[0] = new LinePanel(this, QRect(kLeftBracket, kBracketTop, 1, kBracketHeight));
  generator_brackets_[1] =
      new LinePanel(this, QRect(kLeftBracket + 1, kBracketTop, kBracketStroke, 1));
  generator_brackets_[2] =
      new LinePanel(this, QRect(kLeftBracket + 1, kBracketBottom, kBracketStroke, 1));
  generator_brackets_[3] =
      new LinePanel(this, QRect(kRightBracket, kBracketTop, 1, kBracketHeight));
  generator_brackets_[4] =
      new LinePanel(this, QRect(kRightBracket - kBracketStroke, kBracketTop, kBracketStroke, 1));
  generator_brackets_[5] =
      new LinePanel(this, QRect(kRightBracket - kBracketStroke, kBracketBottom, kBracketStroke, 1));

  // Maximum period and threshold.
  max_period_label_ =
      new Label(this, QPoint(168, 48), QStringLiteral("Maximale Länge der Punktierungsmatrix:"),
                CaptionFont());
  max_period_ = new Edit(this, QRect(360, 45, 25, 21));
  max_period_stepper_ = new platform::UpDown(this, QRect(385, 45, 16, 21), max_period_, 0, 100, 3);
  // Narrower letters with wider blanks: "d" still ends at the subscript "f"
  // at x = 299, and the two blanks after it make room for the "f" before ">=",
  // which ends short of threshold_.
  QFont threshold_font = CaptionFont();
  threshold_font.setStretch(86);
  threshold_font.setWordSpacing(3);
  threshold_label_ = new Label(this, QPoint(168, 120),
                               QStringLiteral("Nur Matrizen anzeigen mit d  >="), threshold_font);
  threshold_subscript_ = new Label(this, QPoint(299, 126), QStringLiteral("f"));
  threshold_ = new Edit(this, QRect(320, 118, 25, 21));
  threshold_stepper_ = new platform::UpDown(this, QRect(345, 118, 16, 21), threshold_, 0, 100, 0);

  go_button_ = NewButton(this, QRect(440, 56, 129, 49), QStringLiteral("Go"));

  // The blocks stand in columns only in a fixed-pitch font.
  results_ = new platform::Memo(this, QRect(16, 160, 553, 225), {QStringLiteral("Ergebnis:")});
  results_->setFont(platform::FixedPitchFont());
  results_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  results_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  results_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  results_->setTabChangesFocus(true);

  close_button_ = NewButton(this, QRect(256, 408, 65, 25), QStringLiteral("Close"));

  platform::SetTabOrder({close_button_, generator_rows_[0], generator_rows_[1], generator_rows_[2],
                         threshold_, results_, max_period_, go_button_});
  close_button_->setFocus();  // the first control in tab order has the focus at start

  platform::SetHelpSection(this, QString::fromLatin1(help::kFreeDistance));
  ConnectHandler(close_button_, &QPushButton::clicked, this, &FreeDistanceWindow::CloseWindow);
  ConnectHandler(go_button_, &QPushButton::clicked, this, &FreeDistanceWindow::Run);
}

void FreeDistanceWindow::FormCreate() {
  PlaceOnMonitor();
}

void FreeDistanceWindow::Run() {
  results_->Clear();
  Listing listing(results_, max_listed_blocks_);
  int threshold = 0;
  bool cancelled = false;
  int period = 0;  // the period under way, of `periods`
  int periods = 0;
  // A dialog for each period, so that it can name the period; the bar shows
  // the share of all matrices of the run. Only a period that takes long shows
  // it, in practice the last one or two.
  std::optional<platform::ProgressDialog> progress;
  try {
    const Checked<SearchOutcome> outcome = SearchPeriods(
        generator_rows_[0]->Text(), generator_rows_[1]->Text(), generator_rows_[2]->Text(),
        [&](int i) -> std::optional<PeriodSearch> {
          progress.reset();
          const int n = platform::StrToInt(max_period_->text());
          if (i == 1) {
            if (const std::string refusal = SearchMaxPeriodRefusal(n); !refusal.empty()) {
              ReportMessage(refusal);
              return std::nullopt;
            }
          }
          if (i > n) {
            return std::nullopt;
          }
          period = i;
          periods = n;
          // One conversion stands for all matrices of the period: the text
          // cannot change while the period is searched.
          threshold = platform::StrToInt(threshold_->text());
          progress.emplace(
              this, windowTitle(),
              QStringLiteral("Periode %1 von %2: Punktierungsmatrizen werden geprüft ...")
                  .arg(i)
                  .arg(n));
          PeriodSearch search;
          search.threshold = threshold;
          search.progress = [&progress, n](const SearchProgress& p) {
            return progress->Update(static_cast<std::int64_t>(SearchShareDone(p, n) * kShareSteps),
                                    kShareSteps);
          };
          if (!search.progress({i, 0, PuncturingMatrixCount(i)})) {
            cancelled = true;
            return std::nullopt;
          }
          // A chunk written to the memo is progress too: the dialog repaints
          // the memo and takes "Abbrechen" meanwhile. Once the listing is
          // full, the search only counts, which spares it forming every matrix.
          if (!listing.Full()) {
            search.sink = [&listing, &progress](const ListedMatrix& matrix) {
              return !listing.Add(matrix) || progress->Poll();
            };
          }
          const bool counting = !search.sink;
          search.finished = [&listing, &cancelled, counting](const SearchOutcome& outcome) {
            if (counting) {
              listing.CountBeyondLimit(outcome.listed);
            }
            cancelled = cancelled || outcome.stopped;
          };
          return search;
        });
    ReportRefusal(outcome);  // G refused: no period was asked for
  } catch (...) {
    progress.reset();
    listing.Finish();  // the blocks listed before the error stay
    throw;
  }
  progress.reset();
  listing.Finish();
  if (cancelled) {
    results_->AddLine(
        QStringLiteral("Abgebrochen nach Periode %1 von %2.").arg(period).arg(periods));
  }
  if (listing.Truncated()) {
    platform::ShowMessage(TruncationMessage(listing, threshold, cancelled));
  }
}

}  // namespace viterbi
