/*
 * Checks puncturing in both directions: PuncturedEncode drops code bits according to a matrix P,
 * and Depuncture fills the gaps with the erasure '2'. Both read P column by column, row 1 to row 3
 * within a column, and start again after the last column of row 1. Tables of named cases feed the
 * parameterised tests. The two "rate_one_half" cases share one sequence, so what the encoder sends
 * there is also what is depunctured. Separate tests compare P of all ones with the plain encoder
 * on random codes and try a very long period.
 */
#include "engine/puncturing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>

#include "engine/string_functions.h"
#include "engine/engine_messages.h"
#include "support/generator_matrices.h"
#include "support/message_recorder.h"

namespace viterbi {
namespace {

using testing::kDefaultG;
using testing::Matrix;

// Row 1 of p sets the period, and the entry in a row and column decides on that row's code bit in
// every step that falls on the column. In "rate_one_half", 5 information bits and 5 tail bits make
// 10 steps or 30 code bits; P keeps 4 of each 6, so sent has 20.
struct PunctureCase {
  const char* name;
  BitString information;
  Matrix p;
  BitString sent;
};

// GoogleTest prints a parameter through this operator; without it a failing case would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const PunctureCase& c) {
  return os << c.name;
}

class PuncturedEncodeTest : public ::testing::TestWithParam<PunctureCase> {};

TEST_P(PuncturedEncodeTest, SendsBitsWhoseEntryIsOne) {
  const PunctureCase& c = GetParam();
  testing::MessageRecorder recorder;
  EXPECT_EQ(PuncturedEncode(c.information, kDefaultG.row1, kDefaultG.row2, kDefaultG.row3, c.p.row1,
                            c.p.row2, c.p.row3),
            c.sent);
  // A valid call must show no message. The recorder is created before the call so that one would
  // be noticed.
  EXPECT_TRUE(recorder.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Examples, PuncturedEncodeTest,
    ::testing::Values(
        PunctureCase{"rate_one_half", "10110", {"11", "10", "01"}, "11011001100101011100"},
        // Symbols 0 and 4; the second period ends after two of its four columns.
        PunctureCase{"one_column_in_four", "1", {"1000", "1000", "1000"}, "111110"},
        PunctureCase{"diagonal", "1", {"1000", "0100", "0010"}, "10111"},
        PunctureCase{"tail_only", "", {"1", "1", "0"}, std::string(10, '0')},
        PunctureCase{"nothing_sent", "10110", {"0", "0", "0"}, ""},
        PunctureCase{"every_third_deleted", "1", {"1", "1", "0"}, "110001101111"},
        PunctureCase{"extra_columns_ignored", "1", {"1", "10", "11"}, "111001011101110111"},
        // Every entry other than "1" deletes, also one missing from a shorter row.
        PunctureCase{"other_entries_delete", "1", {"1x", "1?", "00"}, "110111"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PuncturedEncode, AllOnesEqualsPlainEncoder) {
  std::mt19937 rng(6);
  for (int trial = 0; trial < 20; ++trial) {
    // Rows have 2 to 11 characters and the information 0 to 29 bits, so empty information can
    // occur too. The fixed seed repeats the same trials on each run.
    const Matrix g = testing::RandomMatrix(2 + rng() % 10, rng);
    const BitString information = testing::RandomBits(rng() % 30, rng);
    EXPECT_EQ(PuncturedEncode(information, g.row1, g.row2, g.row3, "1", "1", "1"),
              EncodeSequence(information, g.row1, g.row2, g.row3));
  }
}

struct RefusalCase {
  const char* name;
  Matrix g;
  Matrix p;
  BitString information;
  const char* message;
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& c) {
  return os << c.name;
}

class PuncturedEncodeRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PuncturedEncodeRefusalTest, ShowsOneMessageAndReturnsEmpty) {
  const RefusalCase& c = GetParam();
  testing::MessageRecorder recorder;
  EXPECT_EQ(
      PuncturedEncode(c.information, c.g.row1, c.g.row2, c.g.row3, c.p.row1, c.p.row2, c.p.row3),
      "");
  // ASSERT, not EXPECT: without a message, reading element 0 below would be out of range.
  ASSERT_EQ(recorder.messages().size(), 1u);
  EXPECT_EQ(recorder.messages()[0], c.message);
}

// Rows 2 and 3 of P may not be shorter than row 1, while longer ones are accepted, as
// "extra_columns_ignored" shows above.
INSTANTIATE_TEST_SUITE_P(
    Refusals, PuncturedEncodeRefusalTest,
    ::testing::Values(
        // G is checked first, whatever P holds.
        RefusalCase{
            "unequal_g", {"100111", "101011", "11110"}, {"", "", ""}, "1", messages::kUnequalRows},
        RefusalCase{"empty_period", kDefaultG, {"", "1", "1"}, "1", messages::kPuncturingShape},
        RefusalCase{"row2_shorter", kDefaultG, {"11", "1", "11"}, "1", messages::kPuncturingShape},
        RefusalCase{"row3_shorter", kDefaultG, {"11", "11", ""}, "1", messages::kPuncturingShape},
        RefusalCase{
            "bad_information", kDefaultG, {"1", "1", "1"}, "1a", messages::kInformationCharacters}),
    [](const auto& info) { return std::string(info.param.name); });

// With P of "11", "10", "01", column 0 reads 1, 1, 0 and column 1 reads 1, 0, 1, so received 1101
// becomes 112 and then 021. The output ends at the first "1" entry for which no character is left,
// even within a column: 19 received characters give 29.
struct DepunctureCase {
  const char* name;
  BitString received;
  Matrix p;
  BitString depunctured;
};

std::ostream& operator<<(std::ostream& os, const DepunctureCase& c) {
  return os << c.name;
}

class DepunctureTest : public ::testing::TestWithParam<DepunctureCase> {};

TEST_P(DepunctureTest, InsertsErasures) {
  const DepunctureCase& c = GetParam();
  EXPECT_EQ(Depuncture(c.received, c.p.row1, c.p.row2, c.p.row3), c.depunctured);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, DepunctureTest,
    ::testing::Values(
        DepunctureCase{"rate_one_half",
                       "11011001100101011100",
                       {"11", "10", "01"},
                       "112021102021102021012021112020"},
        DepunctureCase{"cut_by_one",
                       "1101100110010101110",
                       {"11", "10", "01"},
                       "11202110202110202101202111202"},
        // The last period is completed with erasures.
        DepunctureCase{
            "period_runs_on", "111110", {"1000", "1000", "1000"}, "111222222222110222222222"},
        DepunctureCase{"stops_where_one_is_missing", "1101", {"11", "10", "01"}, "112021"},
        DepunctureCase{"no_puncturing", "10110", {"1", "1", "1"}, "10110"},
        DepunctureCase{"characters_copied", "a2", {"1", "1", "0"}, "a22"},
        DepunctureCase{"empty", "", {"10", "01", "00"}, ""},
        // Every entry other than "1", and a missing one, is an erasure.
        DepunctureCase{"other_entries_erase", "1111", {"1x", "1", "1?"}, "1112221"},
        // Nothing can be taken: no end, so nothing at all.
        DepunctureCase{"no_one_in_period", "101", {"00", "00", "00"}, ""},
        DepunctureCase{"empty_period", "101", {"", "1", "1"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// An eight-bit column count would wrap at 256 and never reach column 299. Each period gives 3 *
// 300 = 900 characters, with the "1" of row 3 at index 3 * 299 + 2 = 899. The second received
// character lands 900 further on, at 1799, which leaves 1800 - 2 = 1798 erasures.
TEST(Depuncture, LongPeriodsBeyondAnEightBitCount) {
  // A period of 300 columns whose only "1" is the last entry of row 3.
  const BitString none(300, '0');
  const BitString last = none.substr(0, 299) + "1";
  const BitString depunctured = Depuncture("11", none, none, last);
  ASSERT_EQ(depunctured.size(), 2 * 900u);
  EXPECT_EQ(depunctured[899], '1');
  EXPECT_EQ(depunctured[1799], '1');
  EXPECT_EQ(std::count(depunctured.begin(), depunctured.end(), '2'), 1798);
}

}  // namespace
}  // namespace viterbi
