/*
 * Checks how a refused operation reports itself: a Refusal holds a reason and its data,
 * RefusalMessage words it, and Checked carries it in place of a result. The first test starts from
 * refusals built directly. The next two cover the search for the character that a refusal names.
 * The last runs the building of codes, encoding, decoding and tracing to see which reason comes
 * out of each.
 */
#include "engine/refusal.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/code.h"
#include "engine/decoder_limits.h"
#include "engine/decoding.h"
#include "engine/decoding_trace.h"
#include "engine/encoding.h"
#include "engine/engine_messages.h"

namespace viterbi {
namespace {

const MatrixRows kDefaultG{"100111", "101011", "111101"};

// Every reason worded from its data.
TEST(RefusalMessage, WordsEachReasonFromItsData) {
  // Each case sets the fields its wording uses; the others keep their defaults. The limit 65456 is
  // not part of its refusal, so the message has to derive it from K = 16. The single byte 0xE4 is
  // the Latin-1 code of the letter expected in the text.
  const struct {
    Refusal refusal;
    std::string message;
  } cases[] = {
      {{.reason = RefusalReason::kUnequalRows}, messages::kUnequalRows},
      {{.reason = RefusalReason::kConstraintLength}, messages::kConstraintLength},
      {{.reason = RefusalReason::kPuncturingShape}, messages::kPuncturingShape},
      {{.reason = RefusalReason::kInformationCharacters}, messages::kInformationCharacters},
      {{.reason = RefusalReason::kPuncturingWithoutOne}, messages::kPuncturingWithoutOne},
      {{.reason = RefusalReason::kNonBinaryCharacter, .character = {'P', 3, 2, '-'}},
       "Bitte Matrix P überprüfen: Zeile 3 enthält an Stelle 2 das Zeichen '-'; erlaubt sind nur "
       "0 und 1."},
      {{.reason = RefusalReason::kNonBinaryCharacter, .character = {'G', 1, 7, '\xE4'}},
       "Bitte Matrix G überprüfen: Zeile 1 enthält an Stelle 7 das Zeichen 'ä'; erlaubt sind nur "
       "0 und 1."},
      {{.reason = RefusalReason::kDecoderTooLong, .constraint_length = 16, .steps = 333333},
       "Die Empfangsfolge ist zu lang zum Dekodieren: mit K = 16 sind höchstens 65456 "
       "Trellisschritte möglich, sie braucht 333333."},
      {{.reason = RefusalReason::kTraceTooLarge, .constraint_length = 16, .steps = 1025},
       TraceTooLargeMessage(16, 1025)},
      {{.reason = RefusalReason::kOther, .text = "eigener Text"}, "eigener Text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(RefusalMessage(c.refusal), c.message);
    // The value type plays no part in a refusal, so int will do. The refusal must come back
    // unchanged from why() and as text from refusal().
    const Checked<int> refused = Checked<int>::Refused(c.refusal);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.why(), c.refusal);
    EXPECT_EQ(refused.refusal(), c.message);
  }
}

TEST(FirstNonBinary, FindsTheFirstCharacterOtherThanZeroAndOne) {
  EXPECT_EQ(FirstNonBinary(""), std::nullopt);
  EXPECT_EQ(FirstNonBinary("0110"), std::nullopt);
  // The index counts from 0, and the search stops at the '2' without going on to the 'x' at index
  // 5.
  EXPECT_EQ(FirstNonBinary("01201x"), 2u);
  // The literal is split because "\01" would be read as one octal escape. The length 3 keeps the
  // string from ending at the zero byte.
  EXPECT_EQ(FirstNonBinary(std::string("1\0" "1", 3)), 1u);
}

// G before P, row by row; an unused P is not read.
TEST(FirstNonBinaryCharacter, NamesMatrixRowPositionAndCharacter) {
  // Rows and positions count from 1 here, unlike the index of FirstNonBinary: the 'x' in "1x1" is
  // row 2, position 2, and it is found before the 'y' of row 3.
  const struct {
    CodeRows rows;
    std::optional<NonBinaryCharacter> found;
  } cases[] = {
      {{kDefaultG}, std::nullopt},
      {{kDefaultG, MatrixRows{"11", "10", "01"}}, std::nullopt},
      {{MatrixRows{"11", "1x1", "1y"}}, NonBinaryCharacter{'G', 2, 2, 'x'}},
      {{MatrixRows{"11", "11", "1 "}, MatrixRows{"2", "1", "1"}},
       NonBinaryCharacter{'G', 3, 2, ' '}},
      {{kDefaultG, MatrixRows{"11", "10", "0-"}}, NonBinaryCharacter{'P', 3, 2, '-'}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstNonBinaryCharacter(c.rows), c.found);
  }
}

// The reason tells why without reading the message.
TEST(Checked, CarriesTheReasonOfEachCheck) {
  EXPECT_EQ(MakeCode(MatrixRows{"11", "101", "111"}).why().reason, RefusalReason::kUnequalRows);
  EXPECT_EQ(MakeCode(MatrixRows{"1", "1", "1"}).why().reason, RefusalReason::kConstraintLength);
  EXPECT_EQ(MakeCode(kDefaultG, MatrixRows{"11", "1", "11"}).why().reason,
            RefusalReason::kPuncturingShape);
  EXPECT_EQ(MakeBinaryCode(CodeRows{MatrixRows{"12", "11", "11"}}).why().character,
            (NonBinaryCharacter{'G', 1, 2, '2'}));
  const Code code = *MakeCode(kDefaultG);
  EXPECT_EQ(Encode("0120", code).why().reason, RefusalReason::kInformationCharacters);

  // A P without a "1" is accepted when the code is built and refused only by Decode, as no
  // received character would have a place. CheckDecoding with length 0 does not report it.
  const Code silent = *MakeCode(kDefaultG, MatrixRows{"00", "00", "00"});
  EXPECT_EQ(Decode("101", silent).why().reason, RefusalReason::kPuncturingWithoutOne);
  EXPECT_EQ(silent.CheckDecoding(0), std::nullopt);

  const Code k16 = *MakeCode(MatrixRows{std::string(16, '1'), std::string(16, '1'),
                                        std::string(16, '1')});
  // The first count beyond the limit: 65456 + 1 = 65457. CheckDecoding takes received characters,
  // three to a step without puncturing, so 196371 are refused and 196368, one step less, pass.
  const std::uint64_t steps = MaxDecoderSteps(16) + 1;
  const std::optional<Refusal> too_long = k16.CheckDecoding(3 * steps);
  // Stops the test here if nothing was refused, since the lines below read through the optional.
  ASSERT_TRUE(too_long);
  EXPECT_EQ(too_long->reason, RefusalReason::kDecoderTooLong);
  EXPECT_EQ(too_long->constraint_length, 16u);
  EXPECT_EQ(too_long->steps, steps);
  EXPECT_EQ(k16.DecodingRefusal(3 * steps), DecoderTooLongMessage(16, steps));
  EXPECT_EQ(k16.CheckDecoding(3 * (steps - 1)), std::nullopt);

  // 1025 steps are far below the 65456 that decoding allows for K = 16, so this refusal comes from
  // the separate, smaller limit on the trace.
  const Checked<TracedDecoding> traced = DecodeWithTrace(BitString(3 * 1025, '0'), k16);
  EXPECT_EQ(traced.why().reason, RefusalReason::kTraceTooLarge);
  EXPECT_EQ(traced.why().steps, 1025u);
}

}  // namespace
}  // namespace viterbi
