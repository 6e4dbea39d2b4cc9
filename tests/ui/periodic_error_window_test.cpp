/*
 * Drives the periodic error window through simulated clicks and key presses and compares the memo
 * lines, message boxes, progress calls and layout with expected values. A typical test fills the
 * fields, clicks "Go", then reads the memo and the boxes recorded in boxes_. Expected lines come
 * either from fixed tables or from running the trial core directly with a separate generator. The
 * state shared between window and tests is the process-wide random generator: the comparisons hold
 * only if it starts each test in the state of a default-constructed Random31Generator. Refusal
 * tests first make a run that draws nothing, so that they can prove that both its line and the
 * generator stay untouched.
 */
#include "ui/periodic_error_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "analyses/periodic_error_trial.h"
#include "analyses/random31.h"
#include "engine/engine_messages.h"
#include "progress_recorder.h"
#include "ui/platform/edit.h"
#include "ui/platform/label.h"
#include "ui/platform/memo.h"
#include "ui/platform/up_down.h"
#include "windows_fixture.h"

namespace viterbi {
namespace {

using testing::Main;
using testing::PeriodicErrors;

using platform::Edit;
using platform::MessageBoxRequest;
using testing::Click;

// One line for each error count from 0 to 13, the window's default range. The period 30 is the
// default x = 5 times K = 6, the column count of the default G. The percentages depend on the
// exact order of random draws, so a change to how or when the core draws shows up here even if
// decoding itself is unchanged. Other tests reuse parts of the list: the first line for a run
// without errors, the first three for a cancelled run.
const QStringList kDefaultRun = {
    QStringLiteral("Bei 0 zufälligen Fehlern je 30er Periode: 100% wieder richtig dekodiert."),
    QStringLiteral("Bei 1 zufälligen Fehlern je 30er Periode: 100% wieder richtig dekodiert."),
    QStringLiteral("Bei 2 zufälligen Fehlern je 30er Periode: 100% wieder richtig dekodiert."),
    QStringLiteral("Bei 3 zufälligen Fehlern je 30er Periode: 100% wieder richtig dekodiert."),
    QStringLiteral("Bei 4 zufälligen Fehlern je 30er Periode: 100% wieder richtig dekodiert."),
    QStringLiteral("Bei 5 zufälligen Fehlern je 30er Periode: 96% wieder richtig dekodiert."),
    QStringLiteral("Bei 6 zufälligen Fehlern je 30er Periode: 59% wieder richtig dekodiert."),
    QStringLiteral("Bei 7 zufälligen Fehlern je 30er Periode: 4% wieder richtig dekodiert."),
    QStringLiteral("Bei 8 zufälligen Fehlern je 30er Periode: 0% wieder richtig dekodiert."),
    QStringLiteral("Bei 9 zufälligen Fehlern je 30er Periode: 0% wieder richtig dekodiert."),
    QStringLiteral("Bei 10 zufälligen Fehlern je 30er Periode: 0% wieder richtig dekodiert."),
    QStringLiteral("Bei 11 zufälligen Fehlern je 30er Periode: 0% wieder richtig dekodiert."),
    QStringLiteral("Bei 12 zufälligen Fehlern je 30er Periode: 0% wieder richtig dekodiert."),
    QStringLiteral("Bei 13 zufälligen Fehlern je 30er Periode: 0% wieder richtig dekodiert."),
};

// The box for a failed conversion or a division by zero. It differs from EngineBox only in its
// flags, so comparing whole requests also proves which of the two paths refused the run.
MessageBoxRequest ExceptionBox(const char* text) {
  return {QString::fromUtf8(text), QStringLiteral("VITERBI"), platform::kMbIconError};
}

// The box for input refused by a rule of the code, the source word or the trial: same caption as
// an exception, but without the error icon.
MessageBoxRequest EngineBox(const char* text) {
  return {QString::fromUtf8(text), QStringLiteral("VITERBI"), platform::kMbOk};
}

// The user replaces the whole text of a field by typing.
void TypeOver(Edit* edit, const QString& text) {
  // Selecting everything first makes the first key replace the old text instead of adding to it.
  edit->selectAll();
  // Sending the keys of an empty string would press nothing and leave the selected old text
  // standing, so emptying a field needs the Delete key.
  if (text.isEmpty()) {
    QTest::keyClick(edit, Qt::Key_Delete);
  } else {
    QTest::keyClicks(edit, text);
  }
}

// Base of all tests here. Its helpers read the live windows through Main() and PeriodicErrors(),
// so they can be called only while the fixture has both of them.
class PeriodicErrorWindowTest : public testing::PeriodicErrorWindowFixture {
 protected:
  // The click returns after the run has ended, including its progress dialog or message box, which
  // is why tests can read the memo on the next line.
  void Go() { Click(PeriodicErrors()->go_button_); }

