/*
 * Checks how code matrices, distances and spectrum counts are turned into text, and how windows
 * show or refuse the rows of a code. The formatting functions are called directly with small
 * cases, while the window tests build real windows on a plain owner widget and read their captions
 * or the recorded messages. A row is a string of bytes read as Windows-1252, so umlaut and euro
 * rows run through both the display and the refusal cases. Tests that depend on decimal or
 * grouping marks change Qt's global default locale and put the saved one back as their last step.
 */
#include "ui/code_text.h"

#include <QLocale>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "analyses/periodic_error_trial.h"
#include "tests/support/message_recorder.h"
#include "ui/ber_window.h"
#include "ui/code_properties_window.h"
#include "ui/platform/label.h"
#include "ui/trellis_window.h"
#include "ui/trial_chart_window.h"
#include "ui_test_support.h"

namespace viterbi {
namespace {

// Rows with bytes beyond ASCII, "1ä1" and "1€1" in Windows-1252,
// where 0x80 is the euro sign, not the control character U+0080 of Latin-1.
const BitString kUmlautRow = std::string("1\xE4") + "1";
// The row is joined from two strings because a hex escape takes in every hex digit after it:
// "\x801" would be one escape of value 0x801, not the byte 0x80 followed by "1".
const BitString kEuroRow = std::string("1\x80") + "1";

struct MatricesCase {
  const char* name;
  CodeRows code;
  QString rows;      // RowsText of G
  QString matrices;  // MatricesText
};

// GoogleTest prints a failing parameter through this operator; without it the report would fall
// back to the object's raw bytes.
std::ostream& operator<<(std::ostream& os, const MatricesCase& c) {
  return os << c.name;
}

class MatricesTextTest : public ::testing::TestWithParam<MatricesCase> {};

TEST_P(MatricesTextTest, RowsAsTyped) {
  EXPECT_EQ(RowsText(GetParam().code.generator), GetParam().rows);
  EXPECT_EQ(MatricesText(GetParam().code), GetParam().matrices);
}

// An empty row in P still takes its place, so the third row of the punctured case leaves a comma
// and a blank before the bracket. The byte 0x9F is Ÿ in Windows-1252 but a control character in
// Latin-1.
INSTANTIATE_TEST_SUITE_P(
    Rows, MatricesTextTest,
    ::testing::Values(MatricesCase{"unpunctured",
                                   {{"100111", "101011", "111101"}},
                                   QStringLiteral("100111, 101011, 111101"),
                                   QStringLiteral("G = (100111, 101011, 111101)")},
                      MatricesCase{"punctured",
                                   {{"111", "101", "011"}, MatrixRows{"11", "10", ""}},
                                   QStringLiteral("111, 101, 011"),
                                   QStringLiteral("G = (111, 101, 011)    P = (11, 10, )")},
                      MatricesCase{"eight_bit_bytes",
                                   {{kUmlautRow, kEuroRow, "\x9F"}},
                                   QStringLiteral("1ä1, 1€1, Ÿ"),
                                   QStringLiteral("G = (1ä1, 1€1, Ÿ)")}),
    [](const auto& info) { return std::string(info.param.name); });

// Every window that shows a code of any characters shows its rows alike,
// 8-bit bytes included.
TEST(CodeCaptions, AllWindowsShowTheRowsAlike) {
  // A default-constructed QLocale takes the current default, which makes this the value to restore
  // at the end.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  testing::MessageBoxRecorder boxes;
  const CodeRows code{{kUmlautRow, kEuroRow, "011"}};
  QWidget owner;
  TrellisWindow trellis(&owner);
  ASSERT_TRUE(trellis.ShowDecoding("110101001011010111", code));
  TrialChartWindow chart(&owner);
  chart.ShowRun(code, {TrialResult{.error_count = 1, .period = 6, .trials = 1}});
  EXPECT_TRUE(boxes.requests().empty());

  const QString captions[] = {trellis.caption_label_->text(), chart.Title()};
  for (const QString& caption : captions) {
    // The rows are looked for one by one, so the captions may differ in the text around them.
    EXPECT_TRUE(caption.contains(QStringLiteral("G = ")) &&
                caption.contains(QStringLiteral("1ä1")) &&
                caption.contains(QStringLiteral("1€1")) && caption.contains(QStringLiteral("011")))
        << caption.toStdString();
  }
  QLocale::setDefault(saved);
}

struct NonBinaryCase {
  const char* name;
  CodeRows code;
  QString message;
};

std::ostream& operator<<(std::ostream& os, const NonBinaryCase& c) {
  return os << c.name;
}

class NonBinaryRowsTest : public ::testing::TestWithParam<NonBinaryCase> {};

// The analysis windows take only 0 and 1: one message names matrix, row,
// character (read as Windows-1252) and position, and the window stays shut.
TEST_P(NonBinaryRowsTest, AnalysisWindowsRefuseWithOneMessage) {
  const NonBinaryCase& c = GetParam();
  QWidget owner;
  // Comparing with a one-element list checks the wording and also that the message came exactly
  // once.
  const std::vector<std::string> once = {c.message.toStdString()};
  {
    // The block ends this recorder before the next window gets its own, so the messages of the two
    // windows cannot mix.
    testing::MessageRecorder messages;
    BerWindow ber(&owner);
    EXPECT_FALSE(ber.ShowCode(c.code));
    EXPECT_EQ(messages.messages(), once);
  }
  {
    testing::MessageRecorder messages;
    CodePropertiesWindow properties(&owner, [](const CodeRows&) {});
    EXPECT_FALSE(properties.ShowCode(c.code));
    EXPECT_EQ(messages.messages(), once);
  }
}

// In the euro case row 1 has two characters and row 2 has three, yet the message is about the
// character in row 2. In the last case G holds only 0 and 1, so the check goes on to P and finds
// the blank there.
INSTANTIATE_TEST_SUITE_P(
    Rows, NonBinaryRowsTest,
    ::testing::Values(
        NonBinaryCase{"octal_looking_x",
                      {{"1x0", "101", "011"}},
                      QStringLiteral("Bitte Matrix G überprüfen: Zeile 1 enthält an Stelle 2 das "
                                     "Zeichen 'x'; erlaubt sind nur 0 und 1.")},
        // The first bad character in row order, before the rows' lengths.
        NonBinaryCase{"euro_before_umlaut_and_unequal_rows",
                      {{"11", kEuroRow, kUmlautRow}},
                      QStringLiteral("Bitte Matrix G überprüfen: Zeile 2 enthält an Stelle 2 das "
                                     "Zeichen '€'; erlaubt sind nur 0 und 1.")},
        NonBinaryCase{"blank_in_p",
                      {{"111", "101", "011"}, MatrixRows{"11", "1 ", "01"}},
                      QStringLiteral("Bitte Matrix P überprüfen: Zeile 2 enthält an Stelle 2 das "
                                     "Zeichen ' '; erlaubt sind nur 0 und 1.")}),
    [](const auto& info) { return std::string(info.param.name); });

// The separator follows the user's locale; the number stays exact.
TEST(DistanceText, HalfUnitsWithTheLocalesSeparator) {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // With the flag set the number counts halves: 7 gives 3,5 and 8 gives 4 without a decimal part.
  // Without the flag 7 stays 7.
  EXPECT_EQ(DistanceText(Distance(7, true)), QStringLiteral("3,5"));
  EXPECT_EQ(DistanceText(Distance(8, true)), QStringLiteral("4"));
  EXPECT_EQ(DistanceText(Distance(7, false)), QStringLiteral("7"));
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(DistanceText(Distance(7, true)), QStringLiteral("3.5"));
  QLocale::setDefault(saved);
}

// Spectrum counts and means: grouped, at most three decimals, in the locale.
TEST(CountText, GroupedWithTheLocalesMarks) {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // 16719328 / 3 is 5573109.333..., which needs two grouping marks and keeps three decimals; the
  // shorter values below show that no zeros are padded.
  EXPECT_EQ(CountText(16719328.0 / 3.0), QStringLiteral("5.573.109,333"));
  EXPECT_EQ(CountText(0.5), QStringLiteral("0,5"));
  EXPECT_EQ(CountText(12000), QStringLiteral("12.000"));
  EXPECT_EQ(CountText(35), QStringLiteral("35"));
  EXPECT_EQ(CountText(0), QStringLiteral("0"));
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(CountText(16719328.0 / 3.0), QStringLiteral("5,573,109.333"));
  EXPECT_EQ(CountText(2.25), QStringLiteral("2.25"));
  QLocale::setDefault(saved);
}

}  // namespace
}  // namespace viterbi
