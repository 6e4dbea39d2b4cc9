/*
 * Drives the window that searches puncturing matrices by free distance: a helper types the inputs,
 * Go() starts the search, and the tests read the memo, the message boxes and the progress runs.
 * Results are listed as blocks of four lines, so line and block counts can check each other. The
 * fixture opens the window from the main window and keeps a progress recorder, which CancelWhen()
 * replaces by one that cancels at a chosen point. Derived fixtures add case tables for listings,
 * thresholds, bad fields, refusals and listing limits. Go() comes back when the search is over or
 * stopped, so its results can be read right after it.
 */
#include "ui/free_distance_window.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analyses/free_distance_search.h"
#include "engine/engine_messages.h"
#include "progress_recorder.h"
#include "ui/platform/edit.h"
#include "ui/platform/label.h"
#include "ui/platform/line_panel.h"
#include "ui/platform/memo.h"
#include "ui/platform/message_box.h"
#include "ui/platform/progress_dialog.h"
#include "ui/platform/up_down.h"
#include "windows_fixture.h"

namespace viterbi {
namespace {

using testing::FreeDistance;
using testing::Main;

using platform::Edit;
using platform::MessageBoxRequest;
using testing::Click;

// The first block of the default inputs and a block of period 4 with a
// two-digit denominator.
const QString kFirstBlock = QStringLiteral(
    "    |1|                                1\n"
    "P = |0|          d = 4            R = ---\n"
    "    |0|           f                P   1\n");
// Period 4 over the 11 ones of the matrix (3 + 4 + 4) gives R = 4/11. The two-digit denominator
// makes the fraction bar one dash longer than in the block above.
const QString kPeriod4Block = QStringLiteral(
    "    |1110|                                4\n"
    "P = |1111|          d = 11           R = ----\n"
    "    |1111|           f                P   11\n");

// The plain message box of the engine's messages.
MessageBoxRequest Box(const char* text) {
  return {QString::fromUtf8(text), QStringLiteral("VITERBI"), platform::kMbOk};
}

// The standard exception display.
MessageBoxRequest ErrorBox(const QString& text) {
  // Conversion errors carry the error icon while the engine's refusals come as a plain box, so
  // comparing whole requests tells the two apart.
  return {text, QStringLiteral("VITERBI"), platform::kMbIconError};
}

class FreeDistanceWindowTest : public testing::WindowsTest {
 protected:
  // The base set-up runs before the main window is used. Puncturing has to be switched on first,
  // because that brings up the button clicked next.
  void SetUp() override {
    WindowsTest::SetUp();
    Click(Main()->puncturing_);  // "Punktierung" shows "Punktierung/Analyse ..."
    Click(Main()->free_distance_button_);
    ASSERT_TRUE(FreeDistance()->isVisible());
  }

  // Replaces the field's text as the user does by typing it.
  static void Type(Edit* edit, const QString& text) {
    // With everything selected, the first key replaces the old text. An empty text would send no
    // key at all, so in that case the selection has to be deleted explicitly.
    edit->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(edit, Qt::Key_Delete);
    } else {
      QTest::keyClicks(edit, text);
    }
  }

  static void Go() { Click(FreeDistance()->go_button_); }

  static QString MemoText() { return FreeDistance()->results_->toPlainText(); }
  // An empty memo has to count as zero lines here, not as one empty line; the tests that expect no
  // blocks rely on it.
  static qsizetype LineCount() { return FreeDistance()->results_->Lines().size(); }
  // This text stands in the middle row of a block and nowhere else in it, so its count is the
  // number of blocks.
  static qsizetype BlockCount() { return MemoText().count(QStringLiteral("P = |")); }

  // Runs with a recorded progress dialog, presented at once.
  void CancelWhen(testing::ProgressRecorder::CancelWhen cancel_when) {
    // The old recorder goes together with its runs, so run counts start again at zero after this
    // call.
    progress_.reset();
    progress_.emplace(std::move(cancel_when));
  }