  // A run that draws nothing (no errors, one trial): its one line is what a
  // refused run must keep.
  static QStringList RunWithoutDrawing() {
    // With K = 6 this gives the period 5 * 6 = 30 and the single count 0, hence exactly the first
    // line of kDefaultRun. The typed values stay in the fields, and callers build on them by
    // changing only what their case needs.
    TypeOver(PeriodicErrors()->period_factor_, QStringLiteral("5"));
    TypeOver(PeriodicErrors()->first_errors_, QStringLiteral("0"));
    TypeOver(PeriodicErrors()->last_errors_, QStringLiteral("0"));
    TypeOver(PeriodicErrors()->trials_, QStringLiteral("1"));
    Click(PeriodicErrors()->go_button_);
    const QStringList lines = PeriodicErrors()->results_->Lines();
    // A non-fatal check: if it fails, the lines are still returned and the calling test goes on.
    EXPECT_EQ(lines, QStringList{kDefaultRun.front()});
    return lines;
  }

  // The lines the core gives for the window's current fields and the main
  // window's code, drawing from `generator`.
  static QStringList CoreLines(Random31Generator& generator) {
    // Dereferenced without a check, as are the prepared sequences below, so the main window must
    // hold a valid code and the source word must be encodable when this is called. The fields must
    // hold integers too, because toInt() turns unreadable text into 0 instead of reporting it.
    const Code code = *MakeCode(Main()->Code());
    QStringList lines;
    RunPeriodicErrorTrial(*PrepareTrialSequences(PeriodicErrors()->source_word_->Text(), code),
                          PeriodicErrors()->period_factor_->text().toInt(),
                          PeriodicErrors()->first_errors_->text().toInt(),
                          PeriodicErrors()->last_errors_->text().toInt(),
                          PeriodicErrors()->trials_->text().toInt(), generator,
                          [&](const TrialResult& result) {
                            lines.append(QString::fromUtf8(FormatTrialResult(result)));
                            // True lets the run go on to the next error count, so the list ends up
                            // covering the whole range.
                            return true;
                          });
    return lines;
  }
};

TEST_F(PeriodicErrorWindowTest, FirstGoWithDefaultsGivesKnownPercentages) {
  // Before any run the memo holds only this heading; the run replaces it, so it does not appear
  // among the result lines.
  EXPECT_EQ(PeriodicErrors()->results_->Lines(), QStringList{QStringLiteral("Ergebnis:")});
  Go();
  EXPECT_EQ(PeriodicErrors()->results_->Lines(), kDefaultRun);
  EXPECT_TRUE(boxes_.requests().empty());
}

TEST_F(PeriodicErrorWindowTest, SecondGoContinuesTheRandomSequence) {
  // Passed by reference to both calls, so the second one goes on drawing where the first stopped,
  // just as two clicks on "Go" should.
  Random31Generator continued;
  CoreLines(continued);  // the first run
  const QStringList second = CoreLines(continued);
  Go();
  Go();
  EXPECT_EQ(PeriodicErrors()->results_->Lines(), second);
  // Guards the test itself: if both runs gave the same lines, a window that restarted its
  // generator on every click would pass unnoticed.
  EXPECT_NE(second, kDefaultRun);
  // Equal states show that the window made the same draws as the core in both runs, which the
  // rounded percentages alone could not prove.
  EXPECT_EQ(ProcessRandom31().state(), continued.state());
}

TEST_F(PeriodicErrorWindowTest, ResultsSurviveClosingAndReopening) {
  // Any value other than the default 100 would do; it lets the check after reopening tell a kept
  // field from one that was reset.
  TypeOver(PeriodicErrors()->trials_, QStringLiteral("7"));
  Go();
  const QStringList lines = PeriodicErrors()->results_->Lines();
  Click(PeriodicErrors()->close_button_);
  Click(Main()->periodic_errors_button_);
  EXPECT_EQ(PeriodicErrors()->results_->Lines(), lines);
  EXPECT_EQ(PeriodicErrors()->trials_->text(), QStringLiteral("7"));
}

// The main window's G, "Punktierung" and P as they are when "Go" runs.

struct CodeCase {
  const char* name;
  const char* g1;
  const char* g2;
  const char* g3;
  bool punctured;
  const char* p1;
  const char* p2;
  const char* p3;
  // Kept as text because it is searched for in the memo line. For example, g1 = "1011" has K = 4
  // columns, which gives 5 * 4 = "20".
  const char* period;  // W = x * K with x = 5 as printed
};

// GoogleTest prints a parameter through this operator; without it a failing case would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const CodeCase& c) {
  return os << c.name;
}

// K is 3, 6 and 4 here, so the printed periods 15, 30 and 20 all differ and a period left over
// from the default code would be noticed. The first case is unpunctured, the others use patterns
// of length 2 and 1.
const CodeCase kCodeCases[] = {
    {"memory_two", "111", "101", "011", false, "1", "1", "1", "15"},
    {"punctured_default_g", "100111", "101011", "111101", true, "11", "10", "01", "30"},
    {"punctured_memory_three", "1011", "1101", "1111", true, "1", "1", "0", "20"},
};

// WithParamInterface is used because the base class already derives from GoogleTest's Test;
// TestWithParam would bring in a second one. The leading "::" matters, since plain "testing"
// inside this namespace means the project's own helpers.
class PeriodicErrorCodeTest : public PeriodicErrorWindowTest,
                              public ::testing::WithParamInterface<CodeCase> {};

TEST_P(PeriodicErrorCodeTest, GoUsesTheMainWindowsCodeAsItIsNow) {
  const CodeCase& c = GetParam();
  // Set directly and not by a click, since a disabled window takes no user input. The rows below
  // use setText() for the same reason.
  Main()->puncturing_->setChecked(
      c.punctured);  // Main() is disabled while PeriodicErrors() is open
  const std::pair<Edit*, const char*> fields[] = {
      {Main()->generator_rows_[0], c.g1},  {Main()->generator_rows_[1], c.g2},
      {Main()->generator_rows_[2], c.g3},  {Main()->puncturing_rows_[0], c.p1},
      {Main()->puncturing_rows_[1], c.p2}, {Main()->puncturing_rows_[2], c.p3}};
  for (const auto& [edit, text] : fields) {
    edit->setText(QString::fromLatin1(text));
  }
  // The first count keeps its default 0, so the run covers counts 0 to 4 and gives five lines.
  TypeOver(PeriodicErrors()->last_errors_, QStringLiteral("4"));
  TypeOver(PeriodicErrors()->trials_, QStringLiteral("20"));
  Random31Generator fresh;
  // Worked out before the click and from a generator of its own, so neither the window's run nor
  // the process-wide generator can influence the expected lines.
  const QStringList expected = CoreLines(fresh);

  Go();
  const QStringList lines = PeriodicErrors()->results_->Lines();
  EXPECT_EQ(lines, expected);
  // Fatal on purpose: the next check indexes lines[4], which would be out of range in a shorter
  // list.
  ASSERT_EQ(lines.size(), 5);
  // A check independent of CoreLines(), which reads the same fields as the window: the period has
  // to match the number written in the table.
  EXPECT_TRUE(lines[4].contains(QStringLiteral(" je %1er Periode: ").arg(QLatin1String(c.period))))
      << lines[4].toStdString();
  EXPECT_TRUE(boxes_.requests().empty());
}

// The case name becomes part of the test name, so it must be unique within its table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Codes, PeriodicErrorCodeTest, ::testing::ValuesIn(kCodeCases),
                         [](const ::testing::TestParamInfo<CodeCase>& info) {
                           return info.param.name;
                         });

