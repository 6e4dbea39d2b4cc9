/*
 * Checks the error-rate theory from the bottom up: the Q function and uncoded BPSK against
 * reference numbers, then the soft and hard union bounds against short sums written out by hand.
 * ComputeTheory, which joins these into curves, is then run on codes with usable bounds, where the
 * curves must fall, keep their order and agree with a longer distance spectrum. Codes without
 * bounds and a cancelled run must still return their points, with bounds of zero. Tests that use a
 * MessageRecorder create it before the call, so that messages sent during the computation are
 * caught.
 */
#include "analyses/ber_bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analyses/known_codes.h"
#include "engine/engine_messages.h"
#include "support/generator_matrices.h"
#include "support/message_recorder.h"

namespace viterbi {
namespace {

using testing::MessageRecorder;

// Leaving out `p` gives a code without a puncturing matrix; `k` is the row length in binary
// digits, the same for all three rows.
CodeRows Octal(std::size_t k, const char* a, const char* b, const char* c,
               std::optional<MatrixRows> p = std::nullopt) {
  return {{RowFromOctal(a, k), RowFromOctal(b, k), RowFromOctal(c, k)}, std::move(p)};
}

// 133 octal is 1011011 in binary, seven digits, which is why k is 7.
const CodeRows kK7 = Octal(7, "133", "145", "175");
// (171, 133) at rate 2/3, row 3 never sent.
const CodeRows kK7RateTwoThirds = Octal(7, "171", "133", "165", MatrixRows{"11", "10", "00"});

// Both ends are included: Range(2, 8, 1) gives 7 points. `step` must be positive, or the loop does
// not end.
std::vector<double> Range(double from, double to, double step) {
  std::vector<double> points;
  // Repeated addition can land just above `to` by rounding; the 1e-9 keeps that last point.
  for (double x = from; x <= to + 1e-9; x += step) {
    points.push_back(x);
  }
  return points;
}

// --- Q function and uncoded BPSK ---

struct QCase {
  double x;
  double q;
};

class QFunctionTest : public ::testing::TestWithParam<QCase> {};

TEST_P(QFunctionTest, MatchesTheNormalTail) {
  // The absolute part keeps the tolerance from vanishing in the far tail. At x = 6 the value is
  // about 1e-9, so 1e-12 still demands agreement to about 0.1 percent.
  EXPECT_NEAR(QFunction(GetParam().x), GetParam().q, 1e-12 + 1e-9 * GetParam().q);
}

INSTANTIATE_TEST_SUITE_P(KnownValues, QFunctionTest,
                         ::testing::Values(QCase{0.0, 0.5}, QCase{1.0, 0.15865525393145707},
                                           QCase{-1.0, 0.8413447460685429},
                                           QCase{3.0, 1.3498980316300957e-3},
                                           QCase{6.0, 9.865876450376981e-10}));

TEST(UncodedBpskBer, KnownValues) {
  // At 0 dB Eb/N0 is 1, so this is Q(sqrt(2)).
  EXPECT_NEAR(UncodedBpskBer(0.0), 0.07864960352514257, 1e-12);
  // The textbook figure: 1e-5 near 9.6 dB.
  EXPECT_NEAR(UncodedBpskBer(9.6), 9.736176018578632e-06, 1e-15);
  EXPECT_GT(UncodedBpskBer(9.5), 1e-5);
  EXPECT_LT(UncodedBpskBer(9.7), 1e-5);
}

// --- The sums against their terms written out ---

TEST(UnionBound, TwoTermsWrittenOut) {
  SpectrumResult spectrum;
  spectrum.outcome = PropertiesOutcome::kDone;
  spectrum.d_free = 3;
  spectrum.terms = {{3, 1, 2, 1.0, 2.0}, {4, 1, 1, 1.0, 1.0}};
  const CodeRate rate{1, 2};
  for (const double ebn0_db : {0.0, 3.0, 7.5}) {
    // Signal-to-noise ratio per sent bit: the rate 1/2 times Eb/N0 as a plain ratio, so 0.5 at 0
    // dB.
    const double snr = 0.5 * std::pow(10.0, ebn0_db / 10.0);
    // A term at distance d adds its weight times Q(sqrt(2 d snr)): weight 2 at d = 3 gives the 6,
    // weight 1 at d = 4 gives the 8.
    const double soft = 2 * QFunction(std::sqrt(6 * snr)) + QFunction(std::sqrt(8 * snr));
    // Probability that a hard decision gets one sent bit wrong; at 0 dB it is Q(1), about 0.159.
    const double p = QFunction(std::sqrt(2 * snr));
    const double q = 1 - p;
    // At odd distance 3 the wrong path wins with 2 or 3 errors among the 3 differing bits; two
    // errors can fall in 3 ways.
    const double p3 = 3 * p * p * q + p * p * p;
    // At even distance 4 two errors make a tie, which goes wrong half the time: 6 placements times
    // 0.5. Three or four errors lose outright.
    const double p4 = 0.5 * 6 * p * p * q * q + 4 * p * p * p * q + p * p * p * p;
    EXPECT_NEAR(SoftUnionBound(spectrum, rate, ebn0_db), soft, 1e-12 * soft) << ebn0_db;
    EXPECT_NEAR(HardUnionBound(spectrum, rate, ebn0_db), 2 * p3 + p4, 1e-12 * (2 * p3 + p4))
        << ebn0_db;
  }
}

TEST(UnionBound, NothingWithoutTermsOrRate) {
  SpectrumResult spectrum;
  EXPECT_EQ(SoftUnionBound(spectrum, {1, 3}, 3.0), 0.0);
  EXPECT_EQ(HardUnionBound(spectrum, {1, 3}, 3.0), 0.0);
  spectrum.terms = {{5, 1, 1, 1.0, 1.0}};
  EXPECT_EQ(SoftUnionBound(spectrum, {0, 1}, 3.0), 0.0);
  EXPECT_EQ(HardUnionBound(spectrum, {0, 1}, 3.0), 0.0);
  // A valid rate alone does not make a bound accurate: this spectrum holds a single term.
  EXPECT_FALSE(UnionBoundAccurate(spectrum, {1, 3}, 3.0, false));
}

// A P that sends every bit in both columns is the plain code: the per-column
// average of c_d makes the bounds equal (a further division by T would halve
// them).
TEST(ComputeTheory, PuncturingThatSendsEverythingKeepsTheBounds) {
  const std::vector<double> points = Range(2.0, 8.0, 1.0);
  const TheoryCurves plain = ComputeTheory(testing::CodeOf({testing::kDefaultG}), points);
  const TheoryCurves all_sent =
      ComputeTheory(testing::CodeOf({testing::kDefaultG, MatrixRows{"11", "11", "11"}}), points);
  // Without bounds both curves would hold zeros, and the comparisons below would pass on 0 against
  // 0. Hence the status is asserted first.
  ASSERT_EQ(plain.status, BoundsStatus::kBounds);
  ASSERT_EQ(all_sent.status, BoundsStatus::kBounds);
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(all_sent.points[i].soft_bound, plain.points[i].soft_bound,
                1e-12 * plain.points[i].soft_bound);
    EXPECT_NEAR(all_sent.points[i].hard_bound, plain.points[i].hard_bound,
                1e-12 * plain.points[i].hard_bound);
  }
}

// --- Curves of known codes ---

struct CurvesCase {
  // Becomes the end of the test's name, so it must be unique in the suite and free of spaces and
  // punctuation.
  const char* name;
  CodeRows code;
};

std::ostream& operator<<(std::ostream& os, const CurvesCase& c) {
  return os << c.name;
}

class TheoryCurvesTest : public ::testing::TestWithParam<CurvesCase> {};

TEST_P(TheoryCurvesTest, BoundsBehave) {
  const CodeRows& code = GetParam().code;
  const std::vector<double> points = Range(-2.0, 12.0, 0.5);
  MessageRecorder recorder;
  const TheoryCurves curves = ComputeTheory(testing::CodeOf(code), points);
  ASSERT_EQ(curves.status, BoundsStatus::kBounds);
  ASSERT_EQ(curves.points.size(), points.size());
  EXPECT_TRUE(recorder.messages().empty());

  // A longer spectrum as the reference for the points called accurate.
  const SpectrumResult longer =
      DistanceSpectrum(testing::CodeOf(code), kMaxSpectrumTerms, {}, SpectrumOverflow::kTruncate);
  const CodeRate rate = testing::CodeOf(code).Rate();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const TheoryPoint& p = curves.points[i];
    SCOPED_TRACE(p.ebn0_db);
    EXPECT_EQ(p.ebn0_db, points[i]);
    EXPECT_EQ(p.uncoded, UncodedBpskBer(points[i]));
    // Deciding each bit before decoding throws away reliability, so the hard bound must lie above
    // the soft one.
    EXPECT_GT(p.hard_bound, p.soft_bound);
    if (i > 0) {
      EXPECT_LT(p.soft_bound, curves.points[i - 1].soft_bound);
      EXPECT_LT(p.hard_bound, curves.points[i - 1].hard_bound);
      // Once accurate, higher Eb/N0 stays accurate.
      EXPECT_TRUE(!curves.points[i - 1].soft_accurate || p.soft_accurate);
      EXPECT_TRUE(!curves.points[i - 1].hard_accurate || p.hard_accurate);
    }
    // The terms are positive, so a shorter sum falls below the longer one. A point called accurate
    // may miss less than 5 percent of the reference; other points are not compared.
    if (p.soft_accurate) {
      const double reference = SoftUnionBound(longer, rate, p.ebn0_db);
      EXPECT_GT(p.soft_bound, 0.95 * reference);
    }
    if (p.hard_accurate) {
      const double reference = HardUnionBound(longer, rate, p.ebn0_db);
      EXPECT_GT(p.hard_bound, 0.95 * reference);
    }
  }
  // At the high end every bound is accurate and the soft one is its first term.
  const TheoryPoint& high = curves.points.back();
  EXPECT_TRUE(high.soft_accurate);
  EXPECT_TRUE(high.hard_accurate);
  const SpectrumResult first = DistanceSpectrum(testing::CodeOf(code), 1);
  // The terms after the first may make up no more than 2 percent of the bound at 12 dB.
  EXPECT_NEAR(high.soft_bound, SoftUnionBound(first, rate, high.ebn0_db), 0.02 * high.soft_bound);
  // At the low end the truncated sums are not.
  EXPECT_FALSE(curves.points.front().soft_accurate);
  EXPECT_FALSE(curves.points.front().hard_accurate);
}

