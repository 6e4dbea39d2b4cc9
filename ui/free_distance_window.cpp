#include "ui/free_distance_window.h"

#include <QCloseEvent>
#include <QLatin1StringView>
#include <QLocale>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

#include <cstddef>
#include <iterator>
#include <string>

#include "analyses/free_distance_search.h"
#include "engine/bit_string.h"
#include "engine/trellis_table.h"
#include "ui/platform/controls.h"
#include "ui/platform/conversions.h"
#include "ui/platform/edit.h"
#include "ui/platform/fonts.h"
#include "ui/platform/handler.h"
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

// The blocks of a run go into the memo in chunks of many blocks: adding some
// hundred thousand lines one by one through the widget would take minutes.
// The memo's document also pays some microseconds for every paragraph but next
// to nothing for a line inside one, so the lines are ended by line separators
// and only every 16th block starts a new paragraph; the memo shows and
// returns the lines alike. Beyond `limit` blocks only the count goes on.
class Listing {
 public:
  // Appends to `memo`, which the caller has cleared.
  Listing(platform::Memo* memo, std::uint64_t limit)
      : memo_(memo), end_(memo->document()), limit_(limit) {
    memo_->setUndoRedoEnabled(false);
  }
  ~Listing() { memo_->setUndoRedoEnabled(true); }
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;

  // Adds the block of `matrix` while below the limit. Returns true when a
  // chunk has just been written to the memo.
  bool Add(const ListedMatrix& matrix) {
    ++reached_;
    if (reached_ > limit_) {
      return false;
    }
    // The line feed that ends a block's empty fourth line is written before
    // the next block, so the memo's last line is that of the last block.
    if (reached_ > 1) {
      chunk_ += (reached_ - 1) % kBlocksPerParagraph == 0 ? QChar(u'\n') : QChar::LineSeparator;
    }
    block_.clear();
    AppendSearchBlock(block_, matrix);
    block_.pop_back();
    const qsizetype start = chunk_.size();
    chunk_.append(QLatin1StringView(block_.data(), static_cast<qsizetype>(block_.size())));
    QChar* const text = chunk_.data() + start;
    for (std::size_t k = 0; k < block_.size(); ++k) {
      if (block_[k] == '\n') {
        text[k] = QChar::LineSeparator;
      }
    }
    if (++chunk_blocks_ < kChunkBlocks) {
      return false;
    }
    Flush();
    return true;
  }

  // Writes the blocks not yet in the memo.
  void Flush() {
    if (!chunk_.isEmpty()) {
      end_.movePosition(QTextCursor::End);
      end_.insertText(chunk_);
      chunk_.clear();
      chunk_blocks_ = 0;
    }
  }

  // Writes the rest and moves the memo's cursor after the last line, where
  // adding lines leaves it. (Moving it with every chunk would lay out the
  // memo's last paragraph every time.)
  void Finish() {
    Flush();
    memo_->moveCursor(QTextCursor::End);
  }

  // Counts matrices that reached the threshold after the listing was full.
  void CountBeyondLimit(std::uint64_t matrices) { reached_ += matrices; }

  bool Full() const { return reached_ >= limit_; }
  std::uint64_t Reached() const { return reached_; }
  std::uint64_t Listed() const { return reached_ < limit_ ? reached_ : limit_; }
  bool Truncated() const { return reached_ > limit_; }

 private:
  static constexpr std::uint64_t kBlocksPerParagraph = 16;
  // Some tens of milliseconds of the document's work per chunk.
  static constexpr int kChunkBlocks = 4096;

  platform::Memo* memo_;
  QTextCursor end_;
  std::uint64_t limit_;
  std::uint64_t reached_ = 0;
  std::string block_;
  QString chunk_;
  int chunk_blocks_ = 0;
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
    : Form(QStringLiteral("Freie Distanz für Punktierung"), QSize(584, 444), QPoint(260, 641),
           platform::BorderIcons::kNone),
      owner_(owner) {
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
  threshold_label_ = new Label(this, QPoint(168, 120),
                               QStringLiteral("Nur Matrizen anzeigen mit d  >="), CaptionFont());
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

  QWidget* const tab_order[] = {close_button_,      generator_rows_[0], generator_rows_[1],
                                generator_rows_[2], threshold_,         results_,
                                max_period_,        go_button_};
  for (std::size_t i = 1; i < std::size(tab_order); ++i) {
    setTabOrder(tab_order[i - 1], tab_order[i]);
  }
  close_button_->setFocus();  // the first control in tab order has the focus at start

  ConnectHandler(close_button_, &QPushButton::clicked, this, &FreeDistanceWindow::CloseWindow);
  ConnectHandler(go_button_, &QPushButton::clicked, this, &FreeDistanceWindow::Run);
}

void FreeDistanceWindow::FormCreate() {
  CenterOnMonitor();
}

void FreeDistanceWindow::CloseWindow() {
  platform::HideBackTo(this, owner_);
}

void FreeDistanceWindow::Run() {
  const BitString g1 = generator_rows_[0]->Text();
  const BitString g2 = generator_rows_[1]->Text();
  const BitString g3 = generator_rows_[2]->Text();
  results_->Clear();
  if (!CheckSearchGenerator(g1, g2, g3)) {
    return;
  }
  TrellisTable table;
  BuildTrellisTable(table, g1, g2, g3);
  const auto m = static_cast<std::uint8_t>(g1.size() - 1);

  Listing listing(results_, max_listed_blocks_);
  int threshold = 0;
  bool cancelled = false;
  try {
    for (int i = 1;; ++i) {
      const int n = platform::StrToInt(max_period_->text());
      if ((i == 1 && !CheckSearchMaxPeriod(n)) || i > n) {
        break;
      }
      // One conversion stands for all matrices of the period: the text cannot
      // change while the period is searched.
      threshold = platform::StrToInt(threshold_->text());

      // A dialog for each period, so that it can name the period; the bar
      // shows the share of all matrices of the run. Only a period that takes
      // long shows it, in practice the last one or two.
      platform::ProgressDialog progress(
          this, windowTitle(),
          QStringLiteral("Periode %1 von %2: Punktierungsmatrizen werden geprüft ...")
              .arg(i)
              .arg(n));
      const auto report = [&progress, n](const SearchProgress& p) {
        return progress.Update(static_cast<std::int64_t>(SearchShareDone(p, n) * kShareSteps),
                               kShareSteps);
      };
      if (!report({i, 0, PuncturingMatrixCount(i)})) {
        cancelled = true;
        break;
      }
      // A chunk written to the memo is progress too: the dialog repaints the
      // memo and takes "Abbrechen" meanwhile. Once the listing is full, the
      // search only counts, which spares it forming every matrix.
      ListedMatrixSink sink;
      if (!listing.Full()) {
        sink = [&listing, &progress](const ListedMatrix& matrix) {
          return !listing.Add(matrix) || progress.Poll();
        };
      }
      const SearchOutcome outcome = SearchPeriod(table, m, i, threshold, sink, report);
      if (!sink) {
        listing.CountBeyondLimit(outcome.listed);
      }
      if (outcome.stopped) {
        cancelled = true;
        break;
      }
    }
  } catch (...) {
    listing.Finish();  // the blocks listed before the error stay
    throw;
  }
  listing.Finish();
  if (listing.Truncated()) {
    platform::ShowMessage(TruncationMessage(listing, threshold, cancelled));
  }
}

void FreeDistanceWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  platform::RunHandler([this] { CloseWindow(); });
}

}  // namespace viterbi
