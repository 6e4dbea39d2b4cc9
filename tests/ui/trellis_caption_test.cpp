/*
 * Compares the complete caption that TrellisCaption builds from a code, a received length and an
 * optional distance with a table of expected German texts.
 */
#include "ui/trellis_caption.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace viterbi {
namespace {

// `name` becomes the test's suffix. An empty `distance` stands for a decoding that has no result
// yet.
struct CaptionCase {
  const char* name;
  CodeRows code;
  std::size_t received_bits;
  std::optional<Distance> distance;
  const char* expected;
};

class TrellisCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(TrellisCaptionTest, NamesTheCodeTheWordAndTheDistance) {
  const CaptionCase& c = GetParam();
  EXPECT_EQ(TrellisCaption(c.code, c.received_bits, c.distance), c.expected);
}

// Each row read in octal gives the caption's numbers: 100 111 is 47, 101 011 is 53 and 111 101 is
// 75. The row length, 6, is K.
const MatrixRows kDefaultG{"100111", "101011", "111101"};

// With `true` the distance counts half units: 3 is printed as 1,5 and 4 as 2, without a decimal
// part.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrellisCaptionTest,
    ::testing::Values(
        CaptionCase{"plain",
                    {kDefaultG, std::nullopt},
                    120,
                    Distance(18, false),
                    "G = (47, 53, 75) oktal, K = 6, 120 empfangene Bits, Abstand: 18"},
        // Half units: a decimal comma, whatever the locale.
        CaptionCase{"punctured_half",
                    {{"111", "101", "111"}, MatrixRows{"11", "10", "01"}},
                    16,
                    Distance(3, true),
                    "G = (7, 5, 7) oktal, P = (11, 10, 01), K = 3, 16 empfangene Bits, "
                    "Abstand: 1,5"},
        CaptionCase{"punctured_whole",
                    {{"11", "10", "01"}, MatrixRows{"1", "1", "0"}},
                    0,
                    Distance(4, true),
                    "G = (3, 2, 1) oktal, P = (1, 1, 0), K = 2, 0 empfangene Bits, Abstand: 2"},
        // Before the last step.
        CaptionCase{"not_yet",
                    {kDefaultG, std::nullopt},
                    7,
                    std::nullopt,
                    "G = (47, 53, 75) oktal, K = 6, 7 empfangene Bits, Abstand: \x96"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viterbi
