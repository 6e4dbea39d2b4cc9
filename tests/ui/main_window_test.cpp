/*
 * Drives the main window as a user would, with key presses and button clicks, then reads back its
 * fields, labels and recorded message boxes. The tests follow one road: text to information bits
 * to code sequence to received sequence and, by decoding, back to text. Two fields on it are
 * coupled: the error pattern is the character-wise XOR of code and received sequence, and the mode
 * button decides which of the two follows the other. Expected values are partly literals and
 * partly results of direct engine calls, so window and engine are checked against one another.
 * Requests pile up in boxes_ during a test, so a test that expects a second refusal clears them
 * first.
 */
#include "ui/main_window.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <ostream>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/string_functions.h"
#include "engine/engine_messages.h"
#include "engine/puncturing.h"
#include "engine/text_code.h"
#include "ui/platform/ansi_text.h"
#include "ui/platform/edit.h"
#include "ui/platform/label.h"
#include "ui/platform/line_panel.h"
#include "ui/platform/message_box.h"
#include "windows_fixture.h"

namespace viterbi {
namespace {

using testing::Main;

using platform::Edit;
using platform::FromAnsi;
using testing::Click;

// 120 characters are 40 symbols of three bits. The six-digit generator rows cost five closing
// symbols, so 35 information bits come out of a decode. Tests also rely on single positions:
// character 0 is '1', characters 6 and 119 are '0'.
const char kDefaultSequence[] =
    "111110011010111011001010111010010011000000111001111011011000000011111010111000011111010000"
    "001000100000000100001111000010";

// Compared as a whole request in the refused decode test, so caption and flags count there too;
// the refused encode tests compare the text alone.
const platform::MessageBoxRequest kUnequalRowsBox{QString::fromUtf8(messages::kUnequalRows),
                                                  QStringLiteral("VITERBI"), platform::kMbOk};

// The number comes in as text because its decimal separator is part of what is tested: "8,5" under
// one locale, "3.5" under another.
QString Distance(const QString& number) {
  return MainWindow::kDistancePrefix + number;
}

// The user replaces the whole text of a field by typing.
void TypeOver(Edit* edit, const char* text) {
  // The first key replaces the selection and later keys append, so a change handler sees the
  // intermediate texts as well: "101" arrives as "1", "10", "101".
  edit->selectAll();
  // keyClicks sends no key for an empty string, which would leave the old text standing; Delete
  // removes the selection instead.
  if (*text == '\0') {
    QTest::keyClick(edit, Qt::Key_Delete);
  } else {
    QTest::keyClicks(edit, text);
  }
}

// The user selects character `position` and types `replacement` over it.
void TypeAt(Edit* edit, int position, char replacement) {
  // The length stays the same, so a coupled field changes at this position alone. The position
  // must lie inside the text: past its end nothing is selected and the key would insert a
  // character.
  edit->setSelection(position, 1);
  QTest::keyClick(edit, replacement);
}

// Meant for bits: whatever is not '0' becomes '0'.
char Flipped(char bit) {
  return bit == '0' ? '1' : '0';
}

std::string Zeros(std::size_t n) {
  return std::string(n, '0');
}

// Gives the error pattern expected after flipping the bits at `ones`: n = 6 with {1, 4} gives
// "010010". Positions must be below n, since the index is not checked.
std::string PatternWithOnesAt(std::size_t n, std::vector<std::size_t> ones) {
  std::string pattern = Zeros(n);
  for (std::size_t i : ones) {
    pattern[i] = '1';
  }
  return pattern;
}

using MainWindowTest = testing::WindowsTest;

// Pins the state that the other tests build on. The received sequence already equals the code
// sequence while the error pattern is still empty: the coupling fills it on the first edit or
// encode, not at startup.
TEST_F(MainWindowTest, StartsWithDefaults) {
  EXPECT_EQ(Main()->windowTitle(),
            QStringLiteral("Kanalkodierung-Leistungsnachweis Faltungskodierer VITERBI"));
  EXPECT_EQ(Main()->size(), QSize(760, 521));
  EXPECT_TRUE(Main()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(Main()->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

  // The name goes into the failure message, since the loop below reports the same source line for
  // whichever field fails.
  struct FieldDefault {
    const char* name;
    Edit* edit;
    QString text;
    bool visible;
    bool enabled;
  };
  const QString sequence = QString::fromLatin1(kDefaultSequence);
  const FieldDefault fields[] = {
      {"code_sequence", Main()->code_sequence_, sequence, true, true},
      {"received_sequence", Main()->received_sequence_, sequence, false, true},
      {"error_pattern", Main()->error_pattern_, QString(), false, false},
      {"generator_row_1", Main()->generator_rows_[0], QStringLiteral("100111"), true, true},
      {"generator_row_2", Main()->generator_rows_[1], QStringLiteral("101011"), true, true},
      {"generator_row_3", Main()->generator_rows_[2], QStringLiteral("111101"), true, true},
      {"puncturing_row_1", Main()->puncturing_rows_[0], QStringLiteral("1"), false, true},
      {"puncturing_row_2", Main()->puncturing_rows_[1], QStringLiteral("1"), false, true},
      {"puncturing_row_3", Main()->puncturing_rows_[2], QStringLiteral("1"), false, true},
      {"information", Main()->information_, QString(), true, true},
      {"source_text", Main()->source_text_, QString(), true, true},
  };
  // Visibility and enabled state are checked separately because they vary independently: the
  // received sequence starts hidden but enabled, the error pattern hidden and disabled.
  for (const FieldDefault& field : fields) {
    EXPECT_EQ(field.edit->text(), field.text) << field.name;
    EXPECT_EQ(field.edit->isVisible(), field.visible) << field.name;
    EXPECT_EQ(field.edit->isEnabled(), field.enabled) << field.name;
  }
  EXPECT_EQ(Main()->error_pattern_->palette().color(QPalette::Active, QPalette::Text),
            QColor(Qt::red));

  struct ButtonDefault {
    QAbstractButton* button;
    QString caption;
    bool visible;
    bool checked;
  };
  const ButtonDefault buttons[] = {
      {Main()->about_button_, QStringLiteral("About ..."), true, false},
      {Main()->quit_button_, QStringLiteral("Quit"), true, false},
      {Main()->periodic_errors_button_, QStringLiteral("periodische Fehler ..."), false, false},
      {Main()->free_distance_button_, QStringLiteral("Punktierung/Analyse ..."), false, false},
      {Main()->decode_button_, QStringLiteral("VITERBI anwenden"), true, false},
      {Main()->bits_to_text_button_, QStringLiteral("Informationsfolge -> Quelltext"), true, false},
      {Main()->encode_button_, QStringLiteral("Kodieren"), true, false},
      {Main()->text_to_bits_button_, QStringLiteral("Quelltext -> Informationsfolge"), true, false},
      {Main()->inject_errors_, QStringLiteral("Fehler einbauen"), true, false},
      {Main()->puncturing_, QStringLiteral("Punktierung"), true, false},
      {Main()->received_mode_, QString(), false, true},
      {Main()->error_pattern_mode_, QString(), false, false},
      {Main()->trellis_button_, QStringLiteral("Trellis ..."), true, false},
      {Main()->code_properties_button_, QStringLiteral("Code-Eigenschaften ..."), true, false},
  };
  // The checked received mode button belongs with the enabled received sequence and the disabled
  // error pattern in the table above; a change to one default needs the other.
  for (const ButtonDefault& b : buttons) {
    EXPECT_EQ(b.button->text(), b.caption);
    EXPECT_EQ(b.button->isVisible(), b.visible) << b.caption.toStdString();
    EXPECT_EQ(b.button->isChecked(), b.checked) << b.caption.toStdString();
  }
  EXPECT_EQ(Main()->focusWidget(), Main()->about_button_);
  EXPECT_EQ(Main()->distance_label_->text(),
            QStringLiteral("Abstand der Empfangsfolge zur geschätzen Kodefolge: "));
  EXPECT_FALSE(Main()->puncturing_label_->isVisible());
  for (platform::LinePanel* line : Main()->puncturing_brackets_) {
    EXPECT_FALSE(line->isVisible());
  }
  EXPECT_TRUE(boxes_.requests().empty());
}

// The radio buttons and fields of "Fehler einbauen" carry no caption; their
// tooltips and accessible names tell the received word from the error pattern.
TEST_F(MainWindowTest, UncaptionedErrorControlsSayWhichIsWhich) {
  // The four controls are hidden at the start, so the isVisible check in the loop depends on this
  // click.
  Click(Main()->inject_errors_);
  const struct {
    QWidget* control;
    const char* name;
    const char* tip_starts;
  } controls[] = {
      {Main()->received_mode_, "Empfangsfolge mit Fehlern bearbeiten", "Die Empfangsfolge mit"},
      {Main()->received_sequence_, "Empfangsfolge mit Fehlern", "Empfangsfolge mit Fehlern:"},
      {Main()->error_pattern_mode_, "Fehlermuster bearbeiten", "Das Fehlermuster"},
      {Main()->error_pattern_, "Fehlermuster", "Fehlermuster:"},
  };
  for (const auto& c : controls) {
    EXPECT_EQ(c.control->accessibleName(), QString::fromUtf8(c.name));
    EXPECT_TRUE(c.control->toolTip().startsWith(QString::fromUtf8(c.tip_starts)))
        << c.control->toolTip().toStdString();
    EXPECT_TRUE(c.control->isVisible());
  }
  EXPECT_TRUE(Main()->received_mode_->text().isEmpty());
  EXPECT_TRUE(Main()->error_pattern_mode_->text().isEmpty());
}

// Checks the relative order of the 28 listed widgets. Hidden ones count too, because hiding a
// widget does not take it out of Qt's focus chain.
TEST_F(MainWindowTest, TabOrder) {
  const std::vector<QWidget*> expected = {
      Main()->about_button_,          Main()->quit_button_,         Main()->code_sequence_,
      Main()->inject_errors_,         Main()->received_sequence_,   Main()->decode_button_,
      Main()->information_,           Main()->source_text_,         Main()->generator_rows_[0],
      Main()->generator_rows_[1],     Main()->generator_rows_[2],   Main()->bits_to_text_button_,
      Main()->encode_button_,         Main()->text_to_bits_button_, Main()->periodic_errors_button_,
      Main()->error_pattern_,         Main()->received_mode_,       Main()->error_pattern_mode_,
      Main()->free_distance_button_,  Main()->puncturing_,          Main()->puncturing_rows_[0],
      Main()->puncturing_rows_[1],    Main()->puncturing_rows_[2],  Main()->trellis_button_,
      Main()->code_properties_button_, Main()->bit_error_rate_button_, Main()->exercises_button_,
      Main()->help_button_};
  std::vector<QWidget*> chain;
  QWidget* widget = Main()->about_button_;
  // The focus chain is a ring that also holds widgets outside the list, such as containers and
  // labels, so these are skipped and the walk ends on returning to its start. The size limit stops
  // the walk after 29 entries if listed widgets come round again without the start being reached.
  do {
    if (std::find(expected.begin(), expected.end(), widget) != expected.end()) {
      chain.push_back(widget);
    }
    widget = widget->nextInFocusChain();
  } while (widget != Main()->about_button_ && chain.size() <= expected.size());
  EXPECT_EQ(chain, expected);
}

// The buttons added beside "VITERBI anwenden" and "Kodieren" share their height
// and top; "Code-Eigenschaften ..." stands in the row of "About ..." and "Quit".
TEST_F(MainWindowTest, AddedButtonsAlignWithTheirNeighbours) {
  const QRect trellis = Main()->trellis_button_->geometry();
  const QRect decode = Main()->decode_button_->geometry();
  EXPECT_EQ(trellis.top(), decode.top());
  EXPECT_EQ(trellis.height(), decode.height());
  // QRect::right() is left + width - 1, the last column inside, so buttons that touch still pass
  // and overlapping ones fail.
  EXPECT_LT(trellis.right(), decode.left());
  const QRect properties = Main()->code_properties_button_->geometry();
  EXPECT_EQ(properties.top(), Main()->about_button_->geometry().top());
  EXPECT_EQ(properties.height(), Main()->about_button_->geometry().height());
}

// "Kodieren" with a P that sends nothing says why, as "VITERBI anwenden" does,
// once; G and P's shape are still checked first.
TEST_F(MainWindowTest, EncodingWithAPWithoutAOneExplains) {
  // P is visible from here on and its rows become "00", "00", "00": equal in length, thus of valid
  // shape, but without a one.
  Click(Main()->puncturing_);
  for (platform::Edit* row : Main()->puncturing_rows_) {
    TypeOver(row, "00");
  }
  QTest::keyClicks(Main()->information_, "101");
  Click(Main()->encode_button_);
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0].text, QString::fromUtf8(messages::kPuncturingWithoutOne));
  // The refusal must leave the code sequence and the typed information bits untouched.
  EXPECT_EQ(Main()->code_sequence_->text(), QString::fromLatin1(kDefaultSequence));
  EXPECT_EQ(Main()->information_->Text(), "101");

  boxes_.clear();
  // Now two things are wrong at once, G with rows of 6, 5 and 6 digits and P still without a one.
  // Exactly one box, the one about G, proves the order of the checks.
  TypeOver(Main()->generator_rows_[1], "10101");
  Click(Main()->encode_button_);
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0].text, QString::fromUtf8(messages::kUnequalRows));

