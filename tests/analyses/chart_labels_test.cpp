/*
 * Checks the text and the choice of a logarithmic axis's labels: exponents written as
 * superscripts, and the decades that fall within the axis limits.
 */
#include "analyses/chart_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace viterbi {
namespace {

struct PowerCase {
  int exponent;
  const char* label;
};

class PowerOfTenLabelTest : public ::testing::TestWithParam<PowerCase> {};

TEST_P(PowerOfTenLabelTest, WritesTheExponentRaised) {
  EXPECT_EQ(PowerOfTenLabel(GetParam().exponent), GetParam().label);
}

// 1e-486 is too small for a double, so the label has to come from the integer exponent.
INSTANTIATE_TEST_SUITE_P(Exponents, PowerOfTenLabelTest,
                         ::testing::Values(PowerCase{0, "10⁰"}, PowerCase{1, "10¹"},
                                           PowerCase{-1, "10⁻¹"}, PowerCase{-7, "10⁻⁷"},
                                           PowerCase{-10, "10⁻¹⁰"}, PowerCase{-15, "10⁻¹⁵"},
                                           PowerCase{23, "10²³"}, PowerCase{-486, "10⁻⁴⁸⁶"}));

TEST(Decades, AreThePowersOfTenWithinTheAxis) {
  EXPECT_EQ(Decades(1e-6, 1.0), (std::vector<int>{-6, -5, -4, -3, -2, -1, 0}));
  // 1e-5 lies below 3e-5 and 1 above 0.5, so both drop out; limits that are themselves powers
  // count.
  EXPECT_EQ(Decades(3e-5, 0.5), (std::vector<int>{-4, -3, -2, -1}));
  EXPECT_EQ(Decades(1e-15, 1e-15), std::vector<int>{-15});
  EXPECT_TRUE(Decades(2e-3, 5e-3).empty());
}

}  // namespace
}  // namespace viterbi
