/*
 * Checks the window that lists a code's free distance, catastrophic behaviour and distance
 * spectrum, and that can copy a known code into the main window. Each test sets G and P in the
 * main window before clicking the button, because the results are computed for the code entered
 * there. The results are then read back as label texts and table rows. Further tests cover refused
 * codes, applying a code from the list, a missing choice and a cancelled computation.
 */
#include "ui/code_properties_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyses/known_codes.h"
#include "engine/engine_messages.h"
#include "progress_recorder.h"
#include "ui/platform/edit.h"
#include "ui/platform/label.h"
#include "windows_fixture.h"

namespace viterbi {
namespace {

using testing::Click;
using testing::Main;

class CodePropertiesWindowTest : public testing::WindowsTest {
 protected:
  CodePropertiesWindow* Window() { return Main()->code_properties_window(); }

  // Checks only that the window exists; the tests check separately that it is visible.
  void Open() {
    Click(Main()->code_properties_button_);
    ASSERT_NE(Window(), nullptr);
  }

  // The spectrum table's rows as text, cells separated by spaces.
  std::vector<std::string> Rows() {
    // Each cell must hold an item, since item() gives null for a cell that was never filled. A row
    // then reads like "13 1 1".
    std::vector<std::string> rows;
    QTableWidget* table = Window()->spectrum_;
    for (int r = 0; r < table->rowCount(); ++r) {
      std::string row;
      for (int c = 0; c < table->columnCount(); ++c) {
        row += (c > 0 ? " " : "") + table->item(r, c)->text().toStdString();
      }
      rows.push_back(row);
    }
    return rows;
  }

  // Only fills in the text fields. Call it before Open, so that the window computes its results
  // for these rows.
  void SetG(const char* r1, const char* r2, const char* r3) {
    Main()->generator_rows_[0]->setText(QString::fromLatin1(r1));
    Main()->generator_rows_[1]->setText(QString::fromLatin1(r2));
    Main()->generator_rows_[2]->setText(QString::fromLatin1(r3));
  }

  // Selects the entry whose text equals `name` exactly. An unknown name fails here instead of
  // leaving an earlier choice in place.
  void ChooseKnownCode(const std::string& name) {
    for (int i = 0; i < Window()->known_codes_->count(); ++i) {
      if (Window()->known_codes_->item(i)->text().toStdString() == name) {
        Window()->known_codes_->setCurrentRow(i);
        return;
      }
    }
    FAIL() << "no known code " << name;
  }
};

TEST_F(CodePropertiesWindowTest, ShowsTheDefaultCode) {
  Open();
  ASSERT_TRUE(Window()->isVisible());
  EXPECT_FALSE(Main()->isEnabled());
  EXPECT_TRUE(boxes_.requests().empty());
  EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Code-Eigenschaften"));
  EXPECT_EQ(Window()->code_label_->text(),
            QStringLiteral("G = 100111, 101011, 111101   (oktal 47, 53, 75)\n"
                           "Ohne Punktierung\n"
                           "K = 6, Gedächtnis m = 5, 32 Zustände, Coderate R = 1/3"));
  // A single "1" between zeros sends the ones of all three rows, 4 + 4 + 5 = 13.
  EXPECT_EQ(Window()->free_distance_label_->text(), QStringLiteral("Freie Distanz: d_free = 13"));
  EXPECT_TRUE(
      Window()->catastrophic_label_->text().startsWith(QStringLiteral("Katastrophal: nein.")));
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 10u);
  // Distance, number of paths and their total information weight: the one path of weight 13 comes
  // from a single "1".
  EXPECT_EQ(rows[0], "13 1 1");
  EXPECT_EQ(rows[1], "14 3 8");
  EXPECT_EQ(Window()->spectrum_->columnCount(), 3);

