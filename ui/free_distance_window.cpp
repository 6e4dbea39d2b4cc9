#include "ui/Unit3.h"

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
#include "ui/Unit1.h"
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

TForm3* Form3 = nullptr;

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

// The captions before Edit2 and Edit1 end just short of their fields in the
// designed font. The window font that stands in for it runs about 5 % wider,
// so these two are narrowed by that much: "Punktierungsmatrix:" then ends
// before Edit2, and the "d" of Label1 before its subscript "f" at x = 299.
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

TForm3::TForm3()
    : Form(QStringLiteral("Freie Distanz für Punktierung"), QSize(584, 444), QPoint(260, 641),
           platform::BorderIcons::kNone) {
  using platform::NewButton;

  // G in its brackets.
  Label5 = new Label(this, QPoint(16, 80), QStringLiteral("G ="), platform::WindowFont(13, true));
  Edit5 = new Edit(this, QRect(56, 56, 81, 21), QStringLiteral("100111"));
  Edit6 = new Edit(this, QRect(56, 80, 81, 21), QStringLiteral("101011"));
  Edit7 = new Edit(this, QRect(56, 104, 81, 21), QStringLiteral("111101"));
  Panel1 = new LinePanel(this, QRect(kLeftBracket, kBracketTop, 1, kBracketHeight));
  Panel3 = new LinePanel(this, QRect(kLeftBracket + 1, kBracketTop, kBracketStroke, 1));
  Panel5 = new LinePanel(this, QRect(kLeftBracket + 1, kBracketBottom, kBracketStroke, 1));
  Panel7 = new LinePanel(this, QRect(kRightBracket, kBracketTop, 1, kBracketHeight));
  Panel9 =
      new LinePanel(this, QRect(kRightBracket - kBracketStroke, kBracketTop, kBracketStroke, 1));
  Panel11 =
      new LinePanel(this, QRect(kRightBracket - kBracketStroke, kBracketBottom, kBracketStroke, 1));

  // Maximum period and threshold.
  Label2 = new Label(this, QPoint(168, 48),
                     QStringLiteral("Maximale Länge der Punktierungsmatrix:"), CaptionFont());
  Edit2 = new Edit(this, QRect(360, 45, 25, 21));
  UpDown2 = new platform::UpDown(this, QRect(385, 45, 16, 21), Edit2, 0, 100, 3);
  Label1 = new Label(this, QPoint(168, 120), QStringLiteral("Nur Matrizen anzeigen mit d  >="),
                     CaptionFont());
  Label3 = new Label(this, QPoint(299, 126), QStringLiteral("f"));
  Edit1 = new Edit(this, QRect(320, 118, 25, 21));
  UpDown1 = new platform::UpDown(this, QRect(345, 118, 16, 21), Edit1, 0, 100, 0);

  Button2 = NewButton(this, QRect(440, 56, 129, 49), QStringLiteral("Go"));

  // The blocks stand in columns only in a fixed-pitch font.
  Memo1 = new platform::Memo(this, QRect(16, 160, 553, 225), {QStringLiteral("Ergebnis:")});
  Memo1->setFont(platform::FixedPitchFont());
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setTabChangesFocus(true);

  Button1 = NewButton(this, QRect(256, 408, 65, 25), QStringLiteral("Close"));

  QWidget* const tab_order[] = {Button1, Edit5, Edit6, Edit7, Edit1, Memo1, Edit2, Button2};
  for (std::size_t i = 1; i < std::size(tab_order); ++i) {
    setTabOrder(tab_order[i - 1], tab_order[i]);
  }
  Button1->setFocus();  // the first control in tab order has the focus at start

  ConnectHandler(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
  ConnectHandler(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
}

void TForm3::FormCreate() {
  CenterOnMonitor();
}

void TForm3::Button1Click() {
  platform::HideBackTo(this, Form1);
}

void TForm3::Button2Click() {
  const BitString g1 = Edit5->Text();
  const BitString g2 = Edit6->Text();
  const BitString g3 = Edit7->Text();
  Memo1->Clear();
  if (!CheckSearchGenerator(g1, g2, g3)) {
    return;
  }
  TrellisTable table;
  BuildTrellisTable(table, g1, g2, g3);
  const auto m = static_cast<std::uint8_t>(g1.size() - 1);

  Listing listing(Memo1, MaxListedBlocks);
  int threshold = 0;
  bool cancelled = false;
  try {
    for (int i = 1;; ++i) {
      const int n = platform::StrToInt(Edit2->text());
      if ((i == 1 && !CheckSearchMaxPeriod(n)) || i > n) {
        break;
      }
      // One conversion stands for all matrices of the period: the text cannot
      // change while the period is searched.
      threshold = platform::StrToInt(Edit1->text());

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

void TForm3::closeEvent(QCloseEvent* event) {
  event->ignore();
  platform::RunHandler([this] { Button1Click(); });
}

}  // namespace viterbi
