/*
 * Pins the number sequence and the bounded draw of the generator, once through the process-wide
 * function and otherwise through fresh local generators, which start at state 1 whatever was drawn
 * elsewhere.
 */
#include "analyses/random31.h"

#include <gtest/gtest.h>

#include <vector>

namespace viterbi {
namespace {

TEST(Random31, ProcessSequenceStartsAtStateOne) {
  // This is the only test of the executable that draws from the process generator.
  const std::vector<std::int32_t> first = {Random31(), Random31(), Random31(), Random31(),
                                           Random31()};
  EXPECT_EQ(first, (std::vector<std::int32_t>{346, 13854878, 1621890440, 816282396, 1778554774}));
}

TEST(Random31, BelowThirtyFromAFreshState) {
  Random31Generator generator;
  std::vector<std::int32_t> values;
  for (int i = 0; i < 6; ++i) {
    values.push_back(generator.Below(30));
  }
  // The first five are the raw draws from state 1 taken modulo 30: 346 gives 16, 13854878 gives 8,
  // 1621890440 gives 20.
  EXPECT_EQ(values, (std::vector<std::int32_t>{16, 8, 20, 6, 4, 18}));
}

TEST(Random31, BelowZeroDrawsNothingAndNegativeBoundsStayInRange) {
  Random31Generator generator;
  EXPECT_EQ(generator.Below(0), 0);
  EXPECT_EQ(generator.state(), 1u);
  for (int i = 0; i < 1000; ++i) {
    const std::int32_t value = generator.Below(-7);
    EXPECT_GE(value, 0);
    EXPECT_LT(value, 7);
  }
}

}  // namespace
}  // namespace viterbi