  boxes_.clear();
  TypeOver(Main()->generator_rows_[1], "101011");
  // With G restored, P is "00", "0", "00": unequal rows and still no one in it. The shape message
  // has to win.
  TypeOver(Main()->puncturing_rows_[1], "0");
  Click(Main()->encode_button_);
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0].text, QString::fromUtf8(messages::kPuncturingShape));
}

// The 35 decoded bits are read in groups of five as letter numbers: 10010 is 18 and gives R, 10101
// is 21 and gives U, and the last group 11100 is 28 and gives the backslash. Seven groups make the
// seven characters of the source text.
TEST_F(MainWindowTest, DecodesDefaultReceivedSequenceAtStart) {
  Click(Main()->decode_button_);
  EXPECT_EQ(Main()->information_->Text(), "10010101011100101110011100111011100");
  EXPECT_EQ(Main()->distance_label_->text(), Distance(QStringLiteral("18")));
  EXPECT_EQ(Main()->source_text_->Text(), "RUYNNN\\");
  EXPECT_TRUE(boxes_.requests().empty());
}

// Showing the error group must not alter the result, as the received sequence still equals the
// code sequence.
TEST_F(MainWindowTest, DecodesSameWithErrorsCheckedButNoneInjected) {
  Click(Main()->inject_errors_);
  ASSERT_TRUE(Main()->received_sequence_->isVisible());
  Click(Main()->decode_button_);
  EXPECT_EQ(Main()->information_->Text(), "10010101011100101110011100111011100");
  EXPECT_EQ(Main()->distance_label_->text(), Distance(QStringLiteral("18")));
}