// The last puncturing matrix sends 3 + 5 + 0 = 8 bits for every 7 columns, hence rate 7/8.
INSTANTIATE_TEST_SUITE_P(
    KnownCodes, TheoryCurvesTest,
    ::testing::Values(CurvesCase{"K3", Octal(3, "5", "7", "7")}, CurvesCase{"K7", kK7},
                      CurvesCase{"K7RateTwoThirds", kK7RateTwoThirds},
                      // Its counts pass 64 bits at d = 19: fewer terms, no message.
                      CurvesCase{"K7RateSevenEighths",
                                 Octal(7, "171", "133", "165",
                                       MatrixRows{"1000101", "1111010", "0000000"})}),
    [](const ::testing::TestParamInfo<CurvesCase>& info) { return std::string(info.param.name); });

TEST(ComputeTheory, KSevenIsAccurateBelowAboutFourInTenThousand) {
  const TheoryCurves curves = ComputeTheory(testing::CodeOf(kK7), {2.0, 4.0});
  ASSERT_EQ(curves.status, BoundsStatus::kBounds);
  EXPECT_FALSE(curves.points[0].soft_accurate);
  EXPECT_TRUE(curves.points[1].soft_accurate);
  EXPECT_LT(curves.points[1].soft_bound, 4e-4);
}

