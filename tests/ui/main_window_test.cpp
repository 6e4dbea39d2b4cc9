#include "ui/Unit1.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <ostream>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/convolutional_encoder.h"
#include "engine/engine_messages.h"
#include "engine/punctured_viterbi.h"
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

using platform::Edit;
using platform::FromAnsi;
using testing::Click;

const char kDefaultSequence[] =
    "111110011010111011001010111010010011000000111001111011011000000011111010111000011111010000"
    "001000100000000100001111000010";

const platform::MessageBoxRequest kUnequalRowsBox{QString::fromUtf8(messages::kUnequalRows),
                                                  QStringLiteral("VITERBI"), platform::kMbOk};

QString Distance(const QString& number) {
  return TForm1::kDistancePrefix + number;
}

// The user replaces the whole text of a field by typing.
void TypeOver(Edit* edit, const char* text) {
  edit->selectAll();
  if (*text == '\0') {
    QTest::keyClick(edit, Qt::Key_Delete);
  } else {
    QTest::keyClicks(edit, text);
  }
}

// The user selects character `position` and types `replacement` over it.
void TypeAt(Edit* edit, int position, char replacement) {
  edit->setSelection(position, 1);
  QTest::keyClick(edit, replacement);
}

char Flipped(char bit) {
  return bit == '0' ? '1' : '0';
}

std::string Zeros(std::size_t n) {
  return std::string(n, '0');
}

std::string PatternWithOnesAt(std::size_t n, std::vector<std::size_t> ones) {
  std::string pattern = Zeros(n);
  for (std::size_t i : ones) {
    pattern[i] = '1';
  }
  return pattern;
}

using MainWindowTest = testing::WindowsTest;

