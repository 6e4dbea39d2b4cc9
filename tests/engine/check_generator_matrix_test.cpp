/*
 * Checks that a generator matrix is either accepted without a word or refused with exactly one
 * message. Each case gives three rows and the message expected, and a recorder collects what the
 * engine reports during the call.
 */
#include "engine/string_functions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/engine_messages.h"
#include "support/message_recorder.h"

namespace viterbi {
namespace {

struct CheckCase {
  const char* name;
  BitString row1, row2, row3;
  const char* message;  // nullptr when G is accepted
};

std::ostream& operator<<(std::ostream& os, const CheckCase& c) {
  return os << c.name;
}

class GeneratorMatrixCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(GeneratorMatrixCheckTest, ReportsAtMostOneMessage) {
  const CheckCase& c = GetParam();
  // Has to exist before the call below, or it would miss the message.
  testing::MessageRecorder recorder;
  EXPECT_EQ(CheckGeneratorMatrix(c.row1, c.row2, c.row3), c.message == nullptr);
  if (c.message == nullptr) {
    EXPECT_TRUE(recorder.messages().empty());
  } else {
    // Stops the test here, because reading the first message of an empty list would be undefined.
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0], c.message);
  }
}

// Only the shape counts, so letters pass. Sixteen columns are accepted, one and seventeen refused.
// Three empty rows are equally long and therefore fail on the constraint length, not on unequal
// rows.
INSTANTIATE_TEST_SUITE_P(
    Matrices, GeneratorMatrixCheckTest,
    ::testing::Values(CheckCase{"default", "100111", "101011", "111101", nullptr},
                      CheckCase{"letters_pass", "abc", "1x1", "0y1", nullptr},
                      CheckCase{"sixteen_columns", std::string(16, '1'), std::string(16, '0'),
                                std::string(16, '1'), nullptr},
                      // unequal rows
                      CheckCase{"row3_short", "111", "101", "01", messages::kUnequalRows},
                      CheckCase{"row1_short", "11", "101", "011", messages::kUnequalRows},
                      CheckCase{"row2_long", "111", "1010", "011", messages::kUnequalRows},
                      // constraint length
                      CheckCase{"empty", "", "", "", messages::kConstraintLength},
                      CheckCase{"one_column", "1", "1", "0", messages::kConstraintLength},
                      CheckCase{"seventeen_columns", std::string(17, '1'), std::string(17, '1'),
                                std::string(17, '1'), messages::kConstraintLength}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viterbi
