/*
 * Checks how a code is made from the rows of G and an optional P, and what can then be asked of
 * it. Making a code yields either the code or a refusal that carries the engine's message; nothing
 * is shown until the refusal is reported, which the message recorder verifies. The values a code
 * holds are compared with worked numbers and with the older style of functions that take the rows
 * as strings. The last test covers the stricter way in, which refuses characters other than 0 and
 * 1 before any rule on lengths.
 */
#include "engine/code.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/decoder_limits.h"
#include "engine/engine_messages.h"
#include "engine/puncturing.h"
#include "engine/trellis_table.h"
#include "tests/support/message_recorder.h"
#include "support/rows_coding.h"

namespace viterbi {
namespace {

using testing::MessageRecorder;

// Six columns, hence memory 5 and 2^5 = 32 states.
const MatrixRows kDefaultG{"100111", "101011", "111101"};

struct RefusalCase {
  const char* name;
  MatrixRows generator;
  std::optional<MatrixRows> puncturing;
  const char* message;
};

class MakeCodeRefusal : public ::testing::TestWithParam<RefusalCase> {};

// The refusal carries the engine's message, in the engine's order, and shows nothing.
TEST_P(MakeCodeRefusal, CarriesTheMessageWithoutShowingIt) {
  const RefusalCase& c = GetParam();
  MessageRecorder recorder;
  const Checked<Code> made = MakeCode(c.generator, c.puncturing);
  EXPECT_FALSE(made.ok());
  EXPECT_EQ(made.refusal(), c.message);
  EXPECT_TRUE(recorder.messages().empty());
  // Reporting is the step that shows the message; it returns false for a refusal.
  EXPECT_FALSE(ReportRefusal(made));
  // Comparing the whole list also rules out a second message.
  EXPECT_EQ(recorder.messages(), std::vector<std::string>{c.message});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MakeCodeRefusal,
    ::testing::Values(
        RefusalCase{"UnequalRows", {"11", "101", "011"}, std::nullopt, messages::kUnequalRows},
        RefusalCase{"OneColumn", {"1", "1", "1"}, std::nullopt, messages::kConstraintLength},
        RefusalCase{"EmptyRows", {"", "", ""}, std::nullopt, messages::kConstraintLength},
        RefusalCase{"SeventeenColumns",
                    {std::string(17, '1'), std::string(17, '0'), std::string(17, '1')},
                    std::nullopt,
                    messages::kConstraintLength},
        // G is checked before P.
        RefusalCase{
            "BadGAndBadP", {"11", "1", "1"}, MatrixRows{"", "", ""}, messages::kUnequalRows},
        RefusalCase{"EmptyP", kDefaultG, MatrixRows{"", "1", "1"}, messages::kPuncturingShape},
        RefusalCase{"ShortRow3", kDefaultG, MatrixRows{"11", "11", "1"},
                    messages::kPuncturingShape}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MakeCode, HoldsWhatTheConsumersDerive) {
  MessageRecorder recorder;
  const Checked<Code> made = MakeCode(kDefaultG, MatrixRows{"11", "10", "01x"});
  ASSERT_TRUE(made.ok());
  const Code& code = *made;
  EXPECT_EQ(code.ConstraintLength(), 6u);
  EXPECT_EQ(code.Memory(), 5u);
  EXPECT_EQ(code.States(), 32u);
  // The period is the length of row 1; a later row may be longer, as here, but not shorter.
  EXPECT_EQ(code.Period(), 2u);
  EXPECT_EQ(code.SentPerPeriod(), 4u);
  // Two input bits per period against four sent, reduced from 2/4.
  EXPECT_EQ(code.Rate(), (CodeRate{1, 2}));
  // Column 0 sends rows 1 and 2, column 1 rows 1 and 3; the "x" beyond the
  // period is never read.
  EXPECT_EQ(code.SentPattern(), (std::vector<std::uint8_t>{1, 1, 0, 1, 0, 1}));
  TrellisTable table;
  BuildTrellisTable(table, kDefaultG.row1, kDefaultG.row2, kDefaultG.row3);
  EXPECT_EQ(code.Table(), table);
  // The rows are kept as given, including the part that is not read.
  EXPECT_EQ(code.Puncturing()->row3, "01x");
  EXPECT_TRUE(recorder.messages().empty());

  // A copy shares the tables.
  const Code copy = code;
  // Equal addresses show that the table is shared and not merely equal.
  EXPECT_EQ(&copy.Table(), &code.Table());
  EXPECT_EQ(copy, code);
}

TEST(MakeCode, KeepsOtherCharactersOfG) {
  const Checked<Code> made = MakeCode(MatrixRows{"1a1", "101", "011"});
  ASSERT_TRUE(made.ok());
  TrellisTable table;
  BuildTrellisTable(table, "1a1", "101", "011");
  EXPECT_EQ(made->Table(), table);
  // Without P each input bit sends one bit per row, so the rate is 1/3 and the period 1.
  EXPECT_EQ(made->Rate(), (CodeRate{1, 3}));
  EXPECT_EQ(made->Period(), 1u);
}

TEST(MakeCode, RateOfAPuncturingThatSendsNothing) {
  // Only '1' sends a bit; 'a', '2' and the space count like '0'. With no bit sent the rate is
  // given as 0/1, which avoids a zero denominator.
  const Checked<Code> made = MakeCode(kDefaultG, MatrixRows{"00", "0a", "2 "});
  ASSERT_TRUE(made.ok());
  EXPECT_FALSE(made->SendsAnyBit());
  EXPECT_EQ(made->Rate(), (CodeRate{0, 1}));
}

// Decoder steps and refusals of a decoding agree with the string functions.
TEST(MakeCode, DecodingQuestionsAgreeWithTheStringFunctions) {
  // The third P has a row longer than its period of 3, and the last sends only from row 3.
  const std::vector<MatrixRows> punctures = {
      {"11", "10", "01"}, {"1", "0", "0"}, {"101", "0111", "110"}, {"0", "0", "1"}};
  for (const MatrixRows& p : punctures) {
    const Code code = *MakeCode(kDefaultG, p);
    // Consecutive lengths also cover sequences that end in the middle of a period.
    for (std::uint64_t length = 0; length < 40; ++length) {
      EXPECT_EQ(code.DecoderSteps(length), DecoderSteps(length, p.row1, p.row2, p.row3))
          << p.row1 << " " << length;
      const BitString received(length, '1');
      // Dividing by 3 and multiplying again drops an incomplete last group, which makes no decoder
      // step.
      EXPECT_EQ(code.DecoderSteps(length) * 3,
                Depuncture(received, p.row1, p.row2, p.row3).size() / 3 * 3);
    }
  }
  const Code plain = *MakeCode(kDefaultG);
  // Ten bits are three groups of three; the one left over adds no step.
  EXPECT_EQ(plain.DecoderSteps(10), 3u);
  EXPECT_EQ(plain.DecodingRefusal(10), "");
}

TEST(MakeCode, DecodingRefusalsInTheDecodersOrder) {
  const Code silent = *MakeCode(kDefaultG, MatrixRows{"0", "0", "0"});
  // An empty sequence needs no bit sent, so it is not refused; a single received bit already is.
  EXPECT_EQ(silent.DecodingRefusal(0), "");
  EXPECT_EQ(silent.DecodingRefusal(1), messages::kPuncturingWithoutOne);

  const Code k16 =
      *MakeCode(MatrixRows{std::string(16, '1'), std::string(16, '1'), std::string(16, '1')});
  // The limit itself is still allowed. Each step takes three received bits without P, so 3 * (most
  // + 1) is the shortest length refused.
  const std::uint64_t most = MaxDecoderSteps(16);
  EXPECT_EQ(k16.DecodingRefusal(3 * most), "");
  EXPECT_EQ(k16.DecodingRefusal(3 * (most + 1)), DecoderTooLongMessage(16, most + 1));
}

// Binary input: the first character that is not 0 or 1, in G then P, row by
// row, before any length rule; a P that is not used is not looked at.
TEST(MakeBinaryCode, RefusesOtherCharactersFirst) {
  const MatrixRows g = kDefaultG;
  // Positions in the messages count from 1. Row "1002" is also longer than its neighbours, yet the
  // '2' at position 4 is what gets reported. The single byte E4 has to appear in the message as a
  // readable letter.
  const struct {
    CodeRows rows;
    std::string refusal;  // empty: made like MakeCode
    bool by_characters;   // refused for a character other than 0 and 1
  } cases[] = {
      {{g}, "", false},
      {{g, MatrixRows{"11", "10", "01"}}, "", false},
      {{MatrixRows{"1002", "101", "111"}},
       "Bitte Matrix G überprüfen: Zeile 1 enthält an Stelle 4 das Zeichen '2'; erlaubt sind nur "
       "0 und 1.",
       true},
      {{MatrixRows{"111", "101", std::string("01\xE4")}},
       "Bitte Matrix G überprüfen: Zeile 3 enthält an Stelle 3 das Zeichen 'ä'; erlaubt sind nur "
       "0 und 1.",
       true},
      {{g, MatrixRows{"11", "10", "0-"}},
       "Bitte Matrix P überprüfen: Zeile 3 enthält an Stelle 2 das Zeichen '-'; erlaubt sind nur "
       "0 und 1.",
       true},
      {{MatrixRows{"11", "101", "111"}}, messages::kUnequalRows, false},
      {{g, MatrixRows{"11", "1", "01"}}, messages::kPuncturingShape, false},
  };
  // Lives across all cases, so the check after the loop covers each of them.
  MessageRecorder recorder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows.generator.row1 + " " + c.rows.generator.row3);
    EXPECT_EQ(FirstNonBinaryCharacter(c.rows).has_value(), c.by_characters);
    const Checked<Code> made = MakeBinaryCode(c.rows);
    EXPECT_EQ(made.refusal(), c.refusal);
    // why() is asked only after a refusal; the && keeps it from being called on a code that was
    // made.
    EXPECT_EQ(!made && made.why().reason == RefusalReason::kNonBinaryCharacter, c.by_characters);
    if (made) {
      // For rows of 0 and 1 the stricter check must not change the resulting code.
      EXPECT_EQ(*made, *MakeCode(c.rows));
    }
  }
  EXPECT_TRUE(recorder.messages().empty());
}

}  // namespace
}  // namespace viterbi