  Click(Window()->close_button_);
  EXPECT_FALSE(Window()->isVisible());
  EXPECT_TRUE(Main()->isEnabled());
}

TEST_F(CodePropertiesWindowTest, PuncturedCodeShowsPerColumnCounts) {
  // Rows of 7 digits give m = 6 and 2^6 = 64 states. P sends 1 + 2 + 0 = 3 bits for 2 information
  // bits, so the rate is 2/3.
  SetG("1111001", "1011011", "1110101");
  Click(Main()->puncturing_);
  Main()->puncturing_rows_[0]->setText(QStringLiteral("10"));
  Main()->puncturing_rows_[1]->setText(QStringLiteral("11"));
  Main()->puncturing_rows_[2]->setText(QStringLiteral("00"));
  Open();
  ASSERT_TRUE(Window()->isVisible());
  EXPECT_TRUE(Window()->code_label_->text().contains(
      QStringLiteral("P = 10, 11, 00, Periode 2\nK = 7, Gedächtnis m = 6, 64 Zustände, "
                     "Coderate R = 2/3")));
  EXPECT_EQ(Window()->free_distance_label_->text(), QStringLiteral("Freie Distanz: d_free = 6"));
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 10u);
  // the German decimal comma in the per-column averages
  EXPECT_EQ(rows[0], "6 1 3 0,5 1,5");
  // The last two cells are the counts divided by the period 2: 16 / 2 = 8 and 70 / 2 = 35. Without
  // puncturing the table has only three columns.
  EXPECT_EQ(rows[1], "7 16 70 8 35");
}

TEST_F(CodePropertiesWindowTest, CatastrophicCodeIsExplainedWithoutSpectrum) {
  // Each row adds the current and the previous bit, so a run of ones sends 111 at its start, 000
  // while it lasts and 111 after its end. Runs of any length therefore weigh 6: the free distance
  // exists, but the number of paths at that distance is infinite.
  SetG("11", "11", "11");
  Open();
  ASSERT_TRUE(Window()->isVisible());
  EXPECT_EQ(Window()->free_distance_label_->text(), QStringLiteral("Freie Distanz: d_free = 6"));
  EXPECT_TRUE(
      Window()->catastrophic_label_->text().startsWith(QStringLiteral("Katastrophal: ja.")));
  EXPECT_EQ(Window()->spectrum_->rowCount(), 0);
  EXPECT_TRUE(Window()->spectrum_label_->text().contains(QStringLiteral("katastrophal")));
}

// One refused code. Only the first row of G is replaced, so `g1` has to be judged against the two
// default rows of six digits.
struct RefusedCase {
  const char* name;
  const char* g1;
  const char* p1;  // nullptr: no puncturing
  QString message;
};

class CodePropertiesRefusalTest : public CodePropertiesWindowTest,
                                  public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(CodePropertiesRefusalTest, OneMessageAndTheWindowStaysClosed) {
  const RefusedCase& c = GetParam();
  Main()->generator_rows_[0]->setText(QString::fromLatin1(c.g1));
  // P gets the period 1, with "0" in rows 2 and 3, so `p1` alone decides whether any bit is sent.
  if (c.p1 != nullptr) {
    Click(Main()->puncturing_);
    Main()->puncturing_rows_[0]->setText(QString::fromLatin1(c.p1));
    Main()->puncturing_rows_[1]->setText(QStringLiteral("0"));
    Main()->puncturing_rows_[2]->setText(QStringLiteral("0"));
  }
  Click(Main()->code_properties_button_);
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0].text, c.message);
  // A window that was never created and one that stays hidden are both accepted.
  EXPECT_TRUE(Window() == nullptr || !Window()->isVisible());
  EXPECT_TRUE(Main()->isEnabled());
}

// "1011" has four digits against six in the other rows. The second case keeps the default G and
// fails only because P sends nothing. The lambda turns each case name into the test name.
INSTANTIATE_TEST_SUITE_P(Cases, CodePropertiesRefusalTest,
                         ::testing::Values(RefusedCase{"unequal_rows", "1011", nullptr,
                                                       QString::fromUtf8(messages::kUnequalRows)},
                                           RefusedCase{
                                               "p_without_one", "100111", "0",
                                               QString::fromUtf8(messages::kPuncturingWithoutOne)}),
                         [](const auto& info) { return std::string(info.param.name); });

