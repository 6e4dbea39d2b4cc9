/*
 * Checks Distance, Encode and Decode, and the refusals of a code given as rows. Distance keeps a
 * raw metric together with its unit, so half bit errors print without rounding. The dispatch suite
 * runs the named plain or punctured function first and expects Encode and Decode to give the same
 * bits and distance. Refusals are checked once for MakeCode and once for Decode, because the
 * decoder has a check of its own. The last test forces each supported add-compare-select loop
 * through a workspace and compares it with the default choice.
 */
#include "engine/decoding.h"
#include "engine/encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/string_functions.h"
#include "engine/decoder_limits.h"
#include "engine/engine_messages.h"
#include "engine/puncturing.h"
#include "support/generator_matrices.h"
#include "support/message_recorder.h"
#include "support/rows_coding.h"

namespace viterbi {
namespace {

using testing::kDefaultG;
using testing::MessageRecorder;

// --- Distance: exact, in bit errors ---

struct DistanceCase {
  PathMetric value;
  bool half_units;
  char separator;
  const char* text;
  // The same distance in half units: 14 for 7 whole errors, 7 for a value already in halves.
  PathMetric half_bit_errors;
};

std::ostream& operator<<(std::ostream& os, const DistanceCase& c) {
  return os << c.value << (c.half_units ? " half" : " whole") << " '" << c.separator << "'";
}

class DistanceTextTest : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(DistanceTextTest, ShowsBitErrorsExactly) {
  const DistanceCase& c = GetParam();
  const Distance distance(c.value, c.half_units);
  EXPECT_EQ(distance.Text(c.separator), c.text);
  EXPECT_EQ(distance.HalfBitErrors(), c.half_bit_errors);
  EXPECT_EQ(distance.Value(), c.value);
}

// An even count of halves prints without a fraction, 8 as 4, and an odd one ends in 5 after the
// separator. The last value, 2^60 + 1, needs 61 bits; a double has 53 and would lose the final
// half.
INSTANTIATE_TEST_SUITE_P(
    Cases, DistanceTextTest,
    ::testing::Values(DistanceCase{0, false, ',', "0", 0}, DistanceCase{0, true, ',', "0", 0},
                      DistanceCase{7, false, ',', "7", 14}, DistanceCase{7, true, ',', "3,5", 7},
                      DistanceCase{7, true, '.', "3.5", 7}, DistanceCase{8, true, '.', "4", 8},
                      DistanceCase{1, true, ',', "0,5", 1},
                      // beyond what a double holds exactly
                      DistanceCase{(PathMetric{1} << 60) + 1, true, ',', "576460752303423488,5",
                                   (PathMetric{1} << 60) + 1}));

// --- Encode and Decode: the named entry points, chosen by the code ---

struct CodeCase {
  const char* name;
  CodeRows code;
};

// GoogleTest prints the parameter with this when a case fails; without it the raw bytes would
// appear.
std::ostream& operator<<(std::ostream& os, const CodeCase& c) {
  return os << c.name;
}

const std::vector<CodeCase> kCodes = {
    {"default", {kDefaultG}},
    {"small", {testing::kSmallG}},
    {"punctured", {kDefaultG, MatrixRows{"11", "10", "01"}}},
    {"punctured_period_one", {kDefaultG, MatrixRows{"1", "1", "0"}}},
};

class CodeDispatchTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodeDispatchTest, EncodeAndDecodeEqualTheNamedFunctions) {
  const CodeRows& code = GetParam().code;
  const MatrixRows& g = code.generator;
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    const BitString information = testing::RandomBits(rng() % 40, rng);
    BitString sent;
    BitString received;
    PathMetric distance = 0;
    BitString decoded;
    // The named function is picked by hand here, from the same condition that Encode and Decode
    // have to follow.
    if (code.puncturing) {
      const MatrixRows& p = *code.puncturing;
      sent = PuncturedEncode(information, g.row1, g.row2, g.row3, p.row1, p.row2, p.row3);
      received = sent;
      // Keeps the modulo from dividing by a zero length. The characters 0 and 1 differ only in
      // their lowest bit, so XOR with 1 turns one into the other.
      if (!received.empty()) {
        received[rng() % received.size()] ^= 1;
      }
      decoded = PuncturedViterbiDecode(received, g.row1, g.row2, g.row3, distance, p.row1, p.row2,
                                       p.row3);
      EXPECT_EQ(DecoderSteps(received.size(), code),
                DecoderSteps(received.size(), p.row1, p.row2, p.row3));
    } else {
      sent = EncodeSequence(information, g.row1, g.row2, g.row3);
      received = sent;
      if (!received.empty()) {
        received[rng() % received.size()] ^= 1;
      }
      decoded = ViterbiDecode(received, g.row1, g.row2, g.row3, distance);
      EXPECT_EQ(DecoderSteps(received.size(), code), DecoderSteps(received.size()));
    }
    EXPECT_EQ(Encode(information, code), sent);
    const Decoding decoding = Decode(received, code);
    EXPECT_EQ(decoding.information, decoded);
    // The named decoders return a bare metric; whether it counts whole or half errors follows from
    // the code.
    EXPECT_EQ(decoding.distance, Distance(distance, code.Punctured()));
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, CodeDispatchTest, ::testing::ValuesIn(kCodes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Decode, PuncturedDistanceCountsHalfUnits) {
  // Each of the 10 erased positions costs one half unit, a flipped bit two.
  const CodeRows code{kDefaultG, MatrixRows{"11", "10", "01"}};
  BitString received = Encode("10110", code);
  ASSERT_EQ(received, "11011001100101011100");
  // 5 bits and 5 tail bits make 10 steps of 3 positions; 20 were sent, so 10 are erased.
  EXPECT_EQ(Decode(received, code).distance.Value(), 10u);
  received[0] = '0';
  const Decoding decoding = Decode(received, code);
  EXPECT_EQ(decoding.information, "10110");
  EXPECT_EQ(decoding.distance.Value(), 12u);
  EXPECT_EQ(decoding.distance.Text(','), "6");
  // The first character is still flipped, so the sum is 10 + 2 + 1 = 13 half units.
  received[1] = '2';  // now an erasure instead of a sent bit: one half unit
  EXPECT_EQ(Decode(received, code).distance.Text('.'), "6.5");
}

// --- Refusals: the engine's messages, once, in its order ---

struct RefusalCase {
  const char* name;
  CodeRows code;
  BitString sequence;
  // Expected from MakeCode alone; Decode can refuse later for a reason of its own, as with a P
  // without a one.
  std::vector<std::string> check_messages;
  std::vector<std::string> decode_messages;
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& c) {
  return os << c.name;
}

class CodeRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CodeRefusalTest, ReportsOnceAsTheEngine) {
  const RefusalCase& c = GetParam();
  {
    // The scope ends this recorder before the next one starts, so the messages of the two calls
    // stay apart.
    MessageRecorder recorder;
    // ReportRefusal returns true for an accepted code and otherwise shows the refusal.
    EXPECT_EQ(ReportRefusal(MakeCode(c.code)), c.check_messages.empty());
    EXPECT_EQ(recorder.messages(), c.check_messages);
  }
  MessageRecorder recorder;
  const Decoding decoding = Decode(c.sequence, c.code);
  EXPECT_EQ(recorder.messages(), c.decode_messages);
  // A refused decoding still carries the unit of its code: distance 0, in halves when punctured.
  // For accepted cases only the silence is checked here.
  if (!c.decode_messages.empty()) {
    EXPECT_TRUE(decoding.information.empty());
    EXPECT_EQ(decoding.distance, Distance(0, c.code.Punctured()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodeRefusalTest,
    ::testing::Values(RefusalCase{"valid", {kDefaultG}, "111", {}, {}},
                      RefusalCase{"unequal_g",
                                  {MatrixRows{"100111", "10101", "111101"}},
                                  "111",
                                  {messages::kUnequalRows},
                                  {messages::kUnequalRows}},
                      // G is checked before P
                      RefusalCase{"unequal_g_and_bad_p",
                                  {MatrixRows{"100111", "10101", "111101"}, MatrixRows{"", "", ""}},
                                  "111",
                                  {messages::kUnequalRows},
                                  {messages::kUnequalRows}},
                      RefusalCase{"empty_p",
                                  {kDefaultG, MatrixRows{"", "1", "1"}},
                                  "111",
                                  {messages::kPuncturingShape},
                                  {messages::kPuncturingShape}},
                      // a P without a one passes the shape check; the decoder refuses it
                      RefusalCase{"p_without_one",
                                  {kDefaultG, MatrixRows{"00", "00", "00"}},
                                  "111",
                                  {},
                                  {messages::kPuncturingWithoutOne}},
                      // P is not read without puncturing
                      RefusalCase{"p_ignored", {kDefaultG, std::nullopt}, "", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every add-compare-select loop a workspace may be told to run decides as the
// fastest, for plain and punctured codes, on noisy sequences of K = 3 .. 9.
TEST(Decode, EveryAcsPathDecidesAlike) {
  std::mt19937 rng(5);
  for (const std::optional<MatrixRows>& p :
       {std::optional<MatrixRows>(), std::optional<MatrixRows>(MatrixRows{"110", "101", "011"})}) {
    // These K give 4 to 256 states, so each loop meets trellises of different widths.
    for (std::size_t k = 3; k <= 9; ++k) {
      MatrixRows g;
      for (BitString* row : {&g.row1, &g.row2, &g.row3}) {
        for (std::size_t j = 0; j < k; ++j) {
          row->push_back(rng() % 2 ? '1' : '0');
        }
      }
      const Code code = *MakeCode(g, p);
      BitString received = *Encode(BitString(300, '0') + "1101", code);
      for (char& c : received) {
        // About one character in 20 is flipped: '0' + '1' - c maps 48 to 49 and 49 to 48. Without
        // noise the sent path would win easily and the loops would have less to disagree on.
        c = rng() % 20 == 0 ? static_cast<char>('0' + '1' - c) : c;
      }
      const Decoding fastest = *Decode(received, code);
      for (const AcsPath path : SupportedAcsPaths()) {
        SCOPED_TRACE(std::string(AcsPathName(path)) + " K = " + std::to_string(k));
        // A new workspace for each path, so that nothing left by the previous loop can influence
        // the result.
        ViterbiWorkspace workspace;
        workspace.UseAcsPath(path);
        workspace.Release();  // keeps the choice
        // Equal distances alone would not reveal a different choice between equally good paths, so
        // the bits are compared as well.
        const Decoding decoded = DecodeAccepted(received, code, workspace);
        EXPECT_EQ(decoded.information, fastest.information);
        EXPECT_EQ(decoded.distance, fastest.distance);
      }
    }
  }
}

}  // namespace
}  // namespace viterbi
