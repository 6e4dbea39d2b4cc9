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

using testing::Main;
using testing::PeriodicErrors;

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
  Click(Main()->inject_errors_);  // "Fehler einbauen": the coupling follows every change
  Paste(Main()->code_sequence_, RandomBits(1'000'000, rng));
  EXPECT_EQ(Main()->received_sequence_->text(), Main()->code_sequence_->text());
  EXPECT_EQ(Main()->error_pattern_->text(), QString(1'000'000, u'0'));

  Click(Main()->decode_button_);
  EXPECT_TRUE(boxes_.requests().empty());
  EXPECT_EQ(Main()->information_->text().size(), 333'333 - 5);
  EXPECT_EQ(Main()->source_text_->text().size(), (333'333 - 5) / 5);
}

TEST_F(HugeInputTest, HundredThousandCharacterTextMakesTheRoundTrip) {
  std::mt19937 rng(0);
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ@\\]^_ ";
  std::string text(100'000, ' ');
  for (char& c : text) {
    c = alphabet[rng() % alphabet.size()];
  }
  Paste(Main()->source_text_, QString::fromLatin1(text));
  Click(Main()->text_to_bits_button_);  // "Quelltext -> Informationsfolge"
  EXPECT_EQ(Main()->information_->text().size(), 500'000);
  Click(Main()->encode_button_);  // "Kodieren"
  EXPECT_EQ(Main()->code_sequence_->text().size(), 3 * (500'000 + 5));
  Main()->information_->clear();
  Main()->source_text_->clear();
  Click(Main()->decode_button_);  // "VITERBI anwenden"
  EXPECT_TRUE(boxes_.requests().empty());
  EXPECT_EQ(Main()->source_text_->text(), QString::fromLatin1(text));
  EXPECT_EQ(Main()->distance_label_->text(), MainWindow::kDistancePrefix + QStringLiteral("0"));
}

TEST_F(HugeInputTest, SixteenColumnsOverAMillionCharactersAreRefused) {
  Paste(Main()->code_sequence_, QString(1'000'000, u'1'));
  Main()->information_->SetText("101");
  Main()->source_text_->SetText("X");
  Paste(Main()->generator_rows_[0], kLongRow);
  Paste(Main()->generator_rows_[1], kLongRow2);
  Paste(Main()->generator_rows_[2], kLongRow3);
  Click(Main()->decode_button_);
  EXPECT_EQ(boxes_.requests(),
            std::vector<MessageBoxRequest>{EngineBox(DecoderTooLongMessage(16, 333'333))});
  EXPECT_EQ(Main()->information_->text(), QString());
  EXPECT_EQ(Main()->source_text_->text(), QString());
  EXPECT_EQ(Main()->distance_label_->text(), MainWindow::kDistancePrefix + QStringLiteral("0"));

  // A short sequence with the same G decodes.
  boxes_.clear();
  Main()->information_->SetText("1011");
  Click(Main()->encode_button_);
  Main()->information_->clear();
  Click(Main()->decode_button_);
  EXPECT_TRUE(boxes_.requests().empty());
  EXPECT_EQ(Main()->information_->text(), QStringLiteral("1011"));
}

TEST_F(HugeInputTest, PeriodOf1000EncodesAndDecodesOrIsRefused) {
  Click(Main()->puncturing_);  // "Punktierung"
  // Row 1 sends everything, row 2 nothing, row 3 every other bit.
  QString alternating;
  for (int c = 0; c < 500; ++c) {
    alternating += QStringLiteral("10");
  }
  Paste(Main()->puncturing_rows_[0], QString(1000, u'1'));
  Paste(Main()->puncturing_rows_[1], QString(1000, u'0'));
  Paste(Main()->puncturing_rows_[2], alternating);
  Main()->source_text_->SetText("PUNKTIERUNG MIT PERIODE TAUSEND");
  Click(Main()->text_to_bits_button_);
  Click(Main()->encode_button_);
  Main()->source_text_->clear();
  Click(Main()->decode_button_);
  EXPECT_TRUE(boxes_.requests().empty());
  EXPECT_EQ(Main()->source_text_->text(), QStringLiteral("PUNKTIERUNG MIT PERIODE TAUSEND"));

  // One sent bit in the whole period: 10^6 received characters would make 10^9
  // trellis steps.
  Paste(Main()->puncturing_rows_[0], QStringLiteral("1") + QString(999, u'0'));
  Paste(Main()->puncturing_rows_[2], QString(1000, u'0'));
  Paste(Main()->code_sequence_, QString(1'000'000, u'1'));
  Click(Main()->decode_button_);
  EXPECT_EQ(boxes_.requests(),
            std::vector<MessageBoxRequest>{EngineBox(DecoderTooLongMessage(6, 1'000'000'000))});
  EXPECT_EQ(Main()->information_->text(), QString());
}

// The trial refuses a code sequence beyond the decoder's bound once, not in
// every trial.
TEST_F(HugeInputTest, TrialWithSixteenColumnsAndALongWordIsRefusedOnce) {
  Paste(Main()->generator_rows_[0], kLongRow);
  Paste(Main()->generator_rows_[1], kLongRow2);
  Paste(Main()->generator_rows_[2], kLongRow3);
  Click(Main()->inject_errors_);
  Click(Main()->periodic_errors_button_);
  ASSERT_TRUE(PeriodicErrors()->isVisible());
  Paste(PeriodicErrors()->source_word_, QString(20'000, u'A'));
  Click(PeriodicErrors()->go_button_);
  EXPECT_EQ(boxes_.requests(),
            std::vector<MessageBoxRequest>{EngineBox(DecoderTooLongMessage(16, 100'015))});
  // Refused before anything was cleared: the memo is as it was.
  EXPECT_EQ(PeriodicErrors()->results_->Lines(), QStringList{QStringLiteral("Ergebnis:")});
}

}  // namespace
}  // namespace viterbi