// P starts as "1", "1", "1" and deletes nothing, so bits and text match the plain decode. The
// punctured decoder counts in half units, two for a wrong bit, so 18 errors are 36 half units and
// must be halved for the label.
TEST_F(MainWindowTest, PuncturedDecodeOfDefaultShowsHalfOf36) {
  Click(Main()->puncturing_);
  Click(Main()->decode_button_);
  EXPECT_EQ(Main()->information_->Text(), "10010101011100101110011100111011100");
  EXPECT_EQ(Main()->distance_label_->text(), Distance(QStringLiteral("18")));
  EXPECT_EQ(Main()->source_text_->Text(), "RUYNNN\\");
}

TEST_F(MainWindowTest, RoadWithoutPuncturing) {
  // Text -> information sequence -> code sequence.
  QTest::keyClicks(Main()->source_text_, "TEST");
  Click(Main()->text_to_bits_button_);
  const std::string information = TextToBits("TEST");
  EXPECT_EQ(Main()->information_->Text(), information);
  Click(Main()->encode_button_);
  const std::string code = EncodeSequence(information, "100111", "101011", "111101");
  ASSERT_EQ(Main()->code_sequence_->Text(), code);
  // Encoding also writes the received sequence, whose change refreshes the error pattern; that is
  // why the pattern, empty at the start, now has full length. "TEST" gives 20 bits, 25 symbols and
  // thus 75 characters.
  EXPECT_EQ(Main()->received_sequence_->Text(), code);
  EXPECT_EQ(Main()->error_pattern_->Text(), Zeros(code.size()));

  // Errors typed into the received sequence show in the error pattern.
  Click(Main()->inject_errors_);
  TypeAt(Main()->received_sequence_, 3, Flipped(code[3]));
  TypeAt(Main()->received_sequence_, 40, Flipped(code[40]));
  EXPECT_EQ(Main()->error_pattern_->Text(), PatternWithOnesAt(code.size(), {3, 40}));
  // Both fields still hold the right answer from the way forward. Emptying them makes sure that
  // what is compared next was written by the decode.
  Main()->information_->clear();
  Main()->source_text_->clear();
  Click(Main()->decode_button_);
  EXPECT_EQ(Main()->information_->Text(), information);
  EXPECT_EQ(Main()->distance_label_->text(), Distance(QStringLiteral("2")));
  EXPECT_EQ(Main()->source_text_->Text(), "TEST");

  // Errors typed into the error pattern go into the received sequence.
  Click(Main()->error_pattern_mode_);
  EXPECT_TRUE(Main()->error_pattern_->isEnabled());
  EXPECT_FALSE(Main()->received_sequence_->isEnabled());
  // The pattern already has ones at 3 and 40 from the earlier edits, so this third one must add to
  // them: the received sequence differs from the code at 3, 20 and 40.
  TypeAt(Main()->error_pattern_, 20, '1');
  std::string received = code;
  for (std::size_t i : {3, 20, 40}) {
    received[i] = Flipped(received[i]);
  }
  EXPECT_EQ(Main()->received_sequence_->Text(), received);
  Click(Main()->decode_button_);
  EXPECT_EQ(Main()->information_->Text(), information);
  // Three wrong bits among 75 are still corrected; the distance counts them while bits and text
  // stay those of "TEST".
  EXPECT_EQ(Main()->distance_label_->text(), Distance(QStringLiteral("3")));
  EXPECT_EQ(Main()->source_text_->Text(), "TEST");
  EXPECT_TRUE(boxes_.requests().empty());
}