  // std::in_place builds a recorder right away, so runs are recorded even in tests that do not
  // call CancelWhen().
  std::optional<testing::ProgressRecorder> progress_{std::in_place};
};

TEST_F(FreeDistanceWindowTest, Controls) {
  EXPECT_EQ(FreeDistance()->windowTitle(), QStringLiteral("Freie Distanz für Punktierung"));
  EXPECT_EQ(FreeDistance()->size(), QSize(584, 444));

  // The name goes into the failure message, since a widget pointer alone would not say which
  // control is out of place.
  struct Placed {
    const char* name;
    QWidget* widget;
    QRect geometry;
  };
  // Each bracket is made of three thin panels. The left upright starts at y = 48 and is 85 high,
  // so its last pixel row is 48 + 85 - 1 = 132, where the lower arm lies. The right arms start at
  // x = 137 and are 7 wide, ending just before the upright at 144.
  const Placed placed[] = {
      {"generator_row_1", FreeDistance()->generator_rows_[0], QRect(56, 56, 81, 21)},
      {"generator_row_2", FreeDistance()->generator_rows_[1], QRect(56, 80, 81, 21)},
      {"generator_row_3", FreeDistance()->generator_rows_[2], QRect(56, 104, 81, 21)},
      {"max_period", FreeDistance()->max_period_, QRect(360, 45, 25, 21)},
      {"max_period_stepper", FreeDistance()->max_period_stepper_, QRect(385, 45, 16, 21)},
      {"threshold", FreeDistance()->threshold_, QRect(320, 118, 25, 21)},
      {"threshold_stepper", FreeDistance()->threshold_stepper_, QRect(345, 118, 16, 21)},
      {"go_button", FreeDistance()->go_button_, QRect(440, 56, 129, 49)},
      {"results", FreeDistance()->results_, QRect(16, 160, 553, 225)},
      {"close_button", FreeDistance()->close_button_, QRect(256, 408, 65, 25)},
      // The brackets around G.
      {"generator_bracket_1", FreeDistance()->generator_brackets_[0], QRect(48, 48, 1, 85)},
      {"generator_bracket_2", FreeDistance()->generator_brackets_[1], QRect(49, 48, 7, 1)},
      {"generator_bracket_3", FreeDistance()->generator_brackets_[2], QRect(49, 132, 7, 1)},
      {"generator_bracket_4", FreeDistance()->generator_brackets_[3], QRect(144, 48, 1, 85)},
      {"generator_bracket_5", FreeDistance()->generator_brackets_[4], QRect(137, 48, 7, 1)},
      {"generator_bracket_6", FreeDistance()->generator_brackets_[5], QRect(137, 132, 7, 1)},
  };
  for (const Placed& p : placed) {
    EXPECT_EQ(p.widget->geometry(), p.geometry) << p.name;
    EXPECT_TRUE(p.widget->isVisible()) << p.name;
  }

  struct Caption {
    platform::Label* label;
    QPoint top_left;
    QString text;
  };
  // The subscript f is a label of its own, six pixels lower than the text it belongs to; the two
  // blanks after "d" in that text leave room for it.
  const Caption labels[] = {
      {FreeDistance()->generator_label_, QPoint(16, 80), QStringLiteral("G =")},
      {FreeDistance()->max_period_label_, QPoint(168, 48),
       QStringLiteral("Maximale Länge der Punktierungsmatrix:")},
      {FreeDistance()->threshold_label_, QPoint(168, 120),
       QStringLiteral("Nur Matrizen anzeigen mit d  >=")},
      {FreeDistance()->threshold_subscript_, QPoint(299, 126), QStringLiteral("f")},
  };
  for (const Caption& c : labels) {
    EXPECT_EQ(c.label->pos(), c.top_left) << c.text.toStdString();
    EXPECT_EQ(c.label->text(), c.text);
  }
  EXPECT_TRUE(FreeDistance()->generator_label_->font().bold());
  EXPECT_EQ(FreeDistance()->generator_label_->font().pixelSize(), 13);
  EXPECT_EQ(FreeDistance()->threshold_label_->font().pixelSize(), 11);

  EXPECT_EQ(FreeDistance()->generator_rows_[0]->text(), QStringLiteral("100111"));
  EXPECT_EQ(FreeDistance()->generator_rows_[1]->text(), QStringLiteral("101011"));
  EXPECT_EQ(FreeDistance()->generator_rows_[2]->text(), QStringLiteral("111101"));
  EXPECT_EQ(FreeDistance()->max_period_->text(), QStringLiteral("3"));
  EXPECT_EQ(FreeDistance()->threshold_->text(), QStringLiteral("0"));
  EXPECT_EQ(FreeDistance()->go_button_->text(), QStringLiteral("Go"));
  EXPECT_EQ(FreeDistance()->close_button_->text(), QStringLiteral("Close"));

  struct Range {
    platform::UpDown* up_down;
    Edit* associate;
    int position;
  };
  // Both steppers allow 0 to 100, so they do not keep the period within what the search accepts:
  // RefusalTest has 11 and 100 turned down when the search starts.
  for (const Range& r :
       {Range{FreeDistance()->max_period_stepper_, FreeDistance()->max_period_, 3},
        Range{FreeDistance()->threshold_stepper_, FreeDistance()->threshold_, 0}}) {
    EXPECT_EQ(r.up_down->Associate(), r.associate);
    EXPECT_EQ(r.up_down->Minimum(), 0);
    EXPECT_EQ(r.up_down->Maximum(), 100);
    EXPECT_EQ(r.up_down->Position(), r.position);
  }

  // This heading stands there until a run starts, which replaces it with the blocks.
  EXPECT_EQ(FreeDistance()->results_->Lines(), QStringList{QStringLiteral("Ergebnis:")});
  EXPECT_TRUE(FreeDistance()->results_->font().fixedPitch());
  EXPECT_EQ(FreeDistance()->results_->font().pixelSize(), 11);
  EXPECT_EQ(FreeDistance()->results_->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_FALSE(FreeDistance()->results_->isReadOnly());
  EXPECT_FALSE(FreeDistance()->results_->verticalScrollBar()->isVisible());
  EXPECT_FALSE(FreeDistance()->results_->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(boxes_.requests().empty());
}

TEST_F(FreeDistanceWindowTest, TabOrder) {
  const std::vector<QWidget*> expected = {
      FreeDistance()->close_button_,      FreeDistance()->generator_rows_[0],
      FreeDistance()->generator_rows_[1], FreeDistance()->generator_rows_[2],
      FreeDistance()->threshold_,         FreeDistance()->results_,
      FreeDistance()->max_period_,        FreeDistance()->go_button_};
  std::vector<QWidget*> chain;
  QWidget* widget = FreeDistance()->close_button_;
  // Follows the focus chain, which is a ring, and keeps the widgets that take Tab. The size limit
  // ends the walk after one widget too many, so an extra control fails the comparison below
  // instead of being followed further.
  do {
    if (widget->focusPolicy() & Qt::TabFocus) {
      chain.push_back(widget);
    }
    widget = widget->nextInFocusChain();
  } while (widget != FreeDistance()->close_button_ && chain.size() <= expected.size());
  EXPECT_EQ(chain, expected);
}

TEST_F(FreeDistanceWindowTest, TabLeavesTheMemo) {
  FreeDistance()->results_->setFocus();
  // Tab has to move on to the next control of the order above and must not put a tab character
  // into the text.
  QTest::keyClick(FreeDistance()->results_, Qt::Key_Tab);
  EXPECT_EQ(FreeDistance()->focusWidget(), FreeDistance()->max_period_);
  EXPECT_EQ(FreeDistance()->results_->Lines(), QStringList{QStringLiteral("Ergebnis:")});
}

TEST_F(FreeDistanceWindowTest, UpDownsStayInTheirRange) {
  // From 99 the first step reaches 100 and the second has no effect; in the same way Down leaves
  // the threshold at 0.
  Type(FreeDistance()->max_period_, QStringLiteral("99"));
  QTest::keyClick(FreeDistance()->max_period_, Qt::Key_Up);
  QTest::keyClick(FreeDistance()->max_period_, Qt::Key_Up);
  EXPECT_EQ(FreeDistance()->max_period_->text(), QStringLiteral("100"));
  QTest::keyClick(FreeDistance()->threshold_, Qt::Key_Down);
  EXPECT_EQ(FreeDistance()->threshold_->text(), QStringLiteral("0"));
  QTest::keyClick(FreeDistance()->threshold_, Qt::Key_Up);
  EXPECT_EQ(FreeDistance()->threshold_->text(), QStringLiteral("1"));
}

TEST_F(FreeDistanceWindowTest, DefaultInputsList581Blocks) {
  Go();
  const QStringList lines = FreeDistance()->results_->Lines();
  // Period N contributes 2^(3N) - 1 matrices: 7 + 63 + 511 = 581 for periods 1 to 3, which makes
  // 2324 lines at four each. The loop below reads up to three lines ahead and relies on this size,
  // so a wrong one stops the test here.
  ASSERT_EQ(lines.size(), 2324);
  EXPECT_EQ(BlockCount(), 581);
  EXPECT_TRUE(FreeDistance()->results_->textCursor().atEnd());  // where adding lines leaves it
  EXPECT_TRUE(MemoText().startsWith(kFirstBlock + QStringLiteral("\n    |0|")));
  // Every block is three lines of equal length and an empty one; the last
  // block's empty line is the memo's last line.
  for (qsizetype i = 0; i < lines.size(); i += 4) {
    ASSERT_EQ(lines[i + 3], QString()) << "line " << i + 3;
    EXPECT_TRUE(lines[i + 1].startsWith(QStringLiteral("P = |"))) << "line " << i + 1;
  }
  // The last matrix of period 3: all ones, rate 3/9 = 1/3.
  EXPECT_EQ(lines.mid(2320), (QStringList{
                                 QStringLiteral("    |111|                                1"),
                                 QStringLiteral("P = |111|          d = 13           R = ---"),
                                 QStringLiteral("    |111|           f                P   3"),
                                 QString(),
                             }));
  EXPECT_TRUE(boxes_.requests().empty());
}

TEST_F(FreeDistanceWindowTest, BlocksOfPeriod4) {
  // Typed over the default of 3, as no block of period 4 would be listed otherwise. The threshold
  // 9 shortens the list but keeps the block looked for, whose d is 11.
  Type(FreeDistance()->max_period_, QStringLiteral("4"));
  Type(FreeDistance()->threshold_, QStringLiteral("9"));
  Go();
  EXPECT_TRUE(MemoText().contains(kPeriod4Block));
}

// Period and threshold are numbers here because a case feeds them both to the fields, as text, and
// to the search directly.
struct SearchCase {
  const char* name;
  const char* g1;
  const char* g2;
  const char* g3;
  int maximum_period;
  int threshold;
};

std::ostream& operator<<(std::ostream& os, const SearchCase& c) {
  return os << c.name;
}

class ListingTest : public FreeDistanceWindowTest,
                    public ::testing::WithParamInterface<SearchCase> {};

// The memo holds the blocks of the search of the window's own G, rows in the
// order generator_row_1, generator_row_2, generator_row_3.
TEST_P(ListingTest, MatchesTheSearch) {
  const SearchCase& c = GetParam();
  Type(FreeDistance()->generator_rows_[0], QString::fromLatin1(c.g1));
  Type(FreeDistance()->generator_rows_[1], QString::fromLatin1(c.g2));
  Type(FreeDistance()->generator_rows_[2], QString::fromLatin1(c.g3));
  Type(FreeDistance()->max_period_, QString::number(c.maximum_period));
  Type(FreeDistance()->threshold_, QString::number(c.threshold));
  Go();
  // The expected text comes from calling the search and the block formatting directly. The test
  // thus checks how the fields are read and handed on and how the memo is filled, not whether the
  // distances are right.
  std::string expected;
  SearchFreeDistance(c.g1, c.g2, c.g3, c.maximum_period, c.threshold,
                     [&expected](const ListedMatrix& matrix) {
                       AppendSearchBlock(expected, matrix);
                       return true;
                     });
  // pop_back() on an empty string is undefined, so a case without a single block has to stop here.
  ASSERT_FALSE(expected.empty());
  expected.pop_back();  // the memo's last line is the last block's empty one
  EXPECT_EQ(MemoText(), QString::fromLatin1(expected));
  EXPECT_TRUE(boxes_.requests().empty());
}

// RowsSwapped holds the default rows in another order and so shows whether the fields reach the
// search in sequence. Lengths 2 and 8 are the shortest and the longest accepted, since RefusalTest
// has 1 and 9 turned down.
INSTANTIATE_TEST_SUITE_P(Codes, ListingTest,
                         ::testing::ValuesIn(std::vector<SearchCase>{
                             {"DefaultG", "100111", "101011", "111101", 4, 9},
                             {"RowsSwapped", "111101", "100111", "101011", 2, 0},
                             {"ConstraintLength2", "11", "10", "01", 3, 2},
                             {"ConstraintLength8", "11111001", "10100111", "11011011", 2, 5},
                             // Other characters enter the table by their code minus that of "0".
                             {"OtherCharacters", "1a0111", "101011", "11110x", 2, 0},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

// The threshold is kept as text because it is typed as it stands and also forms the name of the
// test.
struct ThresholdCase {
  const char* threshold;
  qsizetype blocks;
};

std::ostream& operator<<(std::ostream& os, const ThresholdCase& c) {
  return os << "d >= " << c.threshold;
}

class ThresholdTest : public FreeDistanceWindowTest,
                      public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ThresholdTest, ListsMatricesReachingIt) {
  Type(FreeDistance()->threshold_, QString::fromLatin1(GetParam().threshold));
  Go();
  EXPECT_EQ(BlockCount(), GetParam().blocks);
  // This holds as well for a threshold that no matrix reaches: zero blocks leave zero lines.
  EXPECT_EQ(LineCount(), 4 * GetParam().blocks);
  EXPECT_TRUE(boxes_.requests().empty());
}

// The counts refer to the 581 matrices of periods 1 to 3. The drop to 571 at threshold 1 means
// that ten of them have d = 0, and 14 leaves none because the largest d is 13.
INSTANTIATE_TEST_SUITE_P(DefaultG, ThresholdTest,
                         ::testing::ValuesIn(std::vector<ThresholdCase>{
                             {"0", 581},
                             {"-7", 581},  // d is never negative
                             {"1", 571},
                             {"5", 312},
                             {"8", 94},
                             {"10", 21},
                             {"13", 3},
                             {"14", 0},
                         }),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the sign
                           // is spelled out: "-7" becomes "Minus7" and "5" becomes "AtLeast5".
                           const std::string t = info.param.threshold;
                           return t[0] == '-' ? "Minus" + t.substr(1) : "AtLeast" + t;
                         });

TEST_F(FreeDistanceWindowTest, MaximumPeriodZeroOnlyClearsTheMemo) {
  for (const QString& n : {QStringLiteral("0"), QStringLiteral("-3")}) {
    // Puts old text into the memo, so that an empty memo afterwards proves that the run cleared
    // it.
    FreeDistance()->results_->setPlainText(QStringLiteral("alt"));
    Type(FreeDistance()->max_period_, n);
    Type(FreeDistance()->threshold_, QStringLiteral("keine Zahl"));  // never converted
    Go();
    EXPECT_TRUE(MemoText().isEmpty()) << n.toStdString();
    EXPECT_EQ(LineCount(), 0);
  }
  EXPECT_TRUE(boxes_.requests().empty());
  // Without a period to search, no progress dialog is started either.
  EXPECT_TRUE(progress_->runs().empty());
}

struct BadFieldCase {
  const char* name;
  const char* maximum_period;
  const char* threshold;
  const char* shown;  // the exception display's text
};

std::ostream& operator<<(std::ostream& os, const BadFieldCase& c) {
  return os << c.name;
}

class BadFieldTest : public FreeDistanceWindowTest,
                     public ::testing::WithParamInterface<BadFieldCase> {};

TEST_P(BadFieldTest, ShowsConversionErrorWithEmptyMemo) {
  Go();  // a listing that the run must clear
  ASSERT_EQ(BlockCount(), 581);
  Type(FreeDistance()->max_period_, QString::fromUtf8(GetParam().maximum_period));
  Type(FreeDistance()->threshold_, QString::fromUtf8(GetParam().threshold));
  Go();
  EXPECT_TRUE(MemoText().isEmpty());
  // The first failed conversion ends the run, so there is one box even when both fields are bad.
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0], ErrorBox(QString::fromUtf8(GetParam().shown)));
}

// Blanks are not trimmed: "3 " is refused and quoted with its blank. In the two threshold cases
// the period is valid, since otherwise the threshold would not be read.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadFieldTest,
    ::testing::ValuesIn(std::vector<BadFieldCase>{
        {"PeriodLetters", "drei", "0", "'drei' ist kein gültiger Integerwert."},
        {"PeriodEmpty", "", "0", "'' ist kein gültiger Integerwert."},
        {"PeriodTrailingBlank", "3 ", "0", "'3 ' ist kein gültiger Integerwert."},
        {"ThresholdLetters", "3", "x", "'x' ist kein gültiger Integerwert."},
        {"ThresholdEmpty", "1", "", "'' ist kein gültiger Integerwert."},
        // N is converted first.
        {"Both", "a", "b", "'a' ist kein gültiger Integerwert."},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// The period is text, so that a case can hold one that is no number and show which check comes
// first.
struct RefusalCase {
  const char* name;
  const char* g1;
  const char* g2;
  const char* g3;
  const char* maximum_period;
  const char* message;
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& c) {
  return os << c.name;
}

class RefusalTest : public FreeDistanceWindowTest,
                    public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, RefusesBeforeTheSearch) {
  Go();
  ASSERT_EQ(BlockCount(), 581);
  // The first run has left its progress runs in the recorder; their number must not grow when the
  // inputs are refused.
  const std::size_t runs = progress_->runs().size();
  const RefusalCase& c = GetParam();
  Type(FreeDistance()->generator_rows_[0], QString::fromLatin1(c.g1));
  Type(FreeDistance()->generator_rows_[1], QString::fromLatin1(c.g2));
  Type(FreeDistance()->generator_rows_[2], QString::fromLatin1(c.g3));
  Type(FreeDistance()->max_period_, QString::fromLatin1(c.maximum_period));
  Go();
  // The old listing is gone although no search ran, so it cannot be taken for the result of the
  // refused inputs.
  EXPECT_TRUE(MemoText().isEmpty());
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0], Box(c.message));
  EXPECT_EQ(progress_->runs().size(), runs);
}

// Row lengths are compared before the period is read, so the "x" goes unmentioned in the second
// case. Rows of equal length are still refused with 0, 1 or 9 columns, and periods 11 and 100 are
// refused although the stepper can reach them.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusalTest,
    ::testing::ValuesIn(std::vector<RefusalCase>{
        {"UnequalRows", "100111", "10101", "111101", "3", messages::kUnequalRows},
        {"UnequalRowsBeforeBadPeriod", "1001", "101", "111", "x", messages::kUnequalRows},
        {"OneColumn", "1", "1", "1", "3", messages::kSearchConstraintLength},
        {"EmptyRows", "", "", "", "3", messages::kSearchConstraintLength},
        {"NineColumns", "100000001", "110000011", "111000111", "1",
         messages::kSearchConstraintLength},
        {"PeriodEleven", "100111", "101011", "111101", "11", messages::kSearchMaxPeriod},
        {"PeriodHundred", "100111", "101011", "111101", "100", messages::kSearchMaxPeriod},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// The limit takes the place of the window's own maximum of listed blocks, so that cutting can be
// tested with short listings.
struct LimitCase {
  const char* name;
  std::uint64_t limit;
  const char* maximum_period;
  const char* threshold;
  const char* message;  // nullptr: the listing is complete
};

std::ostream& operator<<(std::ostream& os, const LimitCase& c) {
  return os << c.name;
}

class ListingLimitTest : public FreeDistanceWindowTest,
                         public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ListingLimitTest, ListsTheFirstBlocksAndSaysHowManyReachedTheThreshold) {
  const LimitCase& c = GetParam();
  Type(FreeDistance()->max_period_, QString::fromLatin1(c.maximum_period));
  Type(FreeDistance()->threshold_, QString::fromLatin1(c.threshold));
  Go();
  // The first run, made before the limit is changed, supplies the complete listing and the number
  // of matrices that reach the threshold.
  const QString full = MemoText();
  const qsizetype all = BlockCount();
  ASSERT_TRUE(boxes_.requests().empty());

  FreeDistance()->max_listed_blocks_ = c.limit;
  Go();
  // The smaller number wins: a limit of 100 against 571 blocks shows 100, and a limit of 1000
  // against 3 blocks shows 3.
  const auto shown = static_cast<qsizetype>(std::min<std::uint64_t>(c.limit, all));
  EXPECT_EQ(BlockCount(), shown);
  EXPECT_EQ(LineCount(), 4 * shown);
  // The shortened listing has to be the beginning of the complete one, in the same order and
  // without a block cut in two.
  EXPECT_TRUE(full.startsWith(MemoText()));
  if (c.message == nullptr) {
    EXPECT_TRUE(boxes_.requests().empty());
  } else {
    ASSERT_EQ(boxes_.requests().size(), 1u);
    EXPECT_EQ(boxes_.requests()[0], Box(c.message));
  }
}

// Counting goes on after the limit is reached, so the message can give the full number. With 581
// blocks and a limit of 581 nothing is cut, and no message may appear.
INSTANTIATE_TEST_SUITE_P(
    Limits, ListingLimitTest,
    ::testing::ValuesIn(std::vector<LimitCase>{
        {"InLastPeriod", 100, "3", "1",
         "571 Matrizen erreichen die Schwelle d >= 1. Angezeigt werden nur die ersten 100."},
        // Periods 1 and 2 have 70 matrices: period 3 is only counted.
        {"AtEndOfPeriod", 70, "3", "0",
         "581 Matrizen erreichen die Schwelle d >= 0. Angezeigt werden nur die ersten 70."},
        {"InEarlierPeriod", 10, "4", "0",
         "4.676 Matrizen erreichen die Schwelle d >= 0. Angezeigt werden nur die ersten 10."},
        {"CountsGrouped", 1000, "4", "0",
         "4.676 Matrizen erreichen die Schwelle d >= 0. "
         "Angezeigt werden nur die ersten 1.000."},
        {"ExactlyAtLimit", 581, "3", "0", nullptr},
        {"BelowLimit", 1000, "3", "13", nullptr},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// The bar's share of a run, as the window reports it.
constexpr std::int64_t kWholeRun = 1'000'000;
// Periods 1 to 4 are 4676 of the 37443 matrices of periods 1 to 5.
constexpr std::int64_t kPeriod5Start = 4676 * kWholeRun / 37443;

TEST_F(FreeDistanceWindowTest, ProgressDialogNamesPeriodAndShare) {
  Type(FreeDistance()->max_period_, QStringLiteral("4"));
  Go();
  const auto& runs = progress_->runs();
  // Each period has a progress run of its own, so a maximum period of 4 makes four of them.
  ASSERT_EQ(runs.size(), 4u);
  for (std::size_t k = 0; k < runs.size(); ++k) {
    EXPECT_EQ(runs[k].request.owner, FreeDistance());
    EXPECT_EQ(runs[k].request.caption, FreeDistance()->windowTitle());
    EXPECT_EQ(
        runs[k].request.text,
        QStringLiteral("Periode %1 von 4: Punktierungsmatrizen werden geprüft ...").arg(k + 1));
    EXPECT_TRUE(runs[k].closed);
    EXPECT_FALSE(runs[k].cancelled);
    // The total is the same in each run, because the share refers to the whole search and not to
    // the single period.
    EXPECT_EQ(runs[k].last_total, kWholeRun);
    if (k > 0) {
      // The bar has to go on from where the previous period stopped instead of starting again at
      // zero.
      EXPECT_LT(runs[k - 1].last_done, runs[k].last_done);
    }
  }
  // Period 3 ends after 581 of the 4676 matrices.
  EXPECT_EQ(runs[2].last_done, 581 * kWholeRun / 4676);
  // The last period fills the bar completely; period 3 had stopped at 581 * 1,000,000 / 4676,
  // which integer division makes 124251.
  EXPECT_EQ(runs[3].last_done, kWholeRun);
  EXPECT_EQ(BlockCount(), 4676);
}

TEST_F(FreeDistanceWindowTest, CancelKeepsTheBlocksListedSoFar) {
  Type(FreeDistance()->max_period_, QStringLiteral("5"));
  Go();
  // The complete listing is taken first, as the text that the cancelled run is compared with.
  const QString full = MemoText();
  ASSERT_EQ(BlockCount(), 37443);

  // "Abbrechen" at the second look at the dialog in period 5: after its first
  // chunk of blocks has gone into the memo.
  CancelWhen([this](std::int64_t, std::int64_t) {
    // progress_ is looked up when the question is asked, and by then it holds the new recorder,
    // whose count started at zero. Five runs therefore mean that period 5 is being searched.
    return progress_->runs().size() == 5 && progress_->runs().back().shows == 2;
  });
  Go();
  ASSERT_EQ(progress_->runs().size(), 5u);
  EXPECT_TRUE(progress_->runs().back().cancelled);
  EXPECT_TRUE(progress_->runs().back().closed);
  EXPECT_GT(BlockCount(), 4676);   // periods 1 to 4 and some of period 5
  EXPECT_LT(BlockCount(), 37443);  // not all of period 5
  // The blocks, then a line that says where the search stopped.
  const QStringList lines = FreeDistance()->results_->Lines();
  // The one extra line is the note about the cancellation, so blocks are listed whole even when
  // the search stops within a period.
  EXPECT_EQ(lines.size(), 4 * BlockCount() + 1);
  EXPECT_EQ(lines.back(), QStringLiteral("Abgebrochen nach Periode 5 von 5."));
  // The note is taken off before the comparison. join() puts no newline after the last, empty
  // line, so one is added below to match the complete listing at that point.
  const QString blocks = lines.mid(0, lines.size() - 1).join(QLatin1Char('\n'));
  EXPECT_TRUE(full.startsWith(blocks + QStringLiteral("\n")));
  EXPECT_TRUE(boxes_.requests().empty());
}

// Cancelled as period 4 reports its end: periods 1 to 4 are listed whole, and
// the line names the period the search stopped in.
TEST_F(FreeDistanceWindowTest, CancelAtTheEndOfAPeriodNamesIt) {
  // kPeriod5Start is 4676 * 1,000,000 / 37443, which integer division makes 124883. The first
  // report at or above it cancels, before period 5 has added a block.
  CancelWhen([](std::int64_t done, std::int64_t) { return done >= kPeriod5Start; });
  Type(FreeDistance()->max_period_, QStringLiteral("5"));
  Go();
  EXPECT_EQ(BlockCount(), 4676);
  EXPECT_EQ(FreeDistance()->results_->Lines().back(),
            QStringLiteral("Abgebrochen nach Periode 4 von 5."));
}

TEST_F(FreeDistanceWindowTest, CancelBeyondTheLimitSaysSo) {
  // At threshold 0 the ten blocks are used up early: 7 come from period 1 and 3 from period 2. The
  // remaining matrices are counted without being listed.
  FreeDistance()->max_listed_blocks_ = 10;
  // "Abbrechen" as period 5 begins: periods 1 to 4 were counted.
  CancelWhen([](std::int64_t done, std::int64_t) { return done >= kPeriod5Start; });
  Type(FreeDistance()->max_period_, QStringLiteral("5"));
  Go();
  EXPECT_EQ(BlockCount(), 10);
  EXPECT_EQ(FreeDistance()->results_->Lines().back(),
            QStringLiteral("Abgebrochen nach Periode 4 von 5."));
  ASSERT_EQ(boxes_.requests().size(), 1u);
  // The wording differs from the message of a complete run, because the count covers the periods
  // up to the stop and not the whole range asked for.
  EXPECT_EQ(boxes_.requests()[0].text,
            QStringLiteral("Bis zum Abbruch erreichten 4.676 Matrizen die Schwelle d >= 0. "
                           "Angezeigt werden nur die ersten 10."));
}

TEST_F(FreeDistanceWindowTest, ReopeningKeepsFieldsAndMemo) {
  Type(FreeDistance()->threshold_, QStringLiteral("10"));
  Go();
  const QString listing = MemoText();
  // These are the 21 blocks that ThresholdTest expects for 10, so there is a listing that could
  // get lost when the window closes.
  ASSERT_EQ(BlockCount(), 21);
  Click(FreeDistance()->close_button_);
  EXPECT_FALSE(FreeDistance()->isVisible());
  EXPECT_TRUE(Main()->isEnabled());
  Click(Main()->free_distance_button_);
  ASSERT_TRUE(FreeDistance()->isVisible());
  EXPECT_EQ(MemoText(), listing);
  // Opening the window again must not put its starting values back: the threshold is still the
  // typed 10 and not 0.
  EXPECT_EQ(FreeDistance()->threshold_->text(), QStringLiteral("10"));
  EXPECT_EQ(FreeDistance()->max_period_->text(), QStringLiteral("3"));
}

}  // namespace
}  // namespace viterbi