TEST_F(MainWindowTest, StartsWithDefaults) {
  EXPECT_EQ(Form1->windowTitle(),
            QStringLiteral("Kanalkodierung-Leistungsnachweis Faltungskodierer VITERBI"));
  EXPECT_EQ(Form1->size(), QSize(760, 521));
  EXPECT_TRUE(Form1->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(Form1->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

  struct FieldDefault {
    const char* name;
    Edit* edit;
    QString text;
    bool visible;
    bool enabled;
  };
  const QString sequence = QString::fromLatin1(kDefaultSequence);
  const FieldDefault fields[] = {
      {"Edit1", Form1->Edit1, sequence, true, true},
      {"Edit2", Form1->Edit2, sequence, false, true},
      {"Edit8", Form1->Edit8, QString(), false, false},
      {"Edit5", Form1->Edit5, QStringLiteral("100111"), true, true},
      {"Edit6", Form1->Edit6, QStringLiteral("101011"), true, true},
      {"Edit7", Form1->Edit7, QStringLiteral("111101"), true, true},
      {"Edit9", Form1->Edit9, QStringLiteral("1"), false, true},
      {"Edit10", Form1->Edit10, QStringLiteral("1"), false, true},
      {"Edit11", Form1->Edit11, QStringLiteral("1"), false, true},
      {"Edit3", Form1->Edit3, QString(), true, true},
      {"Edit4", Form1->Edit4, QString(), true, true},
  };
  for (const FieldDefault& field : fields) {
    EXPECT_EQ(field.edit->text(), field.text) << field.name;
    EXPECT_EQ(field.edit->isVisible(), field.visible) << field.name;
    EXPECT_EQ(field.edit->isEnabled(), field.enabled) << field.name;
  }
  EXPECT_EQ(Form1->Edit8->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::red));

  struct ButtonDefault {
    QAbstractButton* button;
    QString caption;
    bool visible;
    bool checked;
  };
  const ButtonDefault buttons[] = {
      {Form1->Button1, QStringLiteral("About ..."), true, false},
      {Form1->Button2, QStringLiteral("Quit"), true, false},
      {Form1->Button3, QStringLiteral("periodische Fehler ..."), false, false},
      {Form1->Button4, QStringLiteral("Punktierung/Analyse ..."), false, false},
      {Form1->Button5, QStringLiteral("VITERBI anwenden"), true, false},
      {Form1->Button6, QStringLiteral("Informationsfolge -> Quelltext"), true, false},
      {Form1->Button7, QStringLiteral("Kodieren"), true, false},
      {Form1->Button8, QStringLiteral("Quelltext -> Informationsfolge"), true, false},
      {Form1->CheckBox1, QStringLiteral("Fehler einbauen"), true, false},
      {Form1->CheckBox2, QStringLiteral("Punktierung"), true, false},
      {Form1->RadioButton1, QString(), false, true},
      {Form1->RadioButton2, QString(), false, false},
  };
  for (const ButtonDefault& b : buttons) {
    EXPECT_EQ(b.button->text(), b.caption);
    EXPECT_EQ(b.button->isVisible(), b.visible) << b.caption.toStdString();
    EXPECT_EQ(b.button->isChecked(), b.checked) << b.caption.toStdString();
  }
  EXPECT_EQ(Form1->focusWidget(), Form1->Button1);
  EXPECT_EQ(Form1->Label8->text(),
            QStringLiteral("Abstand der Empfangsfolge zur geschätzen Kodefolge: "));
  EXPECT_FALSE(Form1->LabelP->isVisible());
  for (platform::LinePanel* line : Form1->PBrackets) {
    EXPECT_FALSE(line->isVisible());
  }
  EXPECT_TRUE(boxes_.requests().empty());
}

TEST_F(MainWindowTest, TabOrder) {
  const std::vector<QWidget*> expected = {
      Form1->Button1, Form1->Button2,      Form1->Edit1,        Form1->CheckBox1, Form1->Edit2,
      Form1->Button5, Form1->Edit3,        Form1->Edit4,        Form1->Edit5,     Form1->Edit6,
      Form1->Edit7,   Form1->Button6,      Form1->Button7,      Form1->Button8,   Form1->Button3,
      Form1->Edit8,   Form1->RadioButton1, Form1->RadioButton2, Form1->Button4,   Form1->CheckBox2,
      Form1->Edit9,   Form1->Edit10,       Form1->Edit11,       Form1->Button9};
  std::vector<QWidget*> chain;
  QWidget* widget = Form1->Button1;
  do {
    if (std::find(expected.begin(), expected.end(), widget) != expected.end()) {
      chain.push_back(widget);
    }
    widget = widget->nextInFocusChain();
  } while (widget != Form1->Button1 && chain.size() <= expected.size());
  EXPECT_EQ(chain, expected);
}

TEST_F(MainWindowTest, DecodesDefaultReceivedSequenceAtStart) {
  Click(Form1->Button5);
  EXPECT_EQ(Form1->Edit3->Text(), "10010101011100101110011100111011100");
  EXPECT_EQ(Form1->Label8->text(), Distance(QStringLiteral("18")));
  EXPECT_EQ(Form1->Edit4->Text(), "RUYNNN\\");
  EXPECT_TRUE(boxes_.requests().empty());
}

TEST_F(MainWindowTest, DecodesSameWithErrorsCheckedButNoneInjected) {
  Click(Form1->CheckBox1);
  ASSERT_TRUE(Form1->Edit2->isVisible());
  Click(Form1->Button5);
  EXPECT_EQ(Form1->Edit3->Text(), "10010101011100101110011100111011100");
  EXPECT_EQ(Form1->Label8->text(), Distance(QStringLiteral("18")));
}

TEST_F(MainWindowTest, PuncturedDecodeOfDefaultShowsHalfOf36) {
  Click(Form1->CheckBox2);
  Click(Form1->Button5);
  EXPECT_EQ(Form1->Edit3->Text(), "10010101011100101110011100111011100");
  EXPECT_EQ(Form1->Label8->text(), Distance(QStringLiteral("18")));
  EXPECT_EQ(Form1->Edit4->Text(), "RUYNNN\\");
}

TEST_F(MainWindowTest, RoadWithoutPuncturing) {
  // Text -> information sequence -> code sequence.
  QTest::keyClicks(Form1->Edit4, "TEST");
  Click(Form1->Button8);
  const std::string information = TextToBits("TEST");
  EXPECT_EQ(Form1->Edit3->Text(), information);
  Click(Form1->Button7);
  const std::string code = EncodeSequence(information, "100111", "101011", "111101");
  ASSERT_EQ(Form1->Edit1->Text(), code);
  EXPECT_EQ(Form1->Edit2->Text(), code);
  EXPECT_EQ(Form1->Edit8->Text(), Zeros(code.size()));

  // Errors typed into the received sequence show in the error pattern.
  Click(Form1->CheckBox1);
  TypeAt(Form1->Edit2, 3, Flipped(code[3]));
  TypeAt(Form1->Edit2, 40, Flipped(code[40]));
  EXPECT_EQ(Form1->Edit8->Text(), PatternWithOnesAt(code.size(), {3, 40}));
  Form1->Edit3->clear();
  Form1->Edit4->clear();
  Click(Form1->Button5);
  EXPECT_EQ(Form1->Edit3->Text(), information);
  EXPECT_EQ(Form1->Label8->text(), Distance(QStringLiteral("2")));
  EXPECT_EQ(Form1->Edit4->Text(), "TEST");

  // Errors typed into the error pattern go into the received sequence.
  Click(Form1->RadioButton2);
  EXPECT_TRUE(Form1->Edit8->isEnabled());
  EXPECT_FALSE(Form1->Edit2->isEnabled());
  TypeAt(Form1->Edit8, 20, '1');
  std::string received = code;
  for (std::size_t i : {3, 20, 40}) {
    received[i] = Flipped(received[i]);
  }
  EXPECT_EQ(Form1->Edit2->Text(), received);
  Click(Form1->Button5);
  EXPECT_EQ(Form1->Edit3->Text(), information);
  EXPECT_EQ(Form1->Label8->text(), Distance(QStringLiteral("3")));
  EXPECT_EQ(Form1->Edit4->Text(), "TEST");
  EXPECT_TRUE(boxes_.requests().empty());
}

TEST_F(MainWindowTest, RoadWithPuncturing) {
  Click(Form1->CheckBox2);
  TypeOver(Form1->Edit9, "11");
  TypeOver(Form1->Edit10, "10");
  TypeOver(Form1->Edit11, "01");
  QTest::keyClicks(Form1->Edit4, "AB");
  Click(Form1->Button8);
  const std::string information = TextToBits("AB");
  Click(Form1->Button7);
  const std::string code =
      PuncturedEncode(information, "100111", "101011", "111101", "11", "10", "01");
  ASSERT_EQ(Form1->Edit1->Text(), code);
  ASSERT_EQ(code.size(), 30u);  // 15 symbols, 2 of 3 bits sent

  Click(Form1->CheckBox1);
  TypeAt(Form1->Edit2, 5, Flipped(code[5]));
  Form1->Edit4->clear();
  Click(Form1->Button5);
  EXPECT_EQ(Form1->Edit3->Text(), information);
  EXPECT_EQ(Form1->Edit4->Text(), "AB");
  PathMetric half_units = 0;
  std::string received = code;
  received[5] = Flipped(received[5]);
  PuncturedViterbiDecode(received, "100111", "101011", "111101", half_units, "11", "10", "01");
  // 2 for the flipped bit, 1 for each of the 15 erasures on the decoded path.
  EXPECT_EQ(half_units, 17u);
  EXPECT_EQ(Form1->Label8->text(), Distance(QStringLiteral("8,5")));
}

TEST_F(MainWindowTest, HalfUnitsUseLocaleDecimalSeparator) {
  // Row 3 of every symbol deleted: 7 symbols, 7 erasures, no error.
  Click(Form1->CheckBox2);
  TypeOver(Form1->Edit11, "0");
  QTest::keyClicks(Form1->Edit3, "10");
  Click(Form1->Button7);
  ASSERT_EQ(Form1->Edit1->text().size(), 14);
  Click(Form1->Button5);
  EXPECT_EQ(Form1->Label8->text(), Distance(QStringLiteral("3,5")));
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  Click(Form1->Button5);
  EXPECT_EQ(Form1->Label8->text(), Distance(QStringLiteral("3.5")));
}

// --- error coupling ---

TEST_F(MainWindowTest, ChangedCharacterOfReceivedSequenceMarksErrorPattern) {
  Click(Form1->CheckBox1);
  const std::size_t position = 6;  // a "0" of the default sequence
  ASSERT_EQ(kDefaultSequence[position], '0');
  TypeAt(Form1->Edit2, position, '1');
  EXPECT_EQ(Form1->Edit8->Text(), PatternWithOnesAt(120, {position}));
}

TEST_F(MainWindowTest, ErrorPatternHasLengthOfShorterText) {
  Click(Form1->CheckBox1);
  Form1->Edit2->end(false);
  QTest::keyClicks(Form1->Edit2, "11");
  EXPECT_EQ(Form1->Edit2->text().size(), 122);
  EXPECT_EQ(Form1->Edit8->Text(), Zeros(120));
}

TEST_F(MainWindowTest, DeletingLastCharacterShortensErrorPattern) {
  Click(Form1->CheckBox1);
  Form1->Edit2->end(false);
  QTest::keyClick(Form1->Edit2, Qt::Key_Backspace);
  EXPECT_EQ(Form1->Edit8->Text(), Zeros(119));
}

TEST_F(MainWindowTest, FirstErrorPatternCharacterRightAfterStart) {
  Click(Form1->CheckBox1);
  Click(Form1->RadioButton2);
  EXPECT_TRUE(Form1->Edit8->text().isEmpty());
  QTest::keyClicks(Form1->Edit8, "1");
  // The complement of the first character of Edit1, "1".
  EXPECT_EQ(Form1->Edit2->Text(), "0");
}

TEST_F(MainWindowTest, SwitchingModeRecomputesNothing) {
  Click(Form1->CheckBox1);
  TypeAt(Form1->Edit2, 0, '0');
  const QString received = Form1->Edit2->text();
  const QString pattern = Form1->Edit8->text();
  Click(Form1->RadioButton2);
  Click(Form1->RadioButton1);
  Click(Form1->RadioButton2);
  EXPECT_EQ(Form1->Edit2->text(), received);
  EXPECT_EQ(Form1->Edit8->text(), pattern);
}

TEST_F(MainWindowTest, EncodingIntoUnchangedReceivedSequenceKeepsErrorPattern) {
  // Edit2 already holds the new code sequence: its change handler does not run.
  Click(Form1->CheckBox1);
  QTest::keyClicks(Form1->Edit3, "1011");
  const std::string code = EncodeSequence("1011", "100111", "101011", "111101");
  TypeOver(Form1->Edit2, code.c_str());
  const QString pattern = Form1->Edit8->text();
  ASSERT_EQ(pattern.size(), static_cast<qsizetype>(code.size()));
  ASSERT_NE(pattern.toStdString(), Zeros(code.size()));
  Click(Form1->Button7);
  EXPECT_EQ(Form1->Edit1->Text(), code);
  EXPECT_EQ(Form1->Edit8->text(), pattern);
}

TEST_F(MainWindowTest, EncodingInErrorPatternModeKeepsErrorPattern) {
  Click(Form1->CheckBox1);
  Click(Form1->RadioButton2);
  QTest::keyClicks(Form1->Edit8, "0100");
  QTest::keyClicks(Form1->Edit3, "1011");
  Click(Form1->Button7);
  EXPECT_EQ(Form1->Edit2->Text(), EncodeSequence("1011", "100111", "101011", "111101"));
  EXPECT_EQ(Form1->Edit8->Text(), "0100");
}

TEST_F(MainWindowTest, CouplingWorksOnCharacterCodes) {
  Click(Form1->CheckBox1);
  TypeAt(Form1->Edit2, 0, 'a');
  // ("1" XOR "a") + 48 = 0x80, the euro sign of Windows-1252.
  EXPECT_EQ(Form1->Edit8->text().left(2), QStringLiteral("€0"));
  EXPECT_EQ(Form1->Edit8->Text().substr(0, 2),
            "\x80"
            "0");
}

// --- refusals ---

TEST_F(MainWindowTest, UnequalRowsEmptyTheChainInReceivedMode) {
  Click(Form1->CheckBox1);
  TypeAt(Form1->Edit2, 6, '1');
  ASSERT_FALSE(Form1->Edit8->text().isEmpty());
  TypeOver(Form1->Edit7, "11110");
  QTest::keyClicks(Form1->Edit3, "1011");
  Click(Form1->Button7);
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0], kUnequalRowsBox);
  EXPECT_TRUE(Form1->Edit1->text().isEmpty());
  EXPECT_TRUE(Form1->Edit2->text().isEmpty());
  EXPECT_TRUE(Form1->Edit8->text().isEmpty());
}

