#include "analyses/error_statistics.h"

#include <gtest/gtest.h>

namespace viterbi {
namespace {

TEST(ErrorCount, AddsFieldByField) {
  ErrorCount a{3, 2, 3000, 7, 29};
  a += ErrorCount{1, 1, 1000, 4, 16};
  EXPECT_EQ(a, (ErrorCount{4, 3, 4000, 11, 45}));
  EXPECT_DOUBLE_EQ(BitErrorRate(a), 11.0 / 4000.0);
  EXPECT_EQ(BitErrorRate(ErrorCount{}), 0.0);
}

// --- Confidence interval ---

TEST(ConfidenceInterval95, EdgeCases) {
  const Interval none = ConfidenceInterval95(ErrorCount{});
  EXPECT_EQ(none.low, 0.0);
  EXPECT_EQ(none.high, 1.0);
  const Interval clean = ConfidenceInterval95(ErrorCount{1000, 0, 1'000'000, 0, 0});
  EXPECT_EQ(clean.low, 0.0);
  EXPECT_NEAR(clean.high, 3.689e-6, 1e-9);
  // Every bit wrong: the interval stays within 0 .. 1.
  const Interval all = ConfidenceInterval95(ErrorCount{2, 2, 20, 20, 200});
  EXPECT_LE(all.high, 1.0);
  EXPECT_LE(all.low, 1.0);
}

// 100 errors spread one per frame are Poisson: the exact 95 % bounds are
// 81.36 and 121.63 errors.
TEST(ConfidenceInterval95, IndependentErrorsGiveThePoissonInterval) {
  const ErrorCount spread{10'000, 100, 10'000'000, 100, 100};
  const Interval interval = ConfidenceInterval95(spread);
  EXPECT_NEAR(interval.low * 1e7, 81.36, 0.1);
  EXPECT_NEAR(interval.high * 1e7, 121.63, 0.1);
}

// The same 100 errors in bursts of 10 are worth about 10 independent events
// (exact bounds 4.80 and 18.39), scaled back by the burst size.
TEST(ConfidenceInterval95, BurstsWidenIt) {
  const ErrorCount bursts{10'000, 10, 10'000'000, 100, 1000};
  const Interval wide = ConfidenceInterval95(bursts);
  EXPECT_NEAR(wide.low * 1e6, 4.80, 0.1);
  EXPECT_NEAR(wide.high * 1e6, 18.39, 0.3);
  // A single frame tells nothing about bursts: counted as one event.
  const Interval single = ConfidenceInterval95(ErrorCount{1, 1, 1000, 50, 2500});
  EXPECT_LT(single.low, 0.05 * 0.1);
  EXPECT_GT(single.high, 0.05 * 4);
}

}  // namespace
}  // namespace viterbi
