/*
 * Checks how counted errors and theory curves become the data of a bit-error-rate chart and a CSV
 * file. Points hold one error count per decision; from them come the chart points with their
 * confidence intervals and the CSV rows, to which the theory values are joined. The remaining
 * tests cover the chart's geometry: grid, logarithmic floor, clipping and tick steps. Expected
 * values are written out, except for one interval that is recomputed while the CSV text is built.
 */
#include "analyses/ber_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace viterbi {
namespace {

// Derives the key from the same value it stores, so the two cannot disagree within a point.
BerPoint Point(double ebn0_db, std::vector<std::pair<Decision, ErrorCount>> counts) {
  return {ebn0_db, PointKey(ebn0_db), std::move(counts)};
}

// 25 errors in 10000 bits give the rate 0.0025, which reappears in the CSV as 2,5000E-03.
const ErrorCount kSome{
    .frames = 100, .frame_errors = 7, .bits = 10000, .bit_errors = 25, .error_squares = 121};

TEST(BerTable, ChartPointsOfOneDecisionInPointOrder) {
  const std::vector<BerPoint> points = {
      Point(0, {{Decision::kHard, kSome}, {Decision::kSoft, ErrorCount{}}}),
      Point(0.5, {{Decision::kSoft, kSome}})};
  const std::vector<BerChartPoint> hard = ChartPointsOf(points, Decision::kHard);
  ASSERT_EQ(hard.size(), 1u);
  EXPECT_DOUBLE_EQ(hard[0].ebn0_db, 0);
  EXPECT_DOUBLE_EQ(hard[0].ber, 0.0025);
  EXPECT_LT(hard[0].interval.low, 0.0025);
  EXPECT_GT(hard[0].interval.high, 0.0025);
  const std::vector<BerChartPoint> soft = ChartPointsOf(points, Decision::kSoft);
  // The empty count at 0 dB still yields a point; a decision is left out only where the point has
  // no entry for it, as kSoft3 shows below.
  ASSERT_EQ(soft.size(), 2u);
  EXPECT_DOUBLE_EQ(soft[1].ebn0_db, 0.5);
  EXPECT_TRUE(ChartPointsOf(points, Decision::kSoft3).empty());
}

TEST(BerTable, TheoryGridCoversTheRangeInSmallSteps) {
  const std::vector<double> grid = TheoryGrid(0, 7);
  // 7 dB in steps of 0.05 dB are 140 steps, and both ends count, hence 141 values.
  ASSERT_EQ(grid.size(), 141u);
  EXPECT_DOUBLE_EQ(grid.front(), 0);
  EXPECT_DOUBLE_EQ(grid.back(), 7);
  EXPECT_NEAR(grid[1] - grid[0], 0.05, 1e-12);
  // At 0.05 dB, 60 dB would need 1201 values, so the cap of 401 widens the step to 0.15 dB.
  EXPECT_EQ(TheoryGrid(-20, 40).size(), 401u) << "at most 401 values";
  EXPECT_EQ(TheoryGrid(3, 3), std::vector<double>{3});
}

TEST(BerTable, LogAxisFloorIsThePowerOfTenBelowTheLeast) {
  // Zero and negative rates have no logarithm and are passed over: the least positive value,
  // 3.4e-5, sets the floor. With no values at all the floor is 1e-6, and it never drops below
  // 1e-15 however small the rate.
  EXPECT_DOUBLE_EQ(LogAxisFloor({0.2, 3.4e-5, 0.0, -1}), 1e-5);
  EXPECT_DOUBLE_EQ(LogAxisFloor({1e-4}), 1e-4) << "an exact power keeps its decade";
  EXPECT_DOUBLE_EQ(LogAxisFloor({}), 1e-6);
  EXPECT_DOUBLE_EQ(LogAxisFloor({1e-30}), 1e-15);
  EXPECT_DOUBLE_EQ(LogAxisFloor({0.5}), 0.1);
}

TEST(BerTable, CsvForAGermanSpreadsheet) {
  const std::vector<BerPoint> points = {
      Point(2.5, {{Decision::kHard, kSome}, {Decision::kSoft3, ErrorCount{}}})};
  TheoryCurves theory;
  theory.status = BoundsStatus::kBounds;
  // After the Eb/N0 value come the uncoded rate, the soft bound and the hard bound, in the order
  // of their CSV columns.
  theory.points = {{2.5, 0.0125, 1.5e-4, 0.042, true, true}};
  const std::string csv = BerCsv(points, theory);
  EXPECT_EQ(
      csv,
      "\xEF\xBB\xBF"
      "Eb/N0 in dB;Entscheidung;Rahmen;Rahmenfehler;Bits;Bitfehler;Bitfehlerrate;"
      "Untere 95-%-Grenze;Obere 95-%-Grenze;Uncodiert (Theorie);Schranke weich;"
      "Schranke hart;Anmerkung\r\n"
      "2,5;hart;100;7;10000;25;2,5000E-03;" +
          [] {
            // Taking the limits from the function itself lets this test pin only their formatting;
            // the decimal point is then swapped for a comma.
            const Interval i = ConfidenceInterval95(kSome);
            char text[64];
            std::snprintf(text, sizeof text, "%.4E;%.4E", i.low, i.high);
            std::string s = text;
            for (char& c : s) {
              c = c == '.' ? ',' : c;
            }
            return s;
          }() +
          ";1,2500E-02;1,5000E-04;4,2000E-02;\r\n"
          "2,5;weich (3 Bit);0;0;0;0;0,0000E+00;0,0000E+00;1,0000E+00;1,2500E-02;"
          "1,5000E-04;4,2000E-02;\r\n");
  // Without bounds (a catastrophic code) the bound fields stay empty.
  theory.status = BoundsStatus::kCatastrophic;
  // The bounds are still set in the point, so it is the status that blanks them. The uncoded rate
  // stays, as it does not depend on the code.
  EXPECT_NE(BerCsv(points, theory).find(";1,2500E-02;;;\r\n"), std::string::npos);
  EXPECT_EQ(BerCsv({}, {}).find("\r\n") + 2, BerCsv({}, {}).size()) << "the header alone";
}

// A point without bit errors has only an upper bound; the CSV says so.
TEST(BerTable, CsvNamesTheRatesKnownOnlyAsAnUpperBound) {
  const ErrorCount none{.frames = 10, .frame_errors = 0, .bits = 10000, .bit_errors = 0};
  EXPECT_TRUE(IsUpperBound(none));
  EXPECT_FALSE(IsUpperBound(kSome));
  EXPECT_FALSE(IsUpperBound(ErrorCount{})) << "nothing sent, nothing measured";
  const std::string csv =
      BerCsv({Point(6, {{Decision::kSoft, none}, {Decision::kHard, kSome}})}, {});
  // The first line break ends the header, so adding 2 lands on the soft row, and the next one
  // leads to the hard row.
  const std::size_t first = csv.find("\r\n") + 2;
  const std::size_t second = csv.find("\r\n", first) + 2;
  // With no errors the upper limit is -ln(0.025) = 3.6889 errors, divided by 10000 bits. The empty
  // theory also leaves the uncoded field blank.
  EXPECT_EQ(csv.substr(first, second - first),
            "6;weich (unquantisiert);10;0;10000;0;0,0000E+00;0,0000E+00;3,6889E-04;;;;"
            "keine Bitfehler: Bitfehlerrate unter der oberen 95-%-Grenze\r\n");
  EXPECT_EQ(csv.substr(second).rfind(";\r\n"), csv.size() - second - 3)
      << "a measured rate carries no note";
}

// --- Chart geometry ---

struct ClipCase {
  // Becomes the test name's suffix, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  std::vector<CurvePoint> curve;
  std::vector<CurvePoint> clipped;  // within 1e-5 .. 1
};

class ClipToRateRangeTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipToRateRangeTest, KeepsTheRunInsideAndEndsOnTheLimits) {
  const std::vector<CurvePoint> clipped = ClipToRateRange(GetParam().curve, 1e-5, 1.0);
  const std::vector<CurvePoint>& expected = GetParam().clipped;
  // Must stop the test on a mismatch, since the loop indexes both curves by the expected size.
  ASSERT_EQ(clipped.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(clipped[i].x, expected[i].x, 1e-12) << i;
    // Comparing logarithms gives the same relative tolerance at 1e-5 as at 1.
    EXPECT_NEAR(std::log10(clipped[i].y), std::log10(expected[i].y), 1e-12) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Curves, ClipToRateRangeTest,
    ::testing::Values(ClipCase{"inside", {{0, 0.1}, {1, 1e-3}}, {{0, 0.1}, {1, 1e-3}}},
                      // log y falls 4 decades per dB from 1e-3: 1e-5 is reached half-way.
                      ClipCase{"falls_below",
                               {{0, 0.1}, {1, 1e-3}, {2, 1e-7}, {3, 1e-9}},
                               {{0, 0.1}, {1, 1e-3}, {1.5, 1e-5}}},
                      // A bound above 1 enters the chart a third of the way to 1e-2.
                      ClipCase{
                          "enters_from_above", {{0, 10}, {1, 1e-2}}, {{1.0 / 3.0, 1}, {1, 1e-2}}},
                      ClipCase{"both_limits",
                               {{0, 10}, {1, 1e-2}, {2, 1e-8}},
                               {{1.0 / 3.0, 1}, {1, 1e-2}, {1.5, 1e-5}}},
                      // Rates that cannot be drawn end the curve without a point on the limit.
                      ClipCase{"to_zero", {{0, 1e-2}, {1, 0}, {2, 1e-3}}, {{0, 1e-2}}},
                      ClipCase{"from_nan", {{0, std::nan("")}, {1, 1e-2}}, {{1, 1e-2}}},
                      ClipCase{"all_below", {{0, 1e-6}, {1, 1e-9}}, {}}, ClipCase{"empty", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EbN0TickStep, RoundStepsForTheRange) {
  EXPECT_EQ(EbN0TickStep(0, 3.5), 0.5);
  EXPECT_EQ(EbN0TickStep(0, 4), 0.5);
  EXPECT_EQ(EbN0TickStep(0, 7), 1.0);
  EXPECT_EQ(EbN0TickStep(-5, 5), 1.0);
  EXPECT_EQ(EbN0TickStep(-2, 15), 2.0);
  EXPECT_EQ(EbN0TickStep(-20, 40), 5.0);
}

}  // namespace
}  // namespace viterbi