// Fields that do not hold integers, and zero divisors: one exception box, an
// empty memo, nothing drawn.

struct FieldCase {
  const char* name;
  const char* x;  // period_factor
  const char* first;
  const char* last;
  const char* trials;
  const char* message;  // the exception display, or nullptr for none
};

std::ostream& operator<<(std::ostream& os, const FieldCase& c) {
  return os << c.name;
}

// Cases with two bad fields pin down the order of conversion: with "a" as first and "b" as trials
// the message names 'a'; with "b" as trials and "c" as x it names 'b'. 2147483648 is one more than
// the largest 32-bit int, so it is refused like text that is no number.
const FieldCase kFieldCases[] = {
    // conversions, in the order first, last, trials, x
    {"first_not_a_number", "5", "abc", "13", "100", "'abc' ist kein gültiger Integerwert."},
    {"last_empty", "5", "0", "", "100", "'' ist kein gültiger Integerwert."},
    {"trials_exponent", "5", "0", "13", "1e3", "'1e3' ist kein gültiger Integerwert."},
    {"x_trailing_blank", "5 ", "0", "13", "100", "'5 ' ist kein gültiger Integerwert."},
    {"first_before_trials", "5", "a", "13", "b", "'a' ist kein gültiger Integerwert."},
    {"trials_before_x", "c", "0", "13", "b", "'b' ist kein gültiger Integerwert."},
    {"last_too_large", "5", "0", "2147483648", "100",
     "'2147483648' ist kein gültiger Integerwert."},
    // first > last converts neither trials nor x, and runs nothing
    {"nothing_to_do_ignores_trials_and_x", "x", "5", "4", "y", nullptr},
    // zero divisors
    {"period_zero", "0", "0", "13", "100", "Division durch Null."},
    {"zero_trials", "5", "0", "13", "0", "Division durch Null."},
    {"zero_trials_and_period", "0", "3", "3", "0", "Division durch Null."},
};

class PeriodicErrorFieldTest : public PeriodicErrorWindowTest,
                               public ::testing::WithParamInterface<FieldCase> {};