// "Übernehmen" writes the code into the main window as typing would and shows it.
TEST_F(CodePropertiesWindowTest, KnownCodeGoesIntoTheMainWindow) {
  Open();
  // Must match the list entry letter for letter.
  ChooseKnownCode("K = 7, Rate 3/4 punktiert (171, 133)");
  Click(Window()->apply_button_);
  EXPECT_TRUE(boxes_.requests().empty());
  EXPECT_EQ(Main()->generator_rows_[0]->text(), QStringLiteral("1111001"));
  EXPECT_EQ(Main()->generator_rows_[1]->text(), QStringLiteral("1011011"));
  // The third row is filled in although P never sends it; the entry names only 171 and 133, the
  // first two rows in octal.
  EXPECT_EQ(Main()->generator_rows_[2]->text(), QStringLiteral("1110101"));
  EXPECT_TRUE(Main()->puncturing_->isChecked());
  EXPECT_FALSE(Main()->puncturing_rows_[0]->isHidden());  // the puncturing handler ran
  // P sends 2 + 2 + 0 = 4 bits for 3 information bits, which is the rate 3/4.
  EXPECT_EQ(Main()->puncturing_rows_[0]->text(), QStringLiteral("101"));
  EXPECT_EQ(Main()->puncturing_rows_[1]->text(), QStringLiteral("110"));
  EXPECT_EQ(Main()->puncturing_rows_[2]->text(), QStringLiteral("000"));
  EXPECT_EQ(Window()->free_distance_label_->text(), QStringLiteral("Freie Distanz: d_free = 5"));

  // A rate-1/3 code turns puncturing off again.
  ChooseKnownCode("K = 3, Rate 1/3 (5, 7, 7)");
  Click(Window()->apply_button_);
  EXPECT_FALSE(Main()->puncturing_->isChecked());
  EXPECT_TRUE(Main()->puncturing_rows_[0]->isHidden());
  EXPECT_EQ(Main()->generator_rows_[0]->text(), QStringLiteral("101"));
  // Compares the whole code, puncturing included, and relies on this entry being the first of
  // KnownCodes().
  EXPECT_EQ(Main()->Code(), KnownCodes()[0].code);
  // The results follow the applied code without reopening: 101, 111 and 111 hold 2 + 3 + 3 = 8
  // ones.
  EXPECT_EQ(Window()->free_distance_label_->text(), QStringLiteral("Freie Distanz: d_free = 8"));
  EXPECT_TRUE(Window()->isVisible());
  EXPECT_FALSE(Main()->isEnabled());
}

TEST_F(CodePropertiesWindowTest, ApplyWithoutAChoiceSaysSo) {
  Open();
  // Qt keeps the selection and the current row separately, so both are cleared to leave no choice
  // at all.
  Window()->known_codes_->clearSelection();
  Window()->known_codes_->setCurrentRow(-1);
  Click(Window()->apply_button_);
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0].text,
            QStringLiteral("Bitte zuerst einen Code aus der Liste wählen."));
  // The main window still holds its default first row, so nothing was applied.
  EXPECT_EQ(Main()->generator_rows_[0]->text(), QStringLiteral("100111"));
}

TEST_F(CodePropertiesWindowTest, CancelledComputationSaysSo) {
  // Cancels at the first query. It has to exist before Open, because the computation starts as the
  // window opens.
  testing::ProgressRecorder progress([](std::int64_t, std::int64_t) { return true; });
  Open();
  ASSERT_TRUE(Window()->isVisible());
  ASSERT_EQ(progress.runs().size(), 1u);
  EXPECT_TRUE(progress.runs()[0].cancelled);
  EXPECT_EQ(progress.runs()[0].request.caption, QStringLiteral("Code-Eigenschaften"));
  // A cancelled computation still leaves the window open, with an empty table and the reason in
  // the label.
  EXPECT_EQ(Window()->spectrum_->rowCount(), 0);
  EXPECT_EQ(Window()->spectrum_label_->text(), QStringLiteral("Die Berechnung wurde abgebrochen."));
}

TEST_F(CodePropertiesWindowTest, ButtonIsLastInTheMainWindowsTabOrder) {
  EXPECT_EQ(Main()->code_properties_button_->text(), QStringLiteral("Code-Eigenschaften ..."));
  EXPECT_EQ(Main()->trellis_button_->nextInFocusChain(), Main()->code_properties_button_);
}

}  // namespace
}  // namespace viterbi
