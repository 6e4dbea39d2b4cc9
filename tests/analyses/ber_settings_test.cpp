/*
 * Checks how the settings of a bit error run are read, refused and turned into an accepted run.
 * The code goes through MakeCode first, and the Code that comes out goes into AcceptBerRun
 * together with the settings. The result is either a refusal text or a BerRun with the points,
 * distinct decisions and step counts already worked out. Tables of named cases feed the
 * parameterised tests, and limits are tried from both sides. Several tests keep a MessageRecorder
 * alive during the calls, because a refusal must come back as a value and not be shown.
 */
#include "analyses/ber_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/decoder_limits.h"
#include "engine/engine_messages.h"
#include "support/generator_matrices.h"
#include "support/message_recorder.h"

namespace viterbi {
namespace {

using testing::MessageRecorder;

// The settings with the code as typed, as a window or viterbi-cli holds them.
struct CodedSettings : BerSettings {
  // Kept as text rows, so a case can hold a code that MakeCode refuses.
  CodeRows code;
};

// What a window shows before a run: the code's refusal, then the settings'.
std::string RefusalOf(const CodedSettings& s) {
  // AcceptBerRun needs a valid Code, so it is reached only after MakeCode has accepted the rows.
  // With both wrong, the code's refusal is the one returned; an accepted run gives the empty
  // string.
  const Checked<Code> code = MakeCode(s.code);
  return code ? AcceptBerRun(*code, s).refusal() : code.refusal();
}

// --- Names, points ---

TEST(DecisionName, RoundTrips) {
  for (const Decision d :
       {Decision::kUncoded, Decision::kHard, Decision::kSoft3, Decision::kSoft}) {
    EXPECT_EQ(DecisionFromName(DecisionName(d)), d);
  }
  EXPECT_STREQ(DecisionName(Decision::kSoft3), "soft3");
  // Names match exactly: neither case nor a trailing blank is forgiven, and the empty name is no
  // decision.
  EXPECT_EQ(DecisionFromName("Soft"), std::nullopt);
  EXPECT_EQ(DecisionFromName(""), std::nullopt);
  EXPECT_EQ(DecisionFromName("soft "), std::nullopt);
}

struct PointsCase {
  const char* name;
  double from, to, step;
  // Empty where the range or step gives no usable list of points.
  std::vector<double> points;
};

// GoogleTest prints the parameter of a failing case through this operator; without it the struct
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const PointsCase& c) {
  return os << c.name;
}

class BerPointsTest : public ::testing::TestWithParam<PointsCase> {};

// Calls BerPoints without AcceptBerRun, so bad ranges reach it too and must give an empty list.
// The vectors compare exactly: adding 0.2 to 0.1 in binary gives 0.30000000000000004, which would
// fail against 0.3.
TEST_P(BerPointsTest, ExactDecimalSteps) {
  CodedSettings settings;
  settings.ebn0_from_db = GetParam().from;
  settings.ebn0_to_db = GetParam().to;
  settings.ebn0_step_db = GetParam().step;
  EXPECT_EQ(BerPoints(settings), GetParam().points);
}

// The end is a point only when a step lands on it: from -1 by 0.3 the last point is -0.1, as the
// next, 0.2, lies beyond 0. TooMany asks for 40 / 0.01 + 1 = 4001 points and gets none.
INSTANTIATE_TEST_SUITE_P(
    Cases, BerPointsTest,
    ::testing::Values(
        PointsCase{
            "Defaults", 0, 7, 0.5, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7}},
        PointsCase{"TenthsKeepTheirEnd", 0.1, 0.7, 0.2, {0.1, 0.3, 0.5, 0.7}},
        PointsCase{"EndBetweenSteps", -1, 0, 0.3, {-1, -0.7, -0.4, -0.1}},
        PointsCase{"OnePoint", 2.5, 2.5, 1, {2.5}},
        // 1e-9 + 40 lies within the tolerance of the end, not beyond the bound.
        PointsCase{"EndWithinToleranceIsTo", 1e-9, 40, 40, {1e-9, 40}},
        PointsCase{"FromAboveTo", 3, 2, 0.5, {}}, PointsCase{"StepZero", 0, 1, 0, {}},
        PointsCase{"TooMany", 0, 40, 0.01, {}}),
    [](const ::testing::TestParamInfo<PointsCase>& info) { return std::string(info.param.name); });

