/*
 * Drives the exercise window and, from it, the sheet window, comparing what they show and write
 * with exercises made directly by the engine. Kind, level and number identify an exercise, so a
 * test can make the expected one again from the same three values. The fixtures build on each
 * other: the first opens the exercise window, chooses and answers, and the sheet fixture adds a
 * temporary folder for the files written. The windows form a chain in which the one behind stays
 * disabled until the one in front is closed. Refusals are counted in the shared record of message
 * boxes, file names come from prepared dialog answers.
 */
#include "ui/exercise_window.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "exercises/answer_check.h"
#include "exercises/ilias_pool.h"
#include "exercises/qti21_package.h"
#include "ui/exercise_sheet_window.h"
#include "ui/platform/label.h"
#include "ui/platform/memo.h"
#include "ui/trellis_window.h"
#include "windows_fixture.h"

namespace viterbi {
namespace {

using testing::Click;
using testing::Main;
using testing::SaveFileAnswers;

// The engine's texts are UTF-8 and contain umlauts; fromStdString decodes them as such.
QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

class ExerciseWindowTest : public testing::WindowsTest {
 protected:
  ExerciseWindow* Window() { return Main()->exercise_window(); }

  // A failed ASSERT in here leaves only this helper, not the test that called it.
  void Open() {
    Click(Main()->exercises_button_);
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(Window()->isVisible());
  }

  // Chooses kind, level and number as the user does, then "Anzeigen".
  void Choose(ExerciseKind kind, int level, const QString& seed) {
    // The list index is the enum's value, while levels count from 1 and their list from 0: level 2
    // is index 1. Setting an index from code does not send the list's activated signal, so the
    // click on the button is what asks for the exercise.
    Window()->kind_->setCurrentIndex(static_cast<int>(kind));
    Window()->level_->setCurrentIndex(level - 1);
    Window()->seed_->setText(seed);
    Click(Window()->show_button_);
  }

  // Types `answers` into the answer fields, one per part.
  void Answer(const std::vector<std::string>& answers) {
    // Expects no more answers than the window has fields; fields beyond the given answers keep
    // their text.
    for (std::size_t i = 0; i < answers.size(); ++i) {
      Window()->answers_[i]->setText(Text(answers[i]));
    }
  }