// A refused run keeps the last results; a run with nothing to do replaces
// them by none.
TEST_P(PeriodicErrorFieldTest, RefusedRunKeepsTheLastResults) {
  const FieldCase& c = GetParam();
  // Gives the window a known earlier result. As this run draws nothing, the generator check at the
  // end still compares with the untouched starting state.
  const QStringList last = RunWithoutDrawing();
  // A copy, because the run started below may replace the window's own list.
  const std::vector<TrialResult> last_results = PeriodicErrors()->run_results_;
  TypeOver(PeriodicErrors()->period_factor_, QString::fromUtf8(c.x));
  TypeOver(PeriodicErrors()->first_errors_, QString::fromUtf8(c.first));
  TypeOver(PeriodicErrors()->last_errors_, QString::fromUtf8(c.last));
  TypeOver(PeriodicErrors()->trials_, QString::fromUtf8(c.trials));
  Go();
  if (c.message == nullptr) {
    // First 5 and last 4 is an empty range, which counts as a successful run: it clears the memo
    // and the stored results and shows no box.
    EXPECT_TRUE(PeriodicErrors()->results_->Lines().isEmpty());
    EXPECT_TRUE(PeriodicErrors()->run_results_.empty());
    EXPECT_TRUE(boxes_.requests().empty());
  } else {
    // The memo and the stored results are checked separately, because both have to survive the
    // refusal and one could be lost without the other.
    EXPECT_EQ(PeriodicErrors()->results_->Lines(), last);
    EXPECT_EQ(PeriodicErrors()->run_results_, last_results);
    EXPECT_EQ(boxes_.requests(), std::vector<MessageBoxRequest>{ExceptionBox(c.message)});
  }
  EXPECT_EQ(ProcessRandom31().state(), Random31Generator().state());  // nothing drawn
  EXPECT_TRUE(PeriodicErrors()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Fields, PeriodicErrorFieldTest, ::testing::ValuesIn(kFieldCases),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                           return info.param.name;
                         });

// Input the engine or the trial refuses: its one message, no line.

// Input the engine or the trial refuses: its one message; the last results stay.

struct CodeRefusalCase {
  const char* name;
  // A function and not ready values, because the case tables are built before a test has opened
  // its windows; Main() may be called only once the test body runs.
  std::function<void()> change;  // of the main window's code
  const char* message;
};

std::ostream& operator<<(std::ostream& os, const CodeRefusalCase& c) {
  return os << c.name;
}

class PeriodicErrorCodeRefusalTest : public PeriodicErrorWindowTest,
                                     public ::testing::WithParamInterface<CodeRefusalCase> {};

// The code is checked first: a bad field after it is not even read.
TEST_P(PeriodicErrorCodeRefusalTest, OneMessageAndTheLastResultsStay) {
  const CodeRefusalCase& c = GetParam();
  const QStringList last = RunWithoutDrawing();
  c.change();
  // Not an integer, so reading it would raise an exception box. Seeing only the engine's box
  // proves that the code was checked before the fields.
  TypeOver(PeriodicErrors()->first_errors_, QStringLiteral("?"));
  Go();
  EXPECT_EQ(boxes_.requests(), std::vector<MessageBoxRequest>{EngineBox(c.message)});
  EXPECT_EQ(PeriodicErrors()->results_->Lines(), last);
  // The one result of RunWithoutDrawing(), which ran a single error count.
  EXPECT_EQ(PeriodicErrors()->run_results_.size(), 1u);
}

// Switches puncturing on as well, since the rows should count only with the box checked. The texts
// are set as given, so badly shaped rows reach the check that "Go" makes.
void PunctureWith(const char* row1, const char* row2, const char* row3) {
  Main()->puncturing_->setChecked(true);
  Main()->puncturing_rows_[0]->setText(QString::fromLatin1(row1));
  Main()->puncturing_rows_[1]->setText(QString::fromLatin1(row2));
  Main()->puncturing_rows_[2]->setText(QString::fromLatin1(row3));
}

// "UnequalRows" shortens one generator row to five digits while the others keep their six.
// "PuncturingShape" does the same to one puncturing row, with 2, 1 and 2 digits.
INSTANTIATE_TEST_SUITE_P(
    Codes, PeriodicErrorCodeRefusalTest,
    ::testing::Values(
        CodeRefusalCase{"UnequalRows",
                        [] { Main()->generator_rows_[1]->setText(QStringLiteral("10101")); },
                        messages::kUnequalRows},
        CodeRefusalCase{"PuncturingShape", [] { PunctureWith("11", "1", "01"); },
                        messages::kPuncturingShape},
        // Nothing would be sent: every count would show 0 %.
        CodeRefusalCase{"PuncturingWithoutAOne", [] { PunctureWith("00", "00", "00"); },
                        messages::kPuncturingWithoutOne}),
    [](const ::testing::TestParamInfo<CodeRefusalCase>& info) { return info.param.name; });