TEST_F(MainWindowTest, RoadWithPuncturing) {
  Click(Main()->puncturing_);
  // The rows form a P of two columns with two ones in each, so one of the three bits is dropped
  // per symbol. "AB" gives 10 bits and, with the five closing symbols, 15 symbols.
  TypeOver(Main()->puncturing_rows_[0], "11");
  TypeOver(Main()->puncturing_rows_[1], "10");
  TypeOver(Main()->puncturing_rows_[2], "01");
  QTest::keyClicks(Main()->source_text_, "AB");
  Click(Main()->text_to_bits_button_);
  const std::string information = TextToBits("AB");
  Click(Main()->encode_button_);
  const std::string code =
      PuncturedEncode(information, "100111", "101011", "111101", "11", "10", "01");
  ASSERT_EQ(Main()->code_sequence_->Text(), code);
  ASSERT_EQ(code.size(), 30u);  // 15 symbols, 2 of 3 bits sent

  Click(Main()->inject_errors_);
  TypeAt(Main()->received_sequence_, 5, Flipped(code[5]));
  Main()->source_text_->clear();
  Click(Main()->decode_button_);
  EXPECT_EQ(Main()->information_->Text(), information);
  EXPECT_EQ(Main()->source_text_->Text(), "AB");
  // Output argument of the direct decoder call below, which supplies the raw count in half units;
  // the label must show half of it, 17 / 2 = 8,5.
  PathMetric half_units = 0;
  std::string received = code;
  received[5] = Flipped(received[5]);
  PuncturedViterbiDecode(received, "100111", "101011", "111101", half_units, "11", "10", "01");
  // 2 for the flipped bit, 1 for each of the 15 erasures on the decoded path.
  EXPECT_EQ(half_units, 17u);
  EXPECT_EQ(Main()->distance_label_->text(), Distance(QStringLiteral("8,5")));
}