TEST(PointKey, MillidecibelsRounded) {
  EXPECT_EQ(PointKey(2.5), 2500);
  EXPECT_EQ(PointKey(-1.25), -1250);
  // The sum is slightly more than 0.3, yet it must share the key 300 with a typed 0.3.
  EXPECT_EQ(PointKey(0.1 + 0.2), 300);
  EXPECT_EQ(PointKey(0.0004), 0);
}

// --- Refusals ---

struct RefusalCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture. They can still use kNaN
  // and kInfinity, which live at namespace scope.
  void (*change)(CodedSettings&);
  std::string message;
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& c) {
  return os << c.name;
}

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, OneRefusalShownNowhereAndNothingRuns) {
  CodedSettings settings;
  settings.code = {testing::kDefaultG};
  // Still valid with the default frame length, so the refusal comes from what the case changes.
  settings.max_bits = 10'000;
  GetParam().change(settings);
  // Created before the calls under test, so that a message shown during them would be recorded.
  MessageRecorder recorder;
  EXPECT_EQ(RefusalOf(settings), GetParam().message);
  // Cases with a bad code stop at MakeCode and have nothing to hand to AcceptBerRun; the others
  // must be refused there.
  if (const Checked<Code> code = MakeCode(settings.code)) {
    // No run to simulate.
    EXPECT_FALSE(AcceptBerRun(*code, settings).ok());
  }
  EXPECT_TRUE(recorder.messages().empty());
}

// Comparisons of NaN with < or > are false, so a check that only asks for too low or too high
// would let it through.
const double kNaN = std::nan("");
const double kInfinity = HUGE_VAL;