// The message names the field and the first character the text code cannot carry.
TEST_F(PeriodicErrorWindowTest, SourceWordOutsideTheTextCodeGivesOneMessage) {
  const struct {
    QString word;
    const char* character;
    int position;
  } cases[] = {{QStringLiteral("abc"), "a", 1},
               {QStringLiteral("EX1"), "1", 3},
               {QStringLiteral("Ärger"), "Ä", 1},
               {QStringLiteral("GR\u00dcN"), "Ü", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word.toStdString());
    // Drops the message of the previous word; otherwise the comparison with exactly one request
    // would fail from the second word on.
    boxes_.clear();
    // This run needs an encodable source word, which is why each pass puts "EXAMPLE" back at its
    // end.
    const QStringList last = RunWithoutDrawing();
    boxes_.clear();
    PeriodicErrors()->source_word_->setText(c.word);
    Go();
    // The temporary string lives until the end of the whole statement, so the pointer from c_str()
    // is still valid while EngineBox() converts it.
    EXPECT_EQ(boxes_.requests(),
              std::vector<MessageBoxRequest>{EngineBox(
                  (std::string("Das Quellwort darf nur Großbuchstaben A–Z, Leerzeichen und @ [ "
                               "\\ ] ^ _ enthalten: '") +
                   c.character + "' an Stelle " + std::to_string(c.position) + ".")
                      .c_str())});
    EXPECT_EQ(PeriodicErrors()->results_->Lines(), last);
    PeriodicErrors()->source_word_->setText(QStringLiteral("EXAMPLE"));
  }
}

TEST_F(PeriodicErrorWindowTest, MoreErrorsThanAPeriodHasBitsAreRefused) {
  const QStringList last = RunWithoutDrawing();
  // RunWithoutDrawing() left x = 5 and first = 0, so the period has 5 * 6 = 30 bits and 31 is the
  // smallest count that cannot fit.
  TypeOver(PeriodicErrors()->last_errors_, QStringLiteral("31"));
  Go();
  EXPECT_EQ(boxes_.requests(), std::vector<MessageBoxRequest>{EngineBox(messages::kTooManyErrors)});
  EXPECT_EQ(PeriodicErrors()->results_->Lines(), last);
  // The range 0 to 31 is refused as a whole: had the counts that do fit been run first, the
  // generator would have moved on.
  EXPECT_EQ(ProcessRandom31().state(), Random31Generator().state());
}

// Small runs whose lines are known without drawing.

struct LinesCase {
  const char* name;
  const char* x;
  const char* first;
  const char* last;
  const char* trials;
  const char* word;
  std::vector<const char*> lines;
};

std::ostream& operator<<(std::ostream& os, const LinesCase& c) {
  return os << c.name;
}

// None of these results depends on the random numbers. x = -1 gives -1 * 6 = -6, printed unsigned
// as 2^32 - 6 = 4294967290. x = 100 gives a period of 600, longer than the whole sequence, so even
// 99 errors leave it intact. x = 1 gives 6 bits, and 6 errors flip all of them whatever is drawn.
// Negative trials run nothing and show 0 %.
const LinesCase kLinesCases[] = {
    {"negative_x_prints_period_unsigned",
     "-1",
     "0",
     "1",
     "3",
     "EXAMPLE",
     {"Bei 0 zufälligen Fehlern je 4294967290er Periode: 100% wieder richtig dekodiert.",
      "Bei 1 zufälligen Fehlern je 4294967290er Periode: 100% wieder richtig dekodiert."}},
    {"negative_trials_give_zero_percent",
     "5",
     "-1",
     "1",
     "-4",
     "EXAMPLE",
     {"Bei -1 zufälligen Fehlern je 30er Periode: 0% wieder richtig dekodiert.",
      "Bei 0 zufälligen Fehlern je 30er Periode: 0% wieder richtig dekodiert.",
      "Bei 1 zufälligen Fehlern je 30er Periode: 0% wieder richtig dekodiert."}},
    {"sequence_shorter_than_period",
     "100",
     "99",
     "100",
     "2",
     "EXAMPLE",
     {"Bei 99 zufälligen Fehlern je 600er Periode: 100% wieder richtig dekodiert.",
      "Bei 100 zufälligen Fehlern je 600er Periode: 100% wieder richtig dekodiert."}},
    {"every_bit_flipped",
     "1",
     "6",
     "6",
     "2",
     "EXAMPLE",
     {"Bei 6 zufälligen Fehlern je 6er Periode: 0% wieder richtig dekodiert."}},
    {"empty_word",
     "5",
     "0",
     "0",
     "1",
     "",
     {"Bei 0 zufälligen Fehlern je 30er Periode: 100% wieder richtig dekodiert."}},
};

class PeriodicErrorLinesTest : public PeriodicErrorWindowTest,
                               public ::testing::WithParamInterface<LinesCase> {};