TEST_F(MainWindowTest, HalfUnitsUseLocaleDecimalSeparator) {
  // Row 3 of every symbol deleted: 7 symbols, 7 erasures, no error.
  Click(Main()->puncturing_);
  // P becomes "1", "1", "0", so two of three bits are sent. Two information bits plus five closing
  // symbols make 7 symbols and 14 characters.
  TypeOver(Main()->puncturing_rows_[2], "0");
  QTest::keyClicks(Main()->information_, "10");
  Click(Main()->encode_button_);
  ASSERT_EQ(Main()->code_sequence_->text().size(), 14);
  Click(Main()->decode_button_);
  EXPECT_EQ(Main()->distance_label_->text(), Distance(QStringLiteral("3,5")));
  // The label is text formatted during a decode, so a new default locale shows only after decoding
  // again. The value stays at 7 half units.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  Click(Main()->decode_button_);
  EXPECT_EQ(Main()->distance_label_->text(), Distance(QStringLiteral("3.5")));
}

// --- error coupling ---

TEST_F(MainWindowTest, ChangedCharacterOfReceivedSequenceMarksErrorPattern) {
  Click(Main()->inject_errors_);
  // Counted from zero. The assertion below guards the choice: if the default text had a '1' here,
  // typing '1' would change nothing and the test would prove nothing.
  const std::size_t position = 6;  // a "0" of the default sequence
  ASSERT_EQ(kDefaultSequence[position], '0');
  TypeAt(Main()->received_sequence_, position, '1');
  EXPECT_EQ(Main()->error_pattern_->Text(), PatternWithOnesAt(120, {position}));
}

TEST_F(MainWindowTest, ErrorPatternHasLengthOfShorterText) {
  Click(Main()->inject_errors_);
  // Moves the cursor to the end without selecting, so the keys append two characters. These have
  // no partner in the 120 characters of the code sequence and get no place in the pattern.
  Main()->received_sequence_->end(false);
  QTest::keyClicks(Main()->received_sequence_, "11");
  EXPECT_EQ(Main()->received_sequence_->text().size(), 122);
  EXPECT_EQ(Main()->error_pattern_->Text(), Zeros(120));
}

