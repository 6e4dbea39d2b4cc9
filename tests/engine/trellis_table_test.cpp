/*
 * Checks the table that holds one byte per trellis state, built from the three rows of a generator
 * matrix. Most cases compare the whole table as hex text. The others compare two tables built from
 * rows that must count as equal, or look at single entries of the largest table. Row 1 sets the
 * number of columns K, and the table then has 2^(K-1) entries.
 */
#include "engine/trellis_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace viterbi {
namespace {

std::string Hex(const TrellisTable& table) {
  std::string text;
  for (const std::uint8_t byte : table) {
    // Exactly large enough for a separating space, two hex digits and the terminating null.
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%s%02X", text.empty() ? "" : " ", byte);
    text += buffer;
  }
  return text;
}

struct TableCase {
  const char* name;
  BitString row1, row2, row3;
  std::string hex;
};

std::ostream& operator<<(std::ostream& os, const TableCase& c) {
  return os << c.name;
}

class TrellisTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(TrellisTableTest, BuildsBytesOfEveryState) {
  const TableCase& c = GetParam();
  TrellisTable table{0xFF};  // leftovers of an earlier table are dropped
  BuildTrellisTable(table, c.row1, c.row2, c.row3);
  EXPECT_EQ(Hex(table), c.hex);
}

// A byte holds the symbol from the even predecessor in its top three bits, the symbol from the odd
// one in the next three, and the input bit twice at the bottom. In "small", state 2 is C7 = 110
// 001 11: input bit 1 from state 0 gives 110, from state 1 it gives 001.
INSTANTIATE_TEST_SUITE_P(
    Matrices, TrellisTableTest,
    ::testing::Values(TableCase{"small", "111", "101", "011", "1C A8 C7 73"},
                      TableCase{"memory_one", "10", "11", "01", "0C D7"},
                      TableCase{"default", "100111", "101011", "111101",
                                "1C C4 A8 70 70 A8 C4 1C 38 E0 8C 54 54 8C E0 38 "
                                "E3 3B 57 8F 8F 57 3B E3 C7 1F 73 AB AB 73 1F C7"},
                      // A "2" carries out of its field into the neighbouring one.
                      TableCase{"digit_two_carries", "121", "101", "011", "1C 58 C7 03"},
                      // No predecessors to fill: one zero byte, or nothing at all.
                      TableCase{"single_column", "1", "1", "1", "00"},
                      TableCase{"empty_rows", "", "", "", ""},
                      TableCase{"too_long", std::string(17, '1'), std::string(17, '1'),
                                std::string(17, '1'), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrellisTable, MissingCharactersOfShorterRowsCountAsZero) {
  TrellisTable shorter, padded;
  BuildTrellisTable(shorter, "1011", "1", "");
  BuildTrellisTable(padded, "1011", "1000", "0000");
  EXPECT_EQ(shorter, padded);
}

// Row 2 is cut from "10111" to "101" and row 3 from "0111111" to "011", because row 1 has three
// columns.
TEST(TrellisTable, ColumnsBeyondRowOneAreIgnored) {
  TrellisTable longer, plain;
  BuildTrellisTable(longer, "111", "10111", "0111111");
  BuildTrellisTable(plain, "111", "101", "011");
  EXPECT_EQ(longer, plain);
}

// Sixteen columns are the most that give a table; the case with seventeen above yields an empty
// one.
TEST(TrellisTable, SixteenColumnsFillEveryState) {
  TrellisTable table;
  const BitString row(16, '1');
  BuildTrellisTable(table, row, row, row);
  ASSERT_EQ(table.size(), 1u << 15);
  // From state 0 with bit 1 only tap 0 counts: symbol 111 from the even predecessor.
  EXPECT_EQ(EvenPredecessorSymbol(table[1u << 14]), 7);
  EXPECT_EQ(table[1u << 14] & 3, 3);
  EXPECT_EQ(table[0], 0x1C);  // 000 from state 0, 111 from state 1
}

}  // namespace
}  // namespace viterbi