// The fields are typed before one click on "Go". An empty word goes through the Delete branch of
// TypeOver() and is accepted without a box.
TEST_P(PeriodicErrorLinesTest, MemoHoldsOneLinePerErrorCount) {
  const LinesCase& c = GetParam();
  TypeOver(PeriodicErrors()->period_factor_, QString::fromUtf8(c.x));
  TypeOver(PeriodicErrors()->first_errors_, QString::fromUtf8(c.first));
  TypeOver(PeriodicErrors()->last_errors_, QString::fromUtf8(c.last));
  TypeOver(PeriodicErrors()->trials_, QString::fromUtf8(c.trials));
  TypeOver(PeriodicErrors()->source_word_, QString::fromUtf8(c.word));
  Go();
  QStringList expected;
  for (const char* line : c.lines) {
    expected.append(QString::fromUtf8(line));
  }
  EXPECT_EQ(PeriodicErrors()->results_->Lines(), expected);
  EXPECT_TRUE(boxes_.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Runs, PeriodicErrorLinesTest, ::testing::ValuesIn(kLinesCases),
                         [](const ::testing::TestParamInfo<LinesCase>& info) {
                           return info.param.name;
                         });

// The progress dialog of a long run.

TEST_F(PeriodicErrorWindowTest, LinesAppearWhileTheRunGoesOn) {
  std::vector<int> lines_seen;  // memo lines at the first trial of each count
  // The recorder must exist before "Go" is clicked, as the run calls it from inside that click.
  // Its callback answers whether to cancel, so false lets the run go on.
  testing::ProgressRecorder progress([&](std::int64_t done, std::int64_t total) {
    EXPECT_EQ(total, 14 * 100);
    // With 100 trials per count, done is 1, 101, 201 and so on at the first trial of each count.
    // At 301 the counts 0, 1 and 2 are finished, so three lines must already be in the memo.
    if (done % 100 == 1) {
      lines_seen.push_back(static_cast<int>(PeriodicErrors()->results_->Lines().size()));
    }
    return false;
  });
  Go();
  // Fourteen samples, one for each count. The last is 13 and not 14, because the line for count 13
  // is written only after its own trials.
  EXPECT_EQ(lines_seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(PeriodicErrors()->results_->Lines(), kDefaultRun);  // the dialog changes no result
  ASSERT_EQ(progress.runs().size(), 1u);
  const testing::ProgressRecorder::Run& run = progress.runs()[0];
  EXPECT_EQ(run.request.owner, PeriodicErrors());
  EXPECT_EQ(run.last_done, 1400);
  EXPECT_TRUE(run.closed);
}

TEST_F(PeriodicErrorWindowTest, CancelKeepsTheLinesWritten) {
  // "Abbrechen" during the first trial of error count 3.
  testing::ProgressRecorder progress(
      [](std::int64_t done, std::int64_t) { return done == 3 * 100 + 1; });
  // The callback cancels at done = 301. Counts 0 to 2 are complete by then; count 3 has only
  // begun, so no line with a partial percentage may appear for it.
  Go();
  EXPECT_EQ(PeriodicErrors()->results_->Lines(), kDefaultRun.mid(0, 3));
  ASSERT_EQ(progress.runs().size(), 1u);
  EXPECT_TRUE(progress.runs()[0].cancelled);
  EXPECT_TRUE(progress.runs()[0].closed);
  // Cancelling is an ordinary end of the run, not an error, so it shows no message.
  EXPECT_TRUE(boxes_.requests().empty());
  EXPECT_TRUE(PeriodicErrors()->isVisible());
}

TEST_F(PeriodicErrorWindowTest, CancelStopsARunThatOnlyWritesLines) {
  // Negative trials run no trial; the run is measured by its lines.
  testing::ProgressRecorder progress([](std::int64_t, std::int64_t) {
    // The memo is the measure here because the number of finished trials does not grow in such a
    // run.
    return PeriodicErrors()->results_->Lines().size() >= 1000;
  });
  TypeOver(PeriodicErrors()->period_factor_,
           QStringLiteral("100"));  // no whole period: any error count runs
  // Both limits fit into an int, but the range holds 4,000,000,001 counts, more than 32 bits can
  // hold a signed number for. The test would hardly end if cancelling did not work.
  TypeOver(PeriodicErrors()->first_errors_, QStringLiteral("-2000000000"));
  TypeOver(PeriodicErrors()->last_errors_, QStringLiteral("2000000000"));
  TypeOver(PeriodicErrors()->trials_, QStringLiteral("-1"));
  Go();
  // Exactly 1000 and not more: the dialog has to be asked between any two lines, not once per
  // batch.
  EXPECT_EQ(PeriodicErrors()->results_->Lines().size(), 1000);
  ASSERT_EQ(progress.runs().size(), 1u);
  // Negative trials must not turn into a negative total, so the dialog is given 0.
  EXPECT_EQ(progress.runs()[0].last_total, 0);
}

// The window itself.

TEST_F(PeriodicErrorWindowTest, FrameAndCaption) {
  EXPECT_EQ(PeriodicErrors()->windowTitle(),
            QStringLiteral("Periodische Fehler") + QString(8, u' ') +
                QStringLiteral("(Verwendung von G und ggf. P aus dem Hauptfenster)"));
  // The size of the client area: for a top-level widget, Qt leaves the window frame out of size().
  EXPECT_EQ(PeriodicErrors()->size(), QSize(584, 444));
  // The font size in pixels matters to the layout, since the gaps for the fields within the labels
  // are made of blanks whose width depends on it.
  EXPECT_EQ(PeriodicErrors()->font().pixelSize(), 11);
  EXPECT_EQ(PeriodicErrors()->go_button_->text(), QStringLiteral("Go"));
  EXPECT_EQ(PeriodicErrors()->close_button_->text(), QStringLiteral("Close"));
}

// The control is fetched by a function because the table is built before the window exists. The
// geometry is x, y, width and height.
struct Placement {
  const char* name;
  std::function<QWidget*()> control;
  QRect geometry;
};

std::ostream& operator<<(std::ostream& os, const Placement& p) {
  return os << p.name;
}

// Each stepper starts where its field ends and shares its top and height: period_factor at 92 with
// width 33 ends at 125, the x of its stepper. Moving a field therefore means moving its stepper
// too.
const Placement kPlacements[] = {
    {"period_factor", [] { return PeriodicErrors()->period_factor_; }, QRect(92, 12, 33, 21)},
    {"period_factor_stepper", [] { return PeriodicErrors()->period_factor_stepper_; },
     QRect(125, 12, 16, 21)},
    {"first_errors", [] { return PeriodicErrors()->first_errors_; }, QRect(16, 44, 33, 21)},
    {"first_errors_stepper", [] { return PeriodicErrors()->first_errors_stepper_; },
     QRect(49, 44, 16, 21)},
    {"last_errors", [] { return PeriodicErrors()->last_errors_; }, QRect(96, 45, 33, 21)},
    {"last_errors_stepper", [] { return PeriodicErrors()->last_errors_stepper_; },
     QRect(129, 45, 16, 21)},
    {"trials", [] { return PeriodicErrors()->trials_; }, QRect(123, 76, 33, 21)},
    {"trials_stepper", [] { return PeriodicErrors()->trials_stepper_; }, QRect(156, 76, 16, 21)},
    {"source_word", [] { return PeriodicErrors()->source_word_; }, QRect(72, 120, 137, 21)},
    {"go_button", [] { return PeriodicErrors()->go_button_; }, QRect(408, 32, 153, 49)},
    {"results", [] { return PeriodicErrors()->results_; }, QRect(16, 160, 553, 225)},
    {"close_button", [] { return PeriodicErrors()->close_button_; }, QRect(256, 408, 65, 25)},
};

class PeriodicErrorPlacementTest : public PeriodicErrorWindowTest,
                                   public ::testing::WithParamInterface<Placement> {};

TEST_P(PeriodicErrorPlacementTest, StandsAtItsClientPixels) {
  // geometry() is relative to the parent widget, so a control moved into a nested container would
  // report other numbers even if it looked the same on screen.
  EXPECT_EQ(GetParam().control()->geometry(), GetParam().geometry);
}

INSTANTIATE_TEST_SUITE_P(Controls, PeriodicErrorPlacementTest, ::testing::ValuesIn(kPlacements),
                         [](const ::testing::TestParamInfo<Placement>& info) {
                           return info.param.name;
                         });

TEST_F(PeriodicErrorWindowTest, LabelsLeaveGapsForTheFields) {
  struct LabelText {
    platform::Label* label;
    QPoint top_left;
    QString text;
  };
  // The blanks are counted, not decorative: each run of them keeps room for an edit field and its
  // stepper laid over the label.
  const QString s = QStringLiteral(" ");
  const LabelText labels[] = {
      {PeriodicErrors()->period_label_, QPoint(16, 16),
       "In Periode von" + s.repeated(21) + "x K" + s.repeated(6) + "(K aus Spaltenzahl von G)"},
      {PeriodicErrors()->errors_label_, QPoint(16, 48),
       s.repeated(19) + "bis" + s.repeated(24) + QStringLiteral("zufällige Fehler einbauen.")},
      {PeriodicErrors()->trials_label_, QPoint(16, 80),
       "Pro Fehlerzahl jeweils" + s.repeated(21) + QStringLiteral("Versuche durchführen.")},
      {PeriodicErrors()->source_word_label_, QPoint(16, 124), QStringLiteral("Quellwort:")},
  };
  for (const LabelText& l : labels) {
    EXPECT_EQ(l.label->text(), l.text);
    EXPECT_EQ(l.label->pos(), l.top_left) << l.text.toStdString();
  }
  // Each field, with its buttons, fits into its gap: it starts after the word
  // before the gap and ends before the word after it.
  struct Gap {
    platform::Label* label;
    QString before;  // the label's text up to the gap
    QString after;   // the label's text up to the word after the gap
    QWidget* first;
    QWidget* last;
  };
  // The errors label has two gaps. The first lies at the very start of the text, so its "before"
  // is empty and the left limit is the label's own x.
  const Gap gaps[] = {
      {PeriodicErrors()->period_label_, "In Periode von", "In Periode von" + s.repeated(21),
       PeriodicErrors()->period_factor_, PeriodicErrors()->period_factor_stepper_},
      {PeriodicErrors()->errors_label_, QString(), s.repeated(19), PeriodicErrors()->first_errors_,
       PeriodicErrors()->first_errors_stepper_},
      {PeriodicErrors()->errors_label_, s.repeated(19) + "bis",
       s.repeated(19) + "bis" + s.repeated(24), PeriodicErrors()->last_errors_,
       PeriodicErrors()->last_errors_stepper_},
      {PeriodicErrors()->trials_label_, "Pro Fehlerzahl jeweils",
       "Pro Fehlerzahl jeweils" + s.repeated(21), PeriodicErrors()->trials_,
       PeriodicErrors()->trials_stepper_},
  };
  for (const Gap& gap : gaps) {
    const QFontMetrics metrics(gap.label->font());
    const int left = gap.label->x() + metrics.horizontalAdvance(gap.before);
    // "after" includes the blanks, so its width reaches to where the next word begins. For the
    // period label at x = 16, the field at 92 allows at most 76 pixels for "In Periode von".
    const int right = gap.label->x() + metrics.horizontalAdvance(gap.after);
    EXPECT_LE(left, gap.first->x()) << gap.after.toStdString();
    // QRect::right() is the last column inside the rectangle, x + width - 1. The period stepper
    // thus ends at 125 + 16 - 1 = 140, and the text with its blanks must be at least 124 pixels
    // wide.
    EXPECT_GE(right, gap.last->geometry().right()) << gap.after.toStdString();
  }
}

TEST_F(PeriodicErrorWindowTest, UpDownsStepWithinZeroToHundred) {
  struct Stepper {
    platform::UpDown* up_down;
    Edit* field;
    int position;
  };
  // The positions are the start values of the fields, and together they give the run in
  // kDefaultRun: x = 5, counts 0 to 13, 100 trials.
  const Stepper steppers[] = {
      {PeriodicErrors()->period_factor_stepper_, PeriodicErrors()->period_factor_, 5},
      {PeriodicErrors()->first_errors_stepper_, PeriodicErrors()->first_errors_, 0},
      {PeriodicErrors()->last_errors_stepper_, PeriodicErrors()->last_errors_, 13},
      {PeriodicErrors()->trials_stepper_, PeriodicErrors()->trials_, 100}};
  for (const Stepper& s : steppers) {
    EXPECT_EQ(s.up_down->Associate(), s.field);
    EXPECT_EQ(s.up_down->Minimum(), 0);
    EXPECT_EQ(s.up_down->Maximum(), 100);
    EXPECT_EQ(s.up_down->Position(), s.position);
    EXPECT_EQ(s.field->text(), QString::number(s.position));
  }
  // By the arrow keys in the field, without wrapping around.
  QTest::keyClick(PeriodicErrors()->period_factor_, Qt::Key_Up);
  EXPECT_EQ(PeriodicErrors()->period_factor_->text(), QStringLiteral("6"));
  QTest::keyClick(PeriodicErrors()->first_errors_, Qt::Key_Down);
  // At the lower limit the step does nothing; wrapping around would have shown 100.
  EXPECT_EQ(PeriodicErrors()->first_errors_->text(), QStringLiteral("0"));
  QTest::keyClick(PeriodicErrors()->trials_, Qt::Key_Up);
  EXPECT_EQ(PeriodicErrors()->trials_->text(), QStringLiteral("100"));
  // Typed text is kept; the range binds only the stepping.
  TypeOver(PeriodicErrors()->last_errors_, QStringLiteral("250"));
  EXPECT_EQ(PeriodicErrors()->last_errors_->text(), QStringLiteral("250"));
  QTest::keyClick(PeriodicErrors()->last_errors_, Qt::Key_Down);
  // Stepping starts from the value limited to the range: 250 counts as 100, and one step down
  // gives 99, not 249.
  EXPECT_EQ(PeriodicErrors()->last_errors_->text(), QStringLiteral("99"));
}

TEST_F(PeriodicErrorWindowTest, TabOrder) {
  PeriodicErrors()->activateWindow();
  // Fatal on purpose: without an active window focusWidget() may be null, and the key clicks below
  // would have no target.
  ASSERT_TRUE(QTest::qWaitForWindowActive(PeriodicErrors()));
  // The up-down buttons take no focus; Tab passes over them.
  const std::vector<QWidget*> expected = {
      PeriodicErrors()->period_factor_, PeriodicErrors()->first_errors_,
      PeriodicErrors()->last_errors_,   PeriodicErrors()->trials_,
      PeriodicErrors()->close_button_,  PeriodicErrors()->go_button_,
      PeriodicErrors()->results_,       PeriodicErrors()->source_word_,
      PeriodicErrors()->chart_button_,  PeriodicErrors()->period_factor_};
  // Starts with the control that has the focus on opening, so the first entry checks the initial
  // focus without a key press.
  std::vector<QWidget*> chain = {QApplication::focusWidget()};
  // Nine Tab presses for ten entries. The last expected entry repeats the first, which shows that
  // the nine stops form a closed ring. A control that kept Tab for itself, as a text memo might,
  // would appear twice in a row.
  for (std::size_t i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    chain.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(chain, expected);
}

}  // namespace
}  // namespace viterbi