TEST_F(MainWindowTest, DeletingLastCharacterShortensErrorPattern) {
  Click(Main()->inject_errors_);
  Main()->received_sequence_->end(false);
  // 119 characters remain against 120 in the code sequence, and the pattern again follows the
  // shorter one.
  QTest::keyClick(Main()->received_sequence_, Qt::Key_Backspace);
  EXPECT_EQ(Main()->error_pattern_->Text(), Zeros(119));
}

// The coupling cuts to the shorter text in this direction too: a pattern of one character replaces
// the 120-character received sequence by a single character.
TEST_F(MainWindowTest, FirstErrorPatternCharacterRightAfterStart) {
  Click(Main()->inject_errors_);
  Click(Main()->error_pattern_mode_);
  EXPECT_TRUE(Main()->error_pattern_->text().isEmpty());
  QTest::keyClicks(Main()->error_pattern_, "1");
  // The complement of the first character of code_sequence, "1".
  EXPECT_EQ(Main()->received_sequence_->Text(), "0");
}

TEST_F(MainWindowTest, SwitchingModeRecomputesNothing) {
  Click(Main()->inject_errors_);
  // The code sequence begins with '1', so this edit gives a pattern of a one and 119 zeros. Both
  // texts are then non-empty before the modes are switched.
  TypeAt(Main()->received_sequence_, 0, '0');
  const QString received = Main()->received_sequence_->text();
  const QString pattern = Main()->error_pattern_->text();
  Click(Main()->error_pattern_mode_);
  Click(Main()->received_mode_);
  Click(Main()->error_pattern_mode_);
  EXPECT_EQ(Main()->received_sequence_->text(), received);
  EXPECT_EQ(Main()->error_pattern_->text(), pattern);
}

TEST_F(MainWindowTest, EncodingIntoUnchangedReceivedSequenceKeepsErrorPattern) {
  // received_sequence already holds the new code sequence: its change handler does not run.
  Click(Main()->inject_errors_);
  QTest::keyClicks(Main()->information_, "1011");
  const std::string code = EncodeSequence("1011", "100111", "101011", "111101");
  // The code sequence still holds the default text here, so the pattern marks the differences from
  // that text over 27 characters: four bits plus five closing symbols, times three.
  TypeOver(Main()->received_sequence_, code.c_str());
  const QString pattern = Main()->error_pattern_->text();
  ASSERT_EQ(pattern.size(), static_cast<qsizetype>(code.size()));
  // Needed for the test to mean something: a recomputation after encoding would give 27 zeros, so
  // a pattern with ones can be told from a refreshed one.
  ASSERT_NE(pattern.toStdString(), Zeros(code.size()));
  Click(Main()->encode_button_);
  EXPECT_EQ(Main()->code_sequence_->Text(), code);
  EXPECT_EQ(Main()->error_pattern_->text(), pattern);
}

TEST_F(MainWindowTest, EncodingInErrorPatternModeKeepsErrorPattern) {
  Click(Main()->inject_errors_);
  Click(Main()->error_pattern_mode_);
  // A pattern of four characters first shortens the received sequence to four. Encoding then
  // replaces that by the whole new code, without applying the error at position 1, and the pattern
  // stays as typed.
  QTest::keyClicks(Main()->error_pattern_, "0100");
  QTest::keyClicks(Main()->information_, "1011");
  Click(Main()->encode_button_);
  EXPECT_EQ(Main()->received_sequence_->Text(),
            EncodeSequence("1011", "100111", "101011", "111101"));
  EXPECT_EQ(Main()->error_pattern_->Text(), "0100");
}

TEST_F(MainWindowTest, CouplingWorksOnCharacterCodes) {
  Click(Main()->inject_errors_);
  // In numbers, 0x31 XOR 0x61 is 0x50, and adding 0x30 gives 0x80. The remaining characters still
  // match and stay '0'.
  TypeAt(Main()->received_sequence_, 0, 'a');
  // ("1" XOR "a") + 48 = 0x80, the euro sign of Windows-1252.
  EXPECT_EQ(Main()->error_pattern_->text().left(2), QStringLiteral("€0"));
  // text() holds Unicode while Text() gives the Windows-1252 bytes. The literal is split because a
  // hex escape takes in all hex digits that follow, so "\x800" would be read as one character.
  EXPECT_EQ(Main()->error_pattern_->Text().substr(0, 2),
            "\x80"
            "0");
}

// --- refusals ---