TEST_F(MainWindowTest, UnequalRowsKeepErrorPatternInErrorPatternMode) {
  Click(Form1->CheckBox1);
  Click(Form1->RadioButton2);
  QTest::keyClicks(Form1->Edit8, "0101");
  TypeOver(Form1->Edit5, "1001110");
  Click(Form1->Button7);
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0], kUnequalRowsBox);
  EXPECT_TRUE(Form1->Edit1->text().isEmpty());
  EXPECT_TRUE(Form1->Edit2->text().isEmpty());
  EXPECT_EQ(Form1->Edit8->Text(), "0101");
}

struct RefusedDecodeCase {
  const char* name;
  bool punctured;
};

std::ostream& operator<<(std::ostream& os, const RefusedDecodeCase& c) {
  return os << c.name;
}

class RefusedDecodeTest : public testing::WindowsTest,
                          public ::testing::WithParamInterface<RefusedDecodeCase> {};

TEST_P(RefusedDecodeTest, UnequalRowsEmptyResultAndShowZero) {
  if (GetParam().punctured) {
    Click(Form1->CheckBox2);
  }
  Click(Form1->Button5);
  ASSERT_FALSE(Form1->Edit3->text().isEmpty());
  TypeOver(Form1->Edit6, "10101");
  Click(Form1->Button5);
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0], kUnequalRowsBox);
  EXPECT_TRUE(Form1->Edit3->text().isEmpty());
  EXPECT_TRUE(Form1->Edit4->text().isEmpty());
  EXPECT_EQ(Form1->Label8->text(), Distance(QStringLiteral("0")));
}