// --- Codes without bounds ---

struct NoBoundsCase {
  const char* name;
  CodeRows code;
  BoundsStatus status;
  // Compared as a whole list, so an empty one demands silence.
  std::vector<std::string> messages;
};

std::ostream& operator<<(std::ostream& os, const NoBoundsCase& c) {
  return os << c.name;
}

class NoBoundsTest : public ::testing::TestWithParam<NoBoundsCase> {};

TEST_P(NoBoundsTest, GivesTheUncodedCurveAlone) {
  const NoBoundsCase& c = GetParam();
  MessageRecorder recorder;
  const TheoryCurves curves = ComputeTheory(testing::CodeOf(c.code), {0.0, 5.0});
  EXPECT_EQ(curves.status, c.status);
  EXPECT_EQ(recorder.messages(), c.messages);
  // The points survive although there are no bounds, so the uncoded curve can still be drawn.
  ASSERT_EQ(curves.points.size(), 2u);
  for (const TheoryPoint& p : curves.points) {
    EXPECT_EQ(p.uncoded, UncodedBpskBer(p.ebn0_db));
    EXPECT_EQ(p.soft_bound, 0.0);
    EXPECT_EQ(p.hard_bound, 0.0);
    EXPECT_FALSE(p.soft_accurate);
    EXPECT_FALSE(p.hard_accurate);
  }
}

// TooLarge combines 15 bits of memory, 32768 states, with a puncturing period of 65 columns:
// 2129920 pairs of state and column.
INSTANTIATE_TEST_SUITE_P(
    Codes, NoBoundsTest,
    ::testing::Values(
        // Every row a multiple of 1 + D: ones forever cost nothing after the start.
        NoBoundsCase{"Catastrophic", {{"11", "11", "11"}}, BoundsStatus::kCatastrophic, {}},
        NoBoundsCase{"TooLarge",
                     {{"1000000000000001", "1100000000000001", "1110000000000001"},
                      MatrixRows{BitString(65, '1'), BitString(65, '1'), BitString(65, '1')}},
                     BoundsStatus::kTooLarge,
                     {}},
        // Refused silently: the settings' check shows the message first.
        NoBoundsCase{"PuncturingSendsNothing",
                     {testing::kDefaultG, MatrixRows{"00", "00", "00"}},
                     BoundsStatus::kRefused,
                     {}}),
    [](const ::testing::TestParamInfo<NoBoundsCase>& info) {
      return std::string(info.param.name);
    });

TEST(ComputeTheory, CancelledByItsProgress) {
  const TheoryCurves curves =
      ComputeTheory(testing::CodeOf(kK7), {3.0}, [](double) { return false; });
  // A progress function that returns false stops the work. The point is still there to be read,
  // its bound left at zero.
  EXPECT_EQ(curves.status, BoundsStatus::kCancelled);
  EXPECT_EQ(curves.points[0].soft_bound, 0.0);
}

}  // namespace
}  // namespace viterbi