// A case changes further fields where the faulty one would otherwise run into a second refusal.
// CodeBeforeRange does the opposite and breaks two things, to fix the order of the checks.
INSTANTIATE_TEST_SUITE_P(
    Settings, RefusalTest,
    ::testing::Values(
        // The code first, with the engine's messages.
        RefusalCase{"UnequalRows", [](CodedSettings& s) { s.code.generator.row2 = "10011"; },
                    messages::kUnequalRows},
        RefusalCase{"PuncturingShape",
                    [](CodedSettings& s) {
                      // The middle row is one column short of the others.
                      s.code.puncturing = MatrixRows{"11", "1", "11"};
                    },
                    messages::kPuncturingShape},
        RefusalCase{"PuncturingSendsNothing",
                    [](CodedSettings& s) {
                      // A well-formed pattern that deletes every code bit.
                      s.code.puncturing = MatrixRows{"00", "00", "00"};
                    },
                    messages::kPuncturingWithoutOne},
        // The code wins over everything after it.
        RefusalCase{"CodeBeforeRange",
                    [](CodedSettings& s) {
                      s.code.generator = {"1", "1", "1"};
                      s.ebn0_from_db = kNaN;
                    },
                    messages::kConstraintLength},
        // Points.
        RefusalCase{"FromNotANumber", [](CodedSettings& s) { s.ebn0_from_db = kNaN; },
                    messages::kBerEbN0Range},
        RefusalCase{"ToInfinite", [](CodedSettings& s) { s.ebn0_to_db = kInfinity; },
                    messages::kBerEbN0Range},
        RefusalCase{"FromTooLow", [](CodedSettings& s) { s.ebn0_from_db = -20.5; },
                    messages::kBerEbN0Range},
        RefusalCase{"ToTooHigh", [](CodedSettings& s) { s.ebn0_to_db = 40.01; },
                    messages::kBerEbN0Range},
        RefusalCase{"FromAboveTo",
                    [](CodedSettings& s) {
                      // Both ends lie within the permitted range, so only their order is wrong.
                      s.ebn0_from_db = 3;
                      s.ebn0_to_db = 2;
                    },
                    messages::kBerFromAboveTo},
        RefusalCase{"StepZero", [](CodedSettings& s) { s.ebn0_step_db = 0; }, messages::kBerStep},
        RefusalCase{"StepNegative", [](CodedSettings& s) { s.ebn0_step_db = -0.5; },
                    messages::kBerStep},
        RefusalCase{"StepNotANumber", [](CodedSettings& s) { s.ebn0_step_db = kNaN; },
                    messages::kBerStep},
        RefusalCase{"StepBelowAThousandth", [](CodedSettings& s) { s.ebn0_step_db = 0.0009; },
                    messages::kBerStep},
        RefusalCase{"TooManyPoints",
                    [](CodedSettings& s) {
                      // 60 dB in steps of 0.05 make 1201 points, while the range and the step are
                      // each valid alone.
                      s.ebn0_from_db = -20;
                      s.ebn0_to_db = 40;
                      s.ebn0_step_db = 0.05;
                    },
                    messages::kBerTooManyPoints},
        // Frames, target, bits, decisions, threads.
        RefusalCase{"FrameLengthZero", [](CodedSettings& s) { s.frame_length = 0; },
                    messages::kBerFrameLength},
        RefusalCase{"FrameLengthAbsurd",
                    [](CodedSettings& s) {
                      s.frame_length = 1'000'001;
                      // Raised well above the frame length, so that the limit of whole frames in
                      // max_bits is not what refuses.
                      s.max_bits = 10'000'000;
                    },
                    messages::kBerFrameLength},
        RefusalCase{"ErrorTargetZero", [](CodedSettings& s) { s.error_target = 0; },
                    messages::kBerErrorTarget},
        RefusalCase{"MaxBitsBelowAFrame", [](CodedSettings& s) { s.max_bits = 999; },
                    messages::kBerMaxBits},
        RefusalCase{"MaxBitsAbsurd", [](CodedSettings& s) { s.max_bits = kMaxBerBits + 1; },
                    messages::kBerMaxBits},
        RefusalCase{"NoDecision", [](CodedSettings& s) { s.decisions.clear(); },
                    messages::kBerNoDecision},
        RefusalCase{"TooManyThreads", [](CodedSettings& s) { s.threads = 65; },
                    messages::kBerThreads},
        // The decoders' bound for L + m steps: 65456 for K = 16.
        RefusalCase{
            "FrameBeyondTheDecoder",
            [](CodedSettings& s) {
              s.code.generator = {"1000000000000001", "1100000000000001", "1110000000000001"};
              // With K = 16 the tail has 15 steps, and 65442 + 15 = 65457 is one step over the
              // bound.
              s.frame_length = 65442;
              s.max_bits = 1'000'000;
            },
            DecoderTooLongMessage(16, 65457)}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The counterpart of the refusals: values exactly on a limit must pass, here many of them at once.
TEST(AcceptBerRun, LimitsThemselvesAreAccepted) {
  MessageRecorder recorder;
  CodedSettings settings;
  settings.code = {{"1000000000000001", "1100000000000001", "1110000000000001"}};
  settings.ebn0_from_db = kMinBerEbN0Db;
  settings.ebn0_to_db = kMaxBerEbN0Db;
  // 60 / 0.0601 is about 998.3, hence 998 whole steps and the starting point.
  settings.ebn0_step_db = 0.0601;  // 999 points; 0.06 would give 1001
  settings.frame_length = 65441;   // L + m = 65456
  settings.error_target = 1;
  settings.max_bits = kMaxBerBits;
  settings.threads = kMaxBerThreads;
  EXPECT_EQ(RefusalOf(settings), "");
  // Without a coded decision the decoders' bound does not apply.
  settings.frame_length = kMaxBerFrameLength;
  // The code still has K = 16, so this frame would be refused if a coded decision were left in the
  // list.
  settings.decisions = {Decision::kUncoded};
  EXPECT_EQ(RefusalOf(settings), "");
  EXPECT_TRUE(recorder.messages().empty());
}

// --- What an accepted run carries ---

struct CarriedCase {
  const char* name;
  CodeRows code;
  std::uint64_t frame_length;
  std::vector<Decision> decisions;
  std::uint64_t frame_steps;         // L + m
  // Can exceed frame_steps when the pattern has a column that sends nothing.
  std::uint64_t hard_decoder_steps;  // of the sent bits
  // Each decision once, in the order of its first appearance.
  std::vector<Decision> distinct;
};

std::ostream& operator<<(std::ostream& os, const CarriedCase& c) {
  return os << c.name;
}

class CarriedTest : public ::testing::TestWithParam<CarriedCase> {};

TEST_P(CarriedTest, TheRunKeepsWhatTheCheckWorkedOut) {
  const CarriedCase& c = GetParam();
  BerSettings settings;
  settings.ebn0_from_db = 0.1;
  settings.ebn0_to_db = 0.7;
  settings.ebn0_step_db = 0.2;
  settings.frame_length = c.frame_length;
  settings.decisions = c.decisions;
  const Code code = testing::CodeOf(c.code);
  MessageRecorder recorder;
  const Checked<BerRun> run = AcceptBerRun(code, settings);
  // Stops here on a refusal, since the lines below dereference the run.
  ASSERT_TRUE(run.ok()) << run.refusal();
  EXPECT_EQ(run->code(), code);
  EXPECT_EQ(run->settings().frame_length, c.frame_length);
  // The settings keep the list as given, repeats included; only decisions() drops them.
  EXPECT_EQ(run->settings().decisions, c.decisions);
  EXPECT_EQ(run->points(), BerPoints(settings));
  // The literal list keeps the test from passing when BerPoints and the run share the same error.
  EXPECT_EQ(run->points(), (std::vector<double>{0.1, 0.3, 0.5, 0.7}));
  EXPECT_EQ(run->decisions(), c.distinct);
  EXPECT_EQ(run->frame_steps(), c.frame_steps);
  EXPECT_EQ(run->hard_decoder_steps(), c.hard_decoder_steps);
  EXPECT_TRUE(recorder.messages().empty());
}

// The default code has five tail steps, so 1000 bits take 1005. Step 1004 falls in column 0 of a
// two-column pattern. With 11, 10, 01 the next column sends bits, so the decoder ends there too;
// with 10, 10, 10 it does not, which gives 1006.
INSTANTIATE_TEST_SUITE_P(
    Cases, CarriedTest,
    ::testing::Values(CarriedCase{"Plain",
                                  {testing::kDefaultG},
                                  1000,
                                  {Decision::kHard, Decision::kSoft3, Decision::kSoft},
                                  1005,
                                  1005,
                                  {Decision::kHard, Decision::kSoft3, Decision::kSoft}},
                      CarriedCase{"RepeatedDecisionsOnce",
                                  {testing::kDefaultG},
                                  10,
                                  {Decision::kSoft, Decision::kUncoded, Decision::kSoft,
                                   Decision::kHard, Decision::kUncoded},
                                  15,
                                  15,
                                  {Decision::kSoft, Decision::kUncoded, Decision::kHard}},
                      // Rate 1/2: the sent bits of 1005 steps end within a period.
                      CarriedCase{"PuncturedWholeSteps",
                                  {testing::kDefaultG, MatrixRows{"11", "10", "01"}},
                                  1000,
                                  {Decision::kHard},
                                  1005,
                                  1005,
                                  {Decision::kHard}},
                      // Only the first of two columns sends: after the bits of step 1004
                      // the decoder runs on through the silent column, one step more.
                      CarriedCase{"PuncturedDecoderRunsOn",
                                  {testing::kDefaultG, MatrixRows{"10", "10", "10"}},
                                  1000,
                                  {Decision::kUncoded},
                                  1005,
                                  1006,
                                  {Decision::kUncoded}}),
    [](const ::testing::TestParamInfo<CarriedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viterbi
