/*
 * Checks the Wilson score interval for a share of successes, and the chart points, CSV text and
 * chart title that go with it. The interval is tested on known values and then against its
 * defining equation on random counts. Trial results pass through ChartPoints, which adds the exact
 * share and the bounds in percent, and TrialCsv turns those points into text. The last test takes
 * its results from a real run with a fresh generator instead of fixed rows, so its counts repeat.
 */
#include "analyses/trial_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "analyses/periodic_error_trial.h"

namespace viterbi {
namespace {

constexpr double kZ2 = kWilsonZ95 * kWilsonZ95;

// Wilson bounds at the ends and a known midpoint.

struct BoundsCase {
  // Also becomes part of the test's name, for which googletest accepts only letters, digits and
  // underscores and needs unique values.
  const char* name;
  std::int32_t successes;
  std::int32_t trials;
  double lower;
  double upper;
  // 1e-12 covers rounding in the closed forms, 5e-5 is half a unit of the fourth decimal of the
  // tabulated bounds, and 0.0 demands exact equality.
  double tolerance;
};

std::ostream& operator<<(std::ostream& os, const BoundsCase& c) {
  return os << c.name;
}

const BoundsCase kBoundsCases[] = {
    // 0 of n: [0, z²/(n + z²)]; n of n: [n/(n + z²), 1]
    {"none_of_ten", 0, 10, 0.0, kZ2 / (10 + kZ2), 1e-12},
    {"all_of_ten", 10, 10, 10 / (10 + kZ2), 1.0, 1e-12},
    {"none_of_one", 0, 1, 0.0, kZ2 / (1 + kZ2), 1e-12},
    {"one_of_one", 1, 1, 1 / (1 + kZ2), 1.0, 1e-12},
    {"none_of_hundred", 0, 100, 0.0, kZ2 / (100 + kZ2), 1e-12},
    {"all_of_hundred", 100, 100, 100 / (100 + kZ2), 1.0, 1e-12},
    // tabulated values
    {"half_of_hundred", 50, 100, 0.4038, 0.5962, 5e-5},
    {"ninety_six_of_hundred", 96, 100, 0.9016, 0.9843, 5e-5},
    {"one_of_three", 1, 3, 0.0615, 0.7923, 5e-5},
    // no trials: nothing is known
    {"no_trials", 0, 0, 0.0, 1.0, 0.0},
    {"negative_trials", 0, -4, 0.0, 1.0, 0.0},
};

class WilsonBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(WilsonBounds, MatchKnownValues) {
  const BoundsCase& c = GetParam();
  const ShareInterval interval = WilsonScoreInterval(c.successes, c.trials);
  EXPECT_NEAR(interval.lower, c.lower, c.tolerance);
  EXPECT_NEAR(interval.upper, c.upper, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Cases, WilsonBounds, ::testing::ValuesIn(kBoundsCases),
                         [](const ::testing::TestParamInfo<BoundsCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(WilsonScoreInterval, EndsAreExact) {
  // Compared without tolerance, since rounding could put a bound just outside 0 or 1. The last
  // count is the largest std::int32_t, so adding to it in integers would overflow.
  for (std::int32_t n : {1, 3, 7, 100, 1000, 2147483647}) {
    EXPECT_EQ(WilsonScoreInterval(0, n).lower, 0.0) << n;
    EXPECT_EQ(WilsonScoreInterval(n, n).upper, 1.0) << n;
  }
}

// The bounds are the shares π at which the observed share p lies exactly z
// standard errors away: (p - π)² = z² π (1 - π) / n. Checked for random counts
// against this defining equation, with the interval holding p and mirroring
// between k and n - k successes.
TEST(WilsonScoreInterval, BoundsSolveTheScoreEquation) {
  std::mt19937 rng(0);
  for (int i = 0; i < 2000; ++i) {
    // n is drawn first because it limits k, and it starts at 1 so that the share k / n exists.
    const std::int32_t n = std::uniform_int_distribution<std::int32_t>(1, 100000)(rng);
    const std::int32_t k = std::uniform_int_distribution<std::int32_t>(0, n)(rng);
    const double p = static_cast<double>(k) / n;
    const ShareInterval interval = WilsonScoreInterval(k, n);
    SCOPED_TRACE(std::to_string(k) + " of " + std::to_string(n));
    for (const double bound : {interval.lower, interval.upper}) {
      // For 50 of 100 with z near 1.96, the lower bound 0.4038 gives (0.5 - 0.4038)² ≈ 0.00925 and
      // z² · 0.4038 · 0.5962 / 100 ≈ 0.00925, so the residual vanishes.
      const double residual = (p - bound) * (p - bound) - kZ2 * bound * (1 - bound) / n;
      EXPECT_NEAR(residual, 0.0, 1e-12);
    }
    EXPECT_LE(0.0, interval.lower);
    EXPECT_LE(interval.lower, p);
    EXPECT_LE(p, interval.upper);
    EXPECT_LE(interval.upper, 1.0);
    // Swapping successes and failures reflects the interval about one half, so the lower bound for
    // k matches one minus the upper bound for n - k.
    const ShareInterval mirrored = WilsonScoreInterval(n - k, n);
    EXPECT_NEAR(interval.lower, 1.0 - mirrored.upper, 1e-12);
    EXPECT_NEAR(interval.upper, 1.0 - mirrored.lower, 1e-12);
  }
}

TEST(WilsonScoreInterval, NarrowsWithMoreTrials) {
  const ShareInterval few = WilsonScoreInterval(5, 10);
  const ShareInterval many = WilsonScoreInterval(500, 1000);
  EXPECT_LT(many.upper - many.lower, few.upper - few.lower);
}

TEST(WilsonScoreInterval, SuccessesOutsideTheTrialsAreRefusedNamingBoth) {
  for (const auto& [successes, trials] : {std::pair{11, 10}, std::pair{-1, 10}}) {
    try {
      WilsonScoreInterval(successes, trials);
      // Reached only if the call returns; an exception of another type leaves the test and fails
      // it too.
      ADD_FAILURE() << "no exception for " << successes << " of " << trials;
    } catch (const std::invalid_argument& e) {
      const std::string text = e.what();
      EXPECT_NE(text.find(std::to_string(successes)), std::string::npos) << text;
      EXPECT_NE(text.find(std::to_string(trials)), std::string::npos) << text;
    }
  }
}

// Chart points and CSV of a known run.

const std::vector<TrialResult> kKnownRun = {
    {5, 30, 96, 100, 96},
    {6, 30, 59, 100, 59},
    {7, 30, 4, 100, 4},
};

TEST(ChartPoints, CarryCountsExactShareAndBounds) {
  // The third value of a row is the memo's rounded percentage, the fourth the trials and the fifth
  // the successes: {3, 30, 29, 7, 2} is 2 of 7, or 28.57 %, which the memo rounds to 29.
  const std::vector<TrialChartPoint> points =
      ChartPoints({{5, 30, 96, 100, 96}, {3, 30, 29, 7, 2}, {1, 30, 0, -4, 0}});
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].error_count, 5);
  EXPECT_EQ(points[0].trials, 100);
  EXPECT_EQ(points[0].successes, 96);
  EXPECT_DOUBLE_EQ(points[0].percent, 96.0);
  EXPECT_NEAR(points[0].lower_percent, 90.16, 5e-3);
  EXPECT_NEAR(points[0].upper_percent, 98.43, 5e-3);
  // the exact share, not the memo's rounded 29
  EXPECT_DOUBLE_EQ(points[1].percent, 200.0 / 7);
  // negative trials: 0 % as the memo says, the whole range as interval
  EXPECT_EQ(points[2], (TrialChartPoint{1, -4, 0, 0.0, 0.0, 100.0}));
  EXPECT_TRUE(ChartPoints({}).empty());
}

// The byte order mark needs a literal of its own because a hex escape runs on through following
// hex digits: joined to "Fehler", \xBF would swallow the F and the e.
constexpr char kCsvHeader[] =
    "\xEF\xBB\xBF"
    "Fehler je Periode;Versuche;Erfolge;Exakt dekodiert in %;"
    "Untere 95-%-Grenze in %;Obere 95-%-Grenze in %\r\n";

TEST(TrialCsv, KnownRunInGermanSpreadsheetFormat) {
  std::vector<TrialResult> results = kKnownRun;
  results.push_back({3, 30, 29, 7, 2});
  results.push_back({-1, 30, 0, -4, 0});
  // Shares get two decimals with a decimal comma, and lines end in CR LF: 2 of 7 becomes 28,57.
  EXPECT_EQ(TrialCsv(ChartPoints(results)), std::string(kCsvHeader) +
                                                "5;100;96;96,00;90,16;98,43\r\n"
                                                "6;100;59;59,00;49,20;68,13\r\n"
                                                "7;100;4;4,00;1,57;9,84\r\n"
                                                "3;7;2;28,57;8,22;64,11\r\n"
                                                "-1;-4;0;0,00;0,00;100,00\r\n");
}

TEST(TrialCsv, NoPointsGiveTheHeaderAlone) {
  EXPECT_EQ(TrialCsv({}), kCsvHeader);
}

// Title

struct TitleCase {
  const char* name;
  CodeRows code;
  std::uint32_t period;
  const char* title;
};

std::ostream& operator<<(std::ostream& os, const TitleCase& c) {
  return os << c.name;
}

// The last period exceeds the signed 32-bit range and would print as -6 if it were treated as
// signed.
const TitleCase kTitleCases[] = {
    {"unpunctured",
     {"100111", "101011", "111101"},
     30,
     "G = 100111 / 101011 / 111101, Periode 30 Bit"},
    {"punctured",
     {{"100111", "101011", "111101"}, MatrixRows{"11", "10", "01"}},
     30,
     "G = 100111 / 101011 / 111101, P = 11 / 10 / 01, Periode 30 Bit"},
    {"p_ignored_when_off", {{"111", "101", "011"}}, 15, "G = 111 / 101 / 011, Periode 15 Bit"},
    {"period_unsigned",
     {"100111", "101011", "111101"},
     4294967290u,
     "G = 100111 / 101011 / 111101, Periode 4294967290 Bit"},
};

class ChartTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ChartTitle, NamesTheCode) {
  EXPECT_EQ(TrialChartTitle(GetParam().code, GetParam().period), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChartTitle, ::testing::ValuesIn(kTitleCases),
                         [](const ::testing::TestParamInfo<TitleCase>& info) {
                           return std::string(info.param.name);
                         });

// The trial core hands out the counts the chart needs.
TEST(ChartPoints, FromARealRunMatchTheMemoPercentages) {
  const Code code = *MakeCode(MatrixRows{"100111", "101011", "111101"});
  const TrialSequences sequences = *PrepareTrialSequences("EXAMPLE", code);
  Random31Generator generator;
  std::vector<TrialResult> results;
  // Error counts 0 to 13 give 14 results, so an index into results is also the error count.
  // Returning true lets the run continue.
  RunPeriodicErrorTrial(sequences, 5, 0, 13, 100, generator, [&](const TrialResult& r) {
    results.push_back(r);
    return true;
  });
  ASSERT_EQ(results.size(), 14u);
  for (const TrialResult& r : results) {
    EXPECT_EQ(r.trials, 100);
    EXPECT_EQ(r.percentage, TrialPercentage(r.successes, r.trials));
  }
  EXPECT_EQ(results[5].successes, 96);  // "Bei 5 ...: 96%"
  EXPECT_EQ(results[6].successes, 59);
  EXPECT_EQ(results[7].successes, 4);
}

}  // namespace
}  // namespace viterbi
