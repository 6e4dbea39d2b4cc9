/*
 * Checks CoupleErrors, which combines two strings position by position as (a XOR b) + '0' and cuts
 * the result to the shorter one. Random rounds use the same call twice, first to apply an error
 * pattern and then to recover it.
 */
#include "engine/received_word.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

#include "support/generator_matrices.h"

namespace viterbi {
namespace {

struct CouplingCase {
  const char* name;
  BitString a;
  BitString b;
  BitString coupled;
};

std::ostream& operator<<(std::ostream& os, const CouplingCase& c) {
  return os << c.name;
}

class CoupleErrorsTest : public ::testing::TestWithParam<CouplingCase> {};

TEST_P(CoupleErrorsTest, XorsCharacterCodesPlusZero) {
  const CouplingCase& c = GetParam();
  EXPECT_EQ(CoupleErrors(c.a, c.b), c.coupled);
  // XOR is symmetric and the cut depends on the shorter string, so swapping the arguments changes
  // nothing: "0110" and "011" give "000" either way.
  EXPECT_EQ(CoupleErrors(c.b, c.a), c.coupled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoupleErrorsTest,
    ::testing::Values(CouplingCase{"equal", "0110", "0110", "0000"},
                      CouplingCase{"differing", "1010", "0011", "1001"},
                      CouplingCase{"shorter_second", "0110", "011", "000"},
                      CouplingCase{"empty", "", "0101", ""},
                      // other characters keep the rule: '2' ^ '0' = 2, + '0' gives '2'
                      CouplingCase{"erasure", "2", "0", "2"},
                      // 'a' ^ '0' = 0x51, + 0x30 = 0x81: wraps within a byte
                      CouplingCase{"letter", "a", "0", "\x81"},
                      CouplingCase{"high_bytes", "\xFF", "\x01", "\x2E"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoupleErrors, ErrorPatternAndReceivedSequenceRestoreEachOther) {
  std::mt19937 rng(3);
  for (int round = 0; round < 50; ++round) {
    const BitString code = testing::RandomBits(rng() % 100, rng);
    // The pattern needs the length of code, or received would be cut. A code bit 1 with error 1 is
    // received as 0, and 1 XOR 0 gives the error 1 back.
    const BitString errors = testing::RandomBits(code.size(), rng);
    const BitString received = CoupleErrors(code, errors);
    EXPECT_EQ(CoupleErrors(code, received), errors);
  }
}

}  // namespace
}  // namespace viterbi