// A refused "Kodieren" leaves every sequence as it was: a received word edited
// by hand survives a wrong G or P.
struct RefusedEncodeCase {
  // Becomes part of the test's name through the lambda at the instantiation, so it must be unique
  // and made of letters, digits or underscores.
  const char* name;
  bool error_pattern_mode;
  const char* generator_row_2;  // G row 2 typed over "101011"
  // An empty {} in a case fills the array with null pointers, and the test looks at the first one
  // to decide whether "Punktierung" is clicked.
  const char* puncturing[3];    // P, typed with "Punktierung" on; null for off
  const char* message;
};

// Lets GoogleTest print the case by name instead of dumping its bytes. It must stay in the
// namespace of the struct to be found.
std::ostream& operator<<(std::ostream& os, const RefusedEncodeCase& c) {
  return os << c.name;
}

// Inside namespace viterbi, plain testing means viterbi::testing, where the window fixture lives,
// so GoogleTest's own names need the leading colons. The interface adds GetParam() to a fixture
// that has no parameter.
class RefusedEncodeTest : public testing::WindowsTest,
                          public ::testing::WithParamInterface<RefusedEncodeCase> {};

TEST_P(RefusedEncodeTest, KeepsTheSequencesAsTyped) {
  const RefusedEncodeCase& c = GetParam();
  Click(Main()->inject_errors_);
  // Either branch leaves a 120-character received sequence that differs from the code, at position
  // 3 or at positions 6 and 119, where the default text has '0'.
  if (c.error_pattern_mode) {
    Click(Main()->error_pattern_mode_);
    std::string pattern(120, '0');
    pattern[3] = '1';
    QTest::keyClicks(Main()->error_pattern_, QString::fromStdString(pattern));
  } else {
    TypeAt(Main()->received_sequence_, 6, '1');
    TypeAt(Main()->received_sequence_, 119, '1');
  }
  QTest::keyClicks(Main()->information_, "1011");
  // The cases about P type the default "101011" again, so G stays valid and the refusal can come
  // from P alone.
  TypeOver(Main()->generator_rows_[1], c.generator_row_2);
  if (c.puncturing[0] != nullptr) {
    Click(Main()->puncturing_);
    for (int row = 0; row < 3; ++row) {
      TypeOver(Main()->puncturing_rows_[row], c.puncturing[row]);
    }
  }
  // Taken after the whole setup and right before the click, so that a later difference can come
  // from "Kodieren" alone.
  const QString code = Main()->code_sequence_->text();
  const QString received = Main()->received_sequence_->text();
  const QString pattern = Main()->error_pattern_->text();
  ASSERT_EQ(received.size(), 120);
  // If both were equal, a received sequence overwritten by the code would go unnoticed.
  ASSERT_NE(received, code);
  ASSERT_FALSE(pattern.isEmpty());

  Click(Main()->encode_button_);
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0].text, QString::fromUtf8(c.message));
  EXPECT_EQ(Main()->code_sequence_->text(), code);
  EXPECT_EQ(Main()->received_sequence_->text(), received);
  EXPECT_EQ(Main()->error_pattern_->text(), pattern);
  EXPECT_EQ(Main()->information_->Text(), "1011");
}

// An all-zero P is tried with two columns and with one, once in either mode. The unequal P
// contains ones, so its shape is the sole reason for refusal.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedEncodeTest,
    ::testing::Values(
        // unequal rows of G, in either mode
        RefusedEncodeCase{"UnequalRowsReceivedMode", false, "10101", {}, messages::kUnequalRows},
        RefusedEncodeCase{"UnequalRowsErrorPatternMode", true, "10101", {}, messages::kUnequalRows},
        // a P that sends nothing, or of the wrong shape
        RefusedEncodeCase{
            "AllZeroP", false, "101011", {"00", "00", "00"}, messages::kPuncturingWithoutOne},
        RefusedEncodeCase{"AllZeroPErrorPatternMode",
                          true,
                          "101011",
                          {"0", "0", "0"},
                          messages::kPuncturingWithoutOne},
        RefusedEncodeCase{
            "UnequalRowsOfP", false, "101011", {"11", "0", "01"}, messages::kPuncturingShape}),
    [](const ::testing::TestParamInfo<RefusedEncodeCase>& info) { return info.param.name; });

struct RefusedDecodeCase {
  const char* name;
  bool punctured;
};

std::ostream& operator<<(std::ostream& os, const RefusedDecodeCase& c) {
  return os << c.name;
}

class RefusedDecodeTest : public testing::WindowsTest,
                          public ::testing::WithParamInterface<RefusedDecodeCase> {};