  // The expected answer of every part of the shown exercise.
  std::vector<std::string> RightAnswers() {
    std::vector<std::string> answers;
    // Read from the exercise on show, so this has to follow Choose, not precede it.
    for (const AnswerPart& part : Window()->Shown().parts) {
      answers.push_back(part.Expected());
    }
    return answers;
  }
};

TEST_F(ExerciseWindowTest, OpensFromItsButtonOverTheMainWindow) {
  EXPECT_EQ(Main()->exercises_button_->text(), QStringLiteral("Übungen ..."));
  EXPECT_EQ(Main()->exercises_button_->geometry(), QRect(320, 480, 140, 25));
  // Pins the tab order: the help button comes next after this one.
  EXPECT_EQ(Main()->exercises_button_->nextInFocusChain(), Main()->help_button_);
  Open();
  EXPECT_FALSE(Main()->isEnabled());
  EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Übungen"));
  // Without any choice the window starts with the table exercise of level 1, number 1.
  const Exercise first = *MakeExercise({ExerciseKind::kTable, 1, 1});
  EXPECT_EQ(Window()->title_label_->text(), Text(first.title));
  EXPECT_EQ(Window()->task_->toPlainText(), Text(first.task));

  Click(Window()->close_button_);
  EXPECT_FALSE(Window()->isVisible());
  EXPECT_TRUE(Main()->isEnabled());
}

// Every kind at every level: the task of that exercise, one labelled field per
// part and no more, and its right answer accepted.
TEST_F(ExerciseWindowTest, ShowsAndChecksEveryKindAndLevel) {
  Open();
  // One window serves all rounds, so fields used by an exercise with more parts must disappear
  // again for one with fewer.
  for (const ExerciseKind kind : kExerciseKinds) {
    for (int level = kMinLevel; level <= kMaxLevel; ++level) {
      SCOPED_TRACE(std::string(KindName(kind)) + " " + std::to_string(level));
      Choose(kind, level, QStringLiteral("4711"));
      const Exercise expected = *MakeExercise({kind, level, 4711});
      ASSERT_EQ(Window()->Shown().title, expected.title);
      EXPECT_EQ(Window()->task_->toPlainText(), Text(expected.task));
      // Goes over all rows of the window, not just those in use: with two parts, rows 0 and 1 must
      // be visible and the rest hidden.
      for (std::size_t row = 0; row < ExerciseWindow::kAnswerRows; ++row) {
        const bool used = row < expected.parts.size();
        EXPECT_EQ(Window()->answers_[row]->isVisible(), used) << row;
        if (used) {
          EXPECT_EQ(Window()->answer_labels_[row]->text(), Text(expected.parts[row].label + ":"));
        }
      }
      Answer(RightAnswers());
      Click(Window()->check_button_);
      // The whole list is compared, so a line left over from the round before would fail here.
      EXPECT_EQ(Window()->result_->Lines(), QStringList{QStringLiteral("Richtig.")});
    }
  }
  EXPECT_TRUE(boxes_.requests().empty());
}

TEST_F(ExerciseWindowTest, TheKindListChoosesAtOnceAndANewExerciseClearsTheAnswer) {
  Open();
  // Typed but not confirmed: choosing a kind must take this number along, hence the 12 in the id
  // below.
  Window()->seed_->setText(QStringLiteral("12"));
  Window()->answers_[0]->setText(QStringLiteral("1 0 1"));
  Window()->kind_->setCurrentIndex(static_cast<int>(ExerciseKind::kText));
  // QComboBox sends activated only for a choice by the user, so the test sends it itself after
  // setting the index.
  emit Window()->kind_->activated(static_cast<int>(ExerciseKind::kText));
  EXPECT_EQ(Window()->Shown().id, (ExerciseId{ExerciseKind::kText, 1, 12}));
  EXPECT_EQ(Window()->answers_[0]->text(), QString());

  // setText left the cursor behind "12", so the typed digit is appended.
  QTest::keyClicks(Window()->seed_, "3");  // "123", then Enter
  QTest::keyClick(Window()->seed_, Qt::Key_Return);
  EXPECT_EQ(Window()->Shown().id.seed, 123u);
}

TEST_F(ExerciseWindowTest, NewExerciseDrawsANumber) {
  Open();
  Click(Window()->new_button_);
  // Kept as a copy, because the second draw replaces the exercise on show.
  const ExerciseId drawn = Window()->Shown().id;
  EXPECT_EQ(Window()->seed_->text(), QString::number(drawn.seed));
  Click(Window()->new_button_);
  // Two equal draws of 2^32 numbers are as good as impossible.
  EXPECT_NE(Window()->Shown().id.seed, drawn.seed);
  // The drawn id alone must be enough to make the same exercise again.
  EXPECT_EQ(Window()->Shown().title, MakeExercise(Window()->Shown().id)->title);
}

// A text typed as exercise number and the message it must lead to.
struct NumberCase {
  const char* name;
  const char* seed;
  const char* message;
};

std::ostream& operator<<(std::ostream& out, const NumberCase& c) {
  return out << c.name;
}

class ExerciseNumberTest : public ExerciseWindowTest,
                           public ::testing::WithParamInterface<NumberCase> {};

// A number that is not one is refused once, naming the field and its range
// with the error icon; the exercise stays and the window's controls show it
// again: its kind, level and number.
TEST_P(ExerciseNumberTest, IsRefusedWithAGermanMessage) {
  Open();
  // An accepted exercise to fall back on. The refused choice below differs from it in kind, level
  // and number, so each control has something to restore.
  Choose(ExerciseKind::kEncode, 2, QStringLiteral("5"));
  const std::string shown = Window()->Shown().title;
  Window()->answers_[0]->setText(QStringLiteral("101"));
  // Only messages from the refused choice are to be counted.
  boxes_.clear();
  Choose(ExerciseKind::kDecode, 3, QString::fromUtf8(GetParam().seed));
  ASSERT_EQ(boxes_.requests().size(), 1u);
  // Compares the whole request, so a changed title or icon fails as well as a changed text.
  EXPECT_EQ(boxes_.requests()[0],
            (platform::MessageBoxRequest{QString::fromUtf8(GetParam().message),
                                         QString::fromUtf8(testing::kTestTitle),
                                         platform::kMbOk | platform::kMbIconError}));
  EXPECT_EQ(Window()->Shown().title, shown);
  EXPECT_EQ(Window()->seed_->text(), QStringLiteral("5"));
  EXPECT_EQ(Window()->kind_->currentIndex(), static_cast<int>(ExerciseKind::kEncode));
  // Index 1 is level 2, the level of the accepted exercise.
  EXPECT_EQ(Window()->level_->currentIndex(), 1);
  EXPECT_EQ(Window()->answers_[0]->text(), QStringLiteral("101"));
}

// The upper end is 2^32 - 1, the largest 32-bit number.
constexpr char kNumberRange[] = "Nr.: bitte eine ganze Zahl von 0 bis 4294967295 eingeben.";

// "4294967296" is one above the range, "99999999999999999999" does not even fit into 64 bits; both
// must get the same message instead of wrapping round to some valid number.
INSTANTIATE_TEST_SUITE_P(Numbers, ExerciseNumberTest,
                         ::testing::Values(NumberCase{"word", "abc", kNumberRange},
                                           NumberCase{"empty", "", kNumberRange},
                                           NumberCase{"too_large", "4294967296", kNumberRange},
                                           NumberCase{"negative", "-1", kNumberRange},
                                           NumberCase{"huge", "99999999999999999999",
                                                      kNumberRange}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExerciseWindowTest, CheckNamesEachWrongPart) {
  Open();
  Choose(ExerciseKind::kDecode, 1, QStringLiteral("2"));
  std::vector<std::string> answers = RightAnswers();
  // Part 0 stays right, part 1 gets a wrong value and part 2 nothing, which gives three different
  // outcomes in one check.
  answers[1] = "99";
  answers[2] = "";
  Answer(answers);
  QTest::keyClick(Window()->answers_[0], Qt::Key_Return);  // Enter checks, as "Prüfen"
  const Exercise& exercise = Window()->Shown();
  // Two lines for three parts: the right one is not mentioned, the wrong one shows the typed and
  // the expected value, the empty one says that the answer is missing.
  EXPECT_EQ(Window()->result_->Lines(),
            (QStringList{Text("Abstand: 99 statt " + exercise.parts[1].items.front()),
                         Text(exercise.parts[2].label + ": keine Antwort")}));
}

TEST_F(ExerciseWindowTest, SolutionOfAnEncodingExerciseIsShownInTheWindow) {
  Open();
  Choose(ExerciseKind::kEncode, 1, QStringLiteral("1"));
  // Asked for with nothing typed: the solution does not depend on an answer.
  Click(Window()->solution_button_);
  const Exercise& exercise = Window()->Shown();
  const QString shown = Window()->result_->toPlainText();
  EXPECT_TRUE(shown.contains(Text(exercise.solution)));
  EXPECT_TRUE(shown.endsWith(Text(exercise.parts[0].label + ": " + exercise.parts[0].Expected())));
  // There is no received word to follow here, so the trellis window must not even have been
  // created.
  EXPECT_EQ(Window()->trellis_window(), nullptr);
  EXPECT_TRUE(Window()->isEnabled());
}

// One way to change a right answer before the solution is asked for. The function pointer takes
// lambdas without captures, as the cases below use them.
struct TrellisCase {
  const char* name;
  // Changes the right answer (information, distance, metrics).
  void (*spoil)(std::vector<std::string>& answers);
};

std::ostream& operator<<(std::ostream& out, const TrellisCase& c) {
  return out << c.name;
}

class ExerciseTrellisTest : public ExerciseWindowTest,
                            public ::testing::WithParamInterface<TrellisCase> {};

// The solution of a decoding exercise opens the trellis of its received word at
// the first step where the answer goes wrong, with the metrics shown.
TEST_P(ExerciseTrellisTest, OpensAtTheFirstWrongStep) {
  Open();
  Choose(ExerciseKind::kDecode, 2, QStringLiteral("7"));
  const Exercise& exercise = Window()->Shown();
  // Starting from the right answers keeps each case down to the one change that spoil makes.
  std::vector<std::string> answers = RightAnswers();
  GetParam().spoil(answers);
  Answer(answers);
  Click(Window()->solution_button_);

  TrellisWindow* trellis = Window()->trellis_window();
  ASSERT_NE(trellis, nullptr);
  EXPECT_TRUE(trellis->isVisible());
  EXPECT_FALSE(Window()->isEnabled());
  const std::size_t steps = trellis->Diagram().Steps();
  // One step for each information bit and one for each tail bit: 5 bits with memory 2 would give 7
  // steps.
  EXPECT_EQ(steps, exercise.parts[0].items.front().size() + exercise.code->Memory());
  const std::optional<std::size_t> wrong = FirstWrongStep(exercise, answers);
  // When no step is wrong, FirstWrongStep returns nothing and the trellis opens at its last step
  // instead.
  EXPECT_EQ(trellis->Diagram().Step(), wrong ? *wrong : steps);
  EXPECT_TRUE(trellis->Diagram().MetricsShown());
  EXPECT_TRUE(Window()->result_->toPlainText().contains(Text(exercise.solution)));

  Click(trellis->close_button_);
  EXPECT_TRUE(Window()->isEnabled());
  // Closing the trellis goes back one window only; the exercise window is still open over the main
  // window.
  EXPECT_FALSE(Main()->isEnabled());
}

// Between them the cases reach both outcomes: "right" leaves no wrong step, while a flipped bit
// gives one that can lie inside the trellis.
INSTANTIATE_TEST_SUITE_P(
    Answers, ExerciseTrellisTest,
    ::testing::Values(TrellisCase{"right", [](std::vector<std::string>&) {}},
                      TrellisCase{"nothing_typed",
                                  [](std::vector<std::string>& a) { a = {"", "", ""}; }},
                      TrellisCase{"second_bit_wrong",
                                  [](std::vector<std::string>& a) {
                                    // Flips the bit rather than setting it, so the answer is wrong
                                    // whichever bit the exercise has there. The information must
                                    // have at least two bits.
                                    a[0][1] = a[0][1] == '0' ? '1' : '0';
                                  }},
                      TrellisCase{"metrics_wrong", [](std::vector<std::string>& a) { a[2] += " 0"; }},
                      TrellisCase{"distance_wrong", [](std::vector<std::string>& a) { a[1] = "20"; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The sheet window: opened at the exercise window's level, writing the files
// chosen beside the name given, all or none.
class ExerciseSheetWindowTest : public ExerciseWindowTest {
 protected:
  // Belongs to the exercise window, so that one has to be open before this is called.
  ExerciseSheetWindow* Sheet() { return Window()->sheet_window(); }

  // Level 3 is chosen first, so that the sheet window has a level other than the lowest to take
  // over.
  void OpenSheet() {
    Open();
    Choose(ExerciseKind::kDecode, 3, QStringLiteral("1"));
    Click(Window()->sheet_button_);
    ASSERT_NE(Sheet(), nullptr);
    ASSERT_TRUE(Sheet()->isVisible());
  }

  QString FileIn(const QString& name) { return folder_.filePath(name); }

  // New for each test and removed with it, which is why the tests can count the files in it
  // exactly.
  QTemporaryDir folder_;
};

TEST_F(ExerciseSheetWindowTest, WritesTheSheetItsSolutionsAndTheMoodleFile) {
  OpenSheet();
  EXPECT_FALSE(Window()->isEnabled());
  EXPECT_EQ(Sheet()->level_->currentText(), QStringLiteral("3"));
  Sheet()->count_->setText(QStringLiteral("4"));
  Sheet()->seed_->setText(QStringLiteral("2027"));
  // The prepared name is the dialog's answer to the click that follows; the files written are
  // named after it.
  SaveFileAnswers answer(FileIn(QStringLiteral("blatt.pdf")));
  Click(Sheet()->save_button_);

  EXPECT_TRUE(boxes_.requests().empty());
  ASSERT_EQ(answer.requests().size(), 1u);
  // The suggestion is built from the sheet's number, 2027; the user's own choice of "blatt.pdf"
  // then replaces it.
  EXPECT_EQ(answer.requests()[0].suggested_name, QStringLiteral("blatt-2027.pdf"));
  for (const char* name : {"blatt.pdf", "blatt-loesungen.pdf"}) {
    QFile pdf(FileIn(QString::fromLatin1(name)));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << name;
    // Checks the signature at the start of a PDF file, not its pages.
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF")) << name;
  }
  QFile moodle(FileIn(QStringLiteral("blatt.xml")));
  ASSERT_TRUE(moodle.open(QIODevice::ReadOnly));
  const QByteArray xml = moodle.readAll();
  // One cloze question for each of the four exercises asked for.
  EXPECT_EQ(xml.count("<question type=\"cloze\">"), 4);
  // The same sheet as the command line's: its exercises from the sheet's number.
  const Checked<std::vector<Exercise>> sheet = MakeSheet(
      std::vector<ExerciseKind>(kExerciseKinds.begin(), kExerciseKinds.end()), 3, 4, 2027);
  for (const Exercise& exercise : *sheet) {
    EXPECT_TRUE(xml.contains(QByteArray::fromStdString(exercise.title))) << exercise.title;
  }
  EXPECT_EQ(Sheet()->saved_label_->text(),
            QStringLiteral("Geschrieben: blatt.pdf, blatt-loesungen.pdf, blatt.xml"));
  // Exactly the three files named in the label: no archive that was not chosen, and no temporary
  // file left behind.
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files).size(), 3);

  Click(Sheet()->close_button_);
  EXPECT_TRUE(Window()->isEnabled());
}

TEST_F(ExerciseSheetWindowTest, NamesTheFilesAfterTheChosenOne) {
  OpenSheet();
  using Files = ExerciseSheetWindow::SheetFiles;
  // Asks the window at each call, so the same chosen name gives other files once the check boxes
  // below have changed.
  const auto files = [this](const char* chosen) {
    return Sheet()->FilesFor(QString::fromUtf8(chosen));
  };
  // Compares field by field, in the order in which the lists below give the names: tasks,
  // solutions, Moodle, QTI, ILIAS.
  const auto equal = [](const Files& a, const Files& b) {
    return a.tasks == b.tasks && a.solutions == b.solutions && a.moodle == b.moodle &&
           a.qti21 == b.qti21 && a.ilias == b.ilias;
  };
  // An empty name stands for a file that is not chosen; the two archives are off at first.
  EXPECT_TRUE(equal(files("/k/blatt.pdf"),
                    {"/k/blatt.pdf", "/k/blatt-loesungen.pdf", "/k/blatt.xml", "", ""}));
  // The ending is recognised in upper case too, and the names made from it get theirs in lower
  // case.
  EXPECT_TRUE(equal(files("/k/blatt.XML"),
                    {"/k/blatt.pdf", "/k/blatt-loesungen.pdf", "/k/blatt.xml", "", ""}));
  EXPECT_TRUE(
      equal(files("/k/blatt"), {"/k/blatt.pdf", "/k/blatt-loesungen.pdf", "/k/blatt.xml", "", ""}));
  // ".2" is none of the window's endings, so it stays part of the name instead of being cut off.
  EXPECT_TRUE(
      equal(files("/k/v1.2"), {"/k/v1.2.pdf", "/k/v1.2-loesungen.pdf", "/k/v1.2.xml", "", ""}));
  Sheet()->write_tasks_->setChecked(false);
  Sheet()->write_moodle_->setChecked(false);
  EXPECT_TRUE(equal(files("/k/blatt.pdf"), {"", "/k/blatt-loesungen.pdf", "", "", ""}));
  // The archives' names, from any of the names the window suggests or writes.
  Sheet()->write_qti21_->setChecked(true);
  Sheet()->write_ilias_->setChecked(true);
  const Files all = {"", "/k/blatt-loesungen.pdf", "", "/k/blatt-qti21.zip", "/k/blatt_qpl.zip"};
  // All four lead back to the base "/k/blatt": for a ZIP name the archive's own suffix goes along
  // with the ending.
  for (const char* chosen :
       {"/k/blatt", "/k/blatt.zip", "/k/blatt-qti21.zip", "/k/blatt_qpl.ZIP"}) {
    EXPECT_TRUE(equal(files(chosen), all)) << chosen;
  }
  // Without ".zip" the suffix counts as part of the user's name, so it stays and the pool's name
  // carries it twice.
  EXPECT_TRUE(equal(files("/k/blatt_qpl"), {"", "/k/blatt_qpl-loesungen.pdf", "",
                                            "/k/blatt_qpl-qti21.zip", "/k/blatt_qpl_qpl.zip"}));
}

// The course platforms' archives alone: the dialog offers a ZIP file, the
// files are those the command line writes for the same sheet.
TEST_F(ExerciseSheetWindowTest, WritesTheQtiPackageAndTheIliasPool) {
  OpenSheet();
  // Both archives have to be chosen on purpose; other tests here rely on their being off.
  EXPECT_FALSE(Sheet()->write_qti21_->isChecked());
  EXPECT_FALSE(Sheet()->write_ilias_->isChecked());
  Sheet()->write_tasks_->setChecked(false);
  Sheet()->write_solutions_->setChecked(false);
  Sheet()->write_moodle_->setChecked(false);
  Sheet()->write_qti21_->setChecked(true);
  Sheet()->write_ilias_->setChecked(true);
  Sheet()->count_->setText(QStringLiteral("5"));
  Sheet()->seed_->setText(QStringLiteral("2027"));
  SaveFileAnswers answer(FileIn(QStringLiteral("blatt-2027.zip")));
  Click(Sheet()->save_button_);

  EXPECT_TRUE(boxes_.requests().empty());
  ASSERT_EQ(answer.requests().size(), 1u);
  EXPECT_EQ(answer.requests()[0].suggested_name, QStringLiteral("blatt-2027.zip"));
  // With tasks, solutions and Moodle switched off, the dialog offers the ZIP type alone.
  EXPECT_EQ(answer.requests()[0].filters, QStringLiteral("ZIP-Archiv (*.zip)"));
  const std::vector<Exercise> sheet = *MakeSheet(
      std::vector<ExerciseKind>(kExerciseKinds.begin(), kExerciseKinds.end()), 3, 5, 2027);
  // Uses EXPECT because ASSERT returns without a value, which a lambda returning a string does not
  // allow. A file that does not open gives an empty string, and the comparison fails.
  const auto read = [this](const char* name) {
    QFile file(FileIn(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
  };
  // Compared byte for byte, so the package must come out the same whenever it is made from the
  // same sheet and number; a time stamp of the moment inside it would break this.
  EXPECT_EQ(read("blatt-2027-qti21.zip"), Qti21Package(sheet, 2027));
  // The pool is also given its own file name without the ending, so the expected bytes depend on
  // the name chosen in the dialog.
  EXPECT_EQ(read("blatt-2027_qpl.zip"), IliasPool(sheet, 2027, "blatt-2027_qpl"));
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files).size(), 2);
  EXPECT_EQ(Sheet()->saved_label_->text(),
            QStringLiteral("Geschrieben: blatt-2027-qti21.zip, blatt-2027_qpl.zip"));
}

// One change that makes the sheet window's input invalid, and the message expected for it.
struct SheetRefusal {
  const char* name;
  void (*set)(ExerciseSheetWindow& sheet);
  const char* message;
};

std::ostream& operator<<(std::ostream& out, const SheetRefusal& c) {
  return out << c.name;
}

class ExerciseSheetRefusalTest : public ExerciseSheetWindowTest,
                                 public ::testing::WithParamInterface<SheetRefusal> {};

// Both ends are valid; the cases below try 0 and 201, the nearest values outside.
constexpr char kCountRange[] = "Anzahl: bitte eine ganze Zahl von 1 bis 200 eingeben.";

// Bad input gets one message before any file dialog, and nothing is written.
TEST_P(ExerciseSheetRefusalTest, SaysWhatIsWrongAndWritesNothing) {
  OpenSheet();
  GetParam().set(*Sheet());
  // Prepared although no dialog may appear: its request list is what proves that none was opened.
  SaveFileAnswers answer(FileIn(QStringLiteral("blatt.pdf")));
  Click(Sheet()->save_button_);
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0].text, QString::fromUtf8(GetParam().message));
  EXPECT_TRUE(answer.requests().empty());
  EXPECT_TRUE(QDir(folder_.path()).isEmpty());
  // A refused number field shows the value last accepted again.
  if (QString::fromUtf8(GetParam().message).contains(QStringLiteral("ganze Zahl"))) {
    // Only the number messages contain "ganze Zahl"; the cases without a kind or a file have no
    // number to restore and skip these checks.
    EXPECT_EQ(boxes_.requests()[0].flags, platform::kMbOk | platform::kMbIconError);
    EXPECT_EQ(Sheet()->count_->text(), QStringLiteral("10"));
    EXPECT_EQ(Sheet()->seed_->text(), QStringLiteral("1"));
  }
}

// Each case spoils one thing in a window that is otherwise ready to save, so the single message
// can only come from that.
INSTANTIATE_TEST_SUITE_P(
    Fields, ExerciseSheetRefusalTest,
    ::testing::Values(
        SheetRefusal{"no_kind",
                     [](ExerciseSheetWindow& s) {
                       for (QCheckBox* kind : s.kinds_) {
                         kind->setChecked(false);
                       }
                     },
                     "Bitte mindestens eine Art von Übung wählen."},
        SheetRefusal{"count_zero", [](ExerciseSheetWindow& s) { s.count_->setText("0"); },
                     kCountRange},
        SheetRefusal{"count_too_large", [](ExerciseSheetWindow& s) { s.count_->setText("201"); },
                     kCountRange},
        SheetRefusal{"count_huge", [](ExerciseSheetWindow& s) { s.count_->setText("99999999999"); },
                     kCountRange},
        SheetRefusal{"count_word", [](ExerciseSheetWindow& s) { s.count_->setText("zehn"); },
                     kCountRange},
        SheetRefusal{"seed_too_large",
                     [](ExerciseSheetWindow& s) { s.seed_->setText("4294967296"); },
                     "Nr. des Blatts: bitte eine ganze Zahl von 0 bis 4294967295 eingeben."},
        SheetRefusal{"seed_negative", [](ExerciseSheetWindow& s) { s.seed_->setText("-3"); },
                     "Nr. des Blatts: bitte eine ganze Zahl von 0 bis 4294967295 eingeben."},
        SheetRefusal{"no_file",
                     [](ExerciseSheetWindow& s) {
                       // Switching off these three is enough, as the two archives are off when the
                       // window opens.
                       s.write_tasks_->setChecked(false);
                       s.write_solutions_->setChecked(false);
                       s.write_moodle_->setChecked(false);
                     },
                     "Bitte mindestens eine Datei wählen: Aufgabenblatt, Lösungsblatt, "
                     "Moodle-XML, QTI 2.1 oder ILIAS-Fragenpool."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExerciseSheetWindowTest, AnUnwritableFileLeavesEveryFileAsItWas) {
  OpenSheet();
  // The solutions' name is taken by a folder: none of the three is written.
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("blatt-loesungen.pdf")));
  // A file from before, under the name of the task sheet. Its content shows afterwards whether
  // saving touched it, although the file that fails is another one.
  QFile old(FileIn(QStringLiteral("blatt.pdf")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("alt");
  // Writes the content out to disk before the window gets to work on the same name.
  old.close();
  SaveFileAnswers answer(FileIn(QStringLiteral("blatt.pdf")));
  Click(Sheet()->save_button_);
  ASSERT_EQ(boxes_.requests().size(), 1u);
  // The message names the file that failed, not the one chosen in the dialog.
  EXPECT_EQ(boxes_.requests()[0].text,
            QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.")
                .arg(QDir::toNativeSeparators(FileIn(QStringLiteral("blatt-loesungen.pdf")))));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("alt"));
  // Folders are listed as well, so both old entries must be there and nothing new, neither
  // "blatt.xml" nor a temporary file. Sorted by name, "-" comes before ".".
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("blatt-loesungen.pdf"), QStringLiteral("blatt.pdf")}));
  // The label reports written files only, so it stays empty after a failure.
  EXPECT_EQ(Sheet()->saved_label_->text(), QString());
}

TEST_F(ExerciseSheetWindowTest, CancellingTheFileDialogWritesNothing) {
  OpenSheet();
  // A null string is how Qt's file dialogs report a cancel. The braces matter: with round brackets
  // the line would declare a function.
  SaveFileAnswers answer{QString()};
  Click(Sheet()->save_button_);
  // The dialog did appear, and cancelling it is no error, so no message may follow.
  EXPECT_EQ(answer.requests().size(), 1u);
  EXPECT_TRUE(boxes_.requests().empty());
  EXPECT_TRUE(QDir(folder_.path()).isEmpty());
}

}  // namespace
}  // namespace viterbi
