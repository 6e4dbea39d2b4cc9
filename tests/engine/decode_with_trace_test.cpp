/*
 * Checks DecodeWithTrace, which returns a decoding together with its trellis trace and the
 * received symbols as they were read. Accepted calls are compared with Decode and Depuncture on
 * the same input, which ties the trace to the ordinary decoder. Refusals come back as text inside
 * Checked while the recorder stays empty, so showing them is left to the caller. MakeCode has to
 * accept the rows first; tests that dereference its result directly rely on valid matrices.
 */
#include "engine/decoding_trace.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/engine_messages.h"
#include "engine/puncturing.h"
#include "support/generator_matrices.h"
#include "support/message_recorder.h"
#include "support/rows_coding.h"

namespace viterbi {
namespace {

using testing::kDefaultG;
using testing::MessageRecorder;

// At K = 16 the bound of 1024 steps times 2^15 states is 2^25 nodes. At K = 2 that product would
// allow 2^24 steps, yet 2^20 is named, so a separate limit on steps applies there.
TEST(TraceTooLargeMessage, NamesTheBound) {
  EXPECT_EQ(TraceTooLargeMessage(16, 1025),
            "Die Empfangsfolge ist zu lang für das Trellis-Diagramm: mit K = 16 sind höchstens "
            "1024 Trellisschritte darstellbar, sie braucht 1025.");
  EXPECT_EQ(TraceTooLargeMessage(2, 2000000),
            "Die Empfangsfolge ist zu lang für das Trellis-Diagramm: mit K = 2 sind höchstens "
            "1048576 Trellisschritte darstellbar, sie braucht 2000000.");
}

TEST(DecodeWithTrace, PlainShowsTheWholeSymbolsRead) {
  const CodeRows code{kDefaultG};
  // 7 whole symbols, two trailing characters the decoder does not read.
  const BitString received = Encode("10", code) + "11";
  MessageRecorder recorder;
  const Checked<TracedDecoding> traced = DecodeWithTrace(received, *MakeCode(code));
  ASSERT_TRUE(traced.ok());
  EXPECT_TRUE(recorder.messages().empty());
  EXPECT_EQ(traced->trace.Steps(), 7u);
  EXPECT_EQ(traced->shown, received.substr(0, 21));
  EXPECT_EQ(traced->distance, Decode(received, code).distance);
  EXPECT_EQ(traced->trace.distance, traced->distance.Value());
}

TEST(DecodeWithTrace, PuncturedShowsErasuresInHalfUnits) {
  const CodeRows code{kDefaultG, MatrixRows{"11", "10", "01"}};
  // P sends 4 bits in every 2 columns, so 20 characters fill 10 steps with 10 erasures, and 10
  // steps less 5 tail bits leave 5 decoded bits. The first four characters, 1101, become 112 and
  // 021.
  const BitString received = "11011001100101011100";
  const Checked<TracedDecoding> traced = DecodeWithTrace(received, *MakeCode(code));
  ASSERT_TRUE(traced.ok());
  const BitString depunctured = Depuncture(received, "11", "10", "01");
  EXPECT_EQ(traced->shown, depunctured.substr(0, 3 * traced->trace.Steps()));
  EXPECT_NE(traced->shown.find('2'), BitString::npos);
  EXPECT_TRUE(traced->distance.InHalfUnits());
  EXPECT_EQ(traced->trace.decoded, "10110");
}

struct RefusalCase {
  const char* name;
  CodeRows code;
  std::size_t received_length;
  std::string message;
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& c) {
  return os << c.name;
}

class DecodeWithTraceRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// As the trellis window asks: the code made first, then the traced decoding.
TEST_P(DecodeWithTraceRefusalTest, RefusesWithOneMessage) {
  const RefusalCase& c = GetParam();
  MessageRecorder recorder;
  const Checked<Code> code = MakeCode(c.code);
  // The sequence is built only once the code is accepted, and the text is copied before the
  // temporary result goes away.
  const std::string refusal =
      code ? DecodeWithTrace(BitString(c.received_length, '1'), *code).refusal() : code.refusal();
  EXPECT_EQ(refusal, c.message);
  EXPECT_TRUE(recorder.messages().empty());
}

const MatrixRows kG16{"1000000000000001", "1100000000000001", "1010000000000001"};

// 3 << 21 characters would be 2^21 steps, twice the step limit, so the unequal-rows message proves
// that G came first. The two size cases lie one step beyond their limits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeWithTraceRefusalTest,
    ::testing::Values(
        // G is checked before the size, even for a sequence far too long
        RefusalCase{
            "unequal_rows", {MatrixRows{"1011", "101", "1111"}}, 3 << 21, messages::kUnequalRows},
        RefusalCase{"one_column", {MatrixRows{"1", "1", "1"}}, 30, messages::kConstraintLength},
        // 2^15 states: at most 1024 steps
        RefusalCase{"too_many_nodes", {kG16}, 3 * 1025, TraceTooLargeMessage(16, 1025)},
        RefusalCase{"too_many_steps",
                    {testing::kSmallG},
                    3 * ((1 << 20) + 1),
                    TraceTooLargeMessage(3, (1 << 20) + 1)},
        // the size passes; the decoder refuses
        RefusalCase{"p_without_one",
                    {kDefaultG, MatrixRows{"0", "0", "0"}},
                    30,
                    messages::kPuncturingWithoutOne}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeWithTrace, LargestTrellisIsAccepted) {
  MessageRecorder recorder;
  const Checked<TracedDecoding> traced = DecodeWithTrace(BitString(3 * 1024, '1'), *MakeCode(kG16));
  ASSERT_TRUE(traced.ok());
  EXPECT_TRUE(recorder.messages().empty());
  EXPECT_EQ(traced->trace.Steps(), 1024u);
  // An accepted size does not promise a full metric table: 1025 rows of 32768 states exceed the
  // default bound on kept metrics.
  EXPECT_FALSE(traced->trace.HasAllMetrics());
}

}  // namespace
}  // namespace viterbi