// Unlike a refused "Kodieren", which keeps the fields, a refused decode empties both results and
// resets the distance to 0, with and without puncturing.
TEST_P(RefusedDecodeTest, UnequalRowsEmptyResultAndShowZero) {
  if (GetParam().punctured) {
    Click(Main()->puncturing_);
  }
  Click(Main()->decode_button_);
  // A valid decode comes first because both result fields are empty at the start; without it the
  // checks for emptiness below would pass even if nothing were cleared.
  ASSERT_FALSE(Main()->information_->text().isEmpty());
  TypeOver(Main()->generator_rows_[1], "10101");
  Click(Main()->decode_button_);
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0], kUnequalRowsBox);
  EXPECT_TRUE(Main()->information_->text().isEmpty());
  EXPECT_TRUE(Main()->source_text_->text().isEmpty());
  EXPECT_EQ(Main()->distance_label_->text(), Distance(QStringLiteral("0")));
}

INSTANTIATE_TEST_SUITE_P(Decoders, RefusedDecodeTest,
                         ::testing::Values(RefusedDecodeCase{"plain", false},
                                           RefusedDecodeCase{"punctured", true}),
                         [](const ::testing::TestParamInfo<RefusedDecodeCase>& info) {
                           return info.param.name;
                         });

// --- showing and hiding ---

TEST_F(MainWindowTest, FehlerEinbauenShowsAndHidesItsGroup) {
  const std::vector<QWidget*> group = {Main()->received_sequence_, Main()->periodic_errors_button_,
                                       Main()->error_pattern_, Main()->received_mode_,
                                       Main()->error_pattern_mode_};
  Click(Main()->inject_errors_);
  for (QWidget* member : group) {
    EXPECT_TRUE(member->isVisible());
  }
  EXPECT_FALSE(Main()->error_pattern_->isEnabled());  // showing changes no enabled state
  Click(Main()->inject_errors_);
  for (QWidget* member : group) {
    EXPECT_FALSE(member->isVisible());
  }
}

TEST_F(MainWindowTest, PunktierungShowsAndHidesPKeepingTexts) {
  Click(Main()->puncturing_);
  // Differs from the default "1", so the last lines can tell a kept text from one reset when P is
  // shown again.
  TypeOver(Main()->puncturing_rows_[0], "110");
  std::vector<QWidget*> group = {Main()->puncturing_rows_[0], Main()->puncturing_rows_[1],
                                 Main()->puncturing_rows_[2], Main()->free_distance_button_,
                                 Main()->puncturing_label_};
  group.insert(group.end(), std::begin(Main()->puncturing_brackets_),
               std::end(Main()->puncturing_brackets_));
  for (QWidget* member : group) {
    EXPECT_TRUE(member->isVisible());
  }
  Click(Main()->puncturing_);
  for (QWidget* member : group) {
    EXPECT_FALSE(member->isVisible());
  }
  Click(Main()->puncturing_);
  EXPECT_TRUE(Main()->puncturing_rows_[0]->isVisible());
  EXPECT_EQ(Main()->puncturing_rows_[0]->text(), QStringLiteral("110"));
  EXPECT_EQ(Main()->puncturing_rows_[1]->text(), QStringLiteral("1"));
}

TEST_F(MainWindowTest, HiddenFieldsKeepCoupling) {
  // "Fehler einbauen" unchecked: received_sequence and error_pattern are hidden yet follow
  // code_sequence.
  QTest::keyClicks(Main()->information_, "1");
  // One bit plus five closing symbols give 18 characters, far from the 120 shown before, so a
  // hidden field that did not follow would be noticed.
  Click(Main()->encode_button_);
  const std::string code = EncodeSequence("1", "100111", "101011", "111101");
  EXPECT_EQ(Main()->received_sequence_->Text(), code);
  EXPECT_EQ(Main()->error_pattern_->Text(), Zeros(code.size()));
}

TEST_F(MainWindowTest, TextButtonsConvertBothWays) {
  // Two groups of five: 01000 is 8, the letter H, and 01011 is 11, the letter K.
  QTest::keyClicks(Main()->information_, "0100001011");
  Click(Main()->bits_to_text_button_);
  EXPECT_EQ(Main()->source_text_->Text(), "HK");
  // Set directly because QTest cannot type characters outside ASCII. The conversion must see the
  // single Windows-1252 byte 0xC4, not the two bytes of UTF-8, to agree with the engine call
  // below.
  Main()->source_text_->setText(QStringLiteral("Ä"));  // 0xC4: not a letter of the code
  Click(Main()->text_to_bits_button_);
  EXPECT_EQ(Main()->information_->Text(), TextToBits("\xC4"));
}

}  // namespace
}  // namespace viterbi
