// Huge inputs in the windows: a received sequence of 10^6 characters, a source
// text of 10^5 characters, G rows of 16 characters and a puncturing period of
// 1000 either work or are refused with one message, never a crash or a run
// without end.

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/decoder_limits.h"
#include "engine/text_code.h"
#include "ui/platform/edit.h"
#include "ui/platform/label.h"
#include "ui/platform/memo.h"
#include "windows_fixture.h"

namespace viterbi {
namespace {

using platform::MessageBoxRequest;
using testing::Click;

const QString kLongRow = QStringLiteral("1111111111111111");  // K = 16
const QString kLongRow2 = QStringLiteral("1000000000000001");
const QString kLongRow3 = QStringLiteral("1100000000000001");

MessageBoxRequest EngineBox(const std::string& text) {
  return {QString::fromStdString(text), QStringLiteral("VITERBI"), platform::kMbOk};
}

QString RandomBits(int length, std::mt19937& rng) {
  QString bits(length, u'0');
  for (QChar& c : bits) {
    c = rng() % 2 ? u'1' : u'0';
  }
  return bits;
}

// A pasted text: one change of the field.
void Paste(platform::Edit* edit, const QString& text) {
  edit->selectAll();
  edit->insert(text);
}

using HugeInputTest = testing::WindowsTest;

TEST_F(HugeInputTest, MillionCharacterReceivedSequenceDecodes) {
  std::mt19937 rng(0);
  Click(Form1->CheckBox1);  // "Fehler einbauen": the coupling follows every change
  Paste(Form1->Edit1, RandomBits(1'000'000, rng));
  EXPECT_EQ(Form1->Edit2->text(), Form1->Edit1->text());
  EXPECT_EQ(Form1->Edit8->text(), QString(1'000'000, u'0'));

  Click(Form1->Button5);
  EXPECT_TRUE(boxes_.requests().empty());
  EXPECT_EQ(Form1->Edit3->text().size(), 333'333 - 5);
  EXPECT_EQ(Form1->Edit4->text().size(), (333'333 - 5) / 5);
}

TEST_F(HugeInputTest, HundredThousandCharacterTextMakesTheRoundTrip) {
  std::mt19937 rng(0);
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ@\\]^_ ";
  std::string text(100'000, ' ');
  for (char& c : text) {
    c = alphabet[rng() % alphabet.size()];
  }
  Paste(Form1->Edit4, QString::fromLatin1(text));
  Click(Form1->Button8);  // "Quelltext -> Informationsfolge"
  EXPECT_EQ(Form1->Edit3->text().size(), 500'000);
  Click(Form1->Button7);  // "Kodieren"
  EXPECT_EQ(Form1->Edit1->text().size(), 3 * (500'000 + 5));
  Form1->Edit3->clear();
  Form1->Edit4->clear();
  Click(Form1->Button5);  // "VITERBI anwenden"
  EXPECT_TRUE(boxes_.requests().empty());
  EXPECT_EQ(Form1->Edit4->text(), QString::fromLatin1(text));
  EXPECT_EQ(Form1->Label8->text(), TForm1::kDistancePrefix + QStringLiteral("0"));
}

TEST_F(HugeInputTest, SixteenColumnsOverAMillionCharactersAreRefused) {
  Paste(Form1->Edit1, QString(1'000'000, u'1'));
  Form1->Edit3->SetText("101");
  Form1->Edit4->SetText("X");
  Paste(Form1->Edit5, kLongRow);
  Paste(Form1->Edit6, kLongRow2);
  Paste(Form1->Edit7, kLongRow3);
  Click(Form1->Button5);
  EXPECT_EQ(boxes_.requests(),
            std::vector<MessageBoxRequest>{EngineBox(DecoderTooLongMessage(16, 333'333))});
  EXPECT_EQ(Form1->Edit3->text(), QString());
  EXPECT_EQ(Form1->Edit4->text(), QString());
  EXPECT_EQ(Form1->Label8->text(), TForm1::kDistancePrefix + QStringLiteral("0"));

  // A short sequence with the same G decodes.
  boxes_.clear();
  Form1->Edit3->SetText("1011");
  Click(Form1->Button7);
  Form1->Edit3->clear();
  Click(Form1->Button5);
  EXPECT_TRUE(boxes_.requests().empty());
  EXPECT_EQ(Form1->Edit3->text(), QStringLiteral("1011"));
}

TEST_F(HugeInputTest, PeriodOf1000EncodesAndDecodesOrIsRefused) {
  Click(Form1->CheckBox2);  // "Punktierung"
  // Row 1 sends everything, row 2 nothing, row 3 every other bit.
  QString alternating;
  for (int c = 0; c < 500; ++c) {
    alternating += QStringLiteral("10");
  }
  Paste(Form1->Edit9, QString(1000, u'1'));
  Paste(Form1->Edit10, QString(1000, u'0'));
  Paste(Form1->Edit11, alternating);
  Form1->Edit4->SetText("PUNKTIERUNG MIT PERIODE TAUSEND");
  Click(Form1->Button8);
  Click(Form1->Button7);
  Form1->Edit4->clear();
  Click(Form1->Button5);
  EXPECT_TRUE(boxes_.requests().empty());
  EXPECT_EQ(Form1->Edit4->text(), QStringLiteral("PUNKTIERUNG MIT PERIODE TAUSEND"));

  // One sent bit in the whole period: 10^6 received characters would make 10^9
  // trellis steps.
  Paste(Form1->Edit9, QStringLiteral("1") + QString(999, u'0'));
  Paste(Form1->Edit11, QString(1000, u'0'));
  Paste(Form1->Edit1, QString(1'000'000, u'1'));
  Click(Form1->Button5);
  EXPECT_EQ(boxes_.requests(),
            std::vector<MessageBoxRequest>{EngineBox(DecoderTooLongMessage(6, 1'000'000'000))});
  EXPECT_EQ(Form1->Edit3->text(), QString());
}

// The trial refuses a code sequence beyond the decoder's bound once, not in
// every trial.
TEST_F(HugeInputTest, TrialWithSixteenColumnsAndALongWordIsRefusedOnce) {
  Paste(Form1->Edit5, kLongRow);
  Paste(Form1->Edit6, kLongRow2);
  Paste(Form1->Edit7, kLongRow3);
  Click(Form1->CheckBox1);
  Click(Form1->Button3);
  ASSERT_TRUE(Form2->isVisible());
  Paste(Form2->Edit5, QString(20'000, u'A'));
  Click(Form2->Button2);
  EXPECT_EQ(boxes_.requests(),
            std::vector<MessageBoxRequest>{EngineBox(DecoderTooLongMessage(16, 100'015))});
  EXPECT_TRUE(Form2->Memo1->Lines().isEmpty());
}

}  // namespace
}  // namespace viterbi