INSTANTIATE_TEST_SUITE_P(Decoders, RefusedDecodeTest,
                         ::testing::Values(RefusedDecodeCase{"plain", false},
                                           RefusedDecodeCase{"punctured", true}),
                         [](const ::testing::TestParamInfo<RefusedDecodeCase>& info) {
                           return info.param.name;
                         });

// --- showing and hiding ---

TEST_F(MainWindowTest, FehlerEinbauenShowsAndHidesItsGroup) {
  const std::vector<QWidget*> group = {Form1->Edit2, Form1->Button3, Form1->Edit8,
                                       Form1->RadioButton1, Form1->RadioButton2};
  Click(Form1->CheckBox1);
  for (QWidget* member : group) {
    EXPECT_TRUE(member->isVisible());
  }
  EXPECT_FALSE(Form1->Edit8->isEnabled());  // showing changes no enabled state
  Click(Form1->CheckBox1);
  for (QWidget* member : group) {
    EXPECT_FALSE(member->isVisible());
  }
}

TEST_F(MainWindowTest, PunktierungShowsAndHidesPKeepingTexts) {
  Click(Form1->CheckBox2);
  TypeOver(Form1->Edit9, "110");
  std::vector<QWidget*> group = {Form1->Edit9, Form1->Edit10, Form1->Edit11, Form1->Button4,
                                 Form1->LabelP};
  group.insert(group.end(), std::begin(Form1->PBrackets), std::end(Form1->PBrackets));
  for (QWidget* member : group) {
    EXPECT_TRUE(member->isVisible());
  }
  Click(Form1->CheckBox2);
  for (QWidget* member : group) {
    EXPECT_FALSE(member->isVisible());
  }
  Click(Form1->CheckBox2);
  EXPECT_TRUE(Form1->Edit9->isVisible());
  EXPECT_EQ(Form1->Edit9->text(), QStringLiteral("110"));
  EXPECT_EQ(Form1->Edit10->text(), QStringLiteral("1"));
}

TEST_F(MainWindowTest, HiddenFieldsKeepCoupling) {
  // "Fehler einbauen" unchecked: Edit2 and Edit8 are hidden yet follow Edit1.
  QTest::keyClicks(Form1->Edit3, "1");
  Click(Form1->Button7);
  const std::string code = EncodeSequence("1", "100111", "101011", "111101");
  EXPECT_EQ(Form1->Edit2->Text(), code);
  EXPECT_EQ(Form1->Edit8->Text(), Zeros(code.size()));
}

TEST_F(MainWindowTest, TextButtonsConvertBothWays) {
  QTest::keyClicks(Form1->Edit3, "0100001011");
  Click(Form1->Button6);
  EXPECT_EQ(Form1->Edit4->Text(), "HK");
  Form1->Edit4->setText(QStringLiteral("Ä"));  // 0xC4: not a letter of the code
  Click(Form1->Button8);
  EXPECT_EQ(Form1->Edit3->Text(), TextToBits("\xC4"));
}

}  // namespace
}  // namespace viterbi
