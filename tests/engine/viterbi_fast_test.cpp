// The fast decoder against the plain reference, on every add-compare-select
// path this CPU can run.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/code.h"
#include "engine/string_functions.h"
#include "engine/detail/viterbi_core.h"
#include "engine/trellis_table.h"
#include "support/generator_matrices.h"
#include "engine/detail/branch_metrics.h"
#include "support/step_counts.h"

namespace viterbi::detail {
namespace {

using testing::DrawRows;
using testing::Matrix;
using testing::Rows;

// Tabulates a metric for all eight branch symbols h against all 256 received values y, indexed
// [h][y], so that both decoders are fed identical costs.
BranchMetricTable TableOf(std::uint8_t (*metric)(std::uint8_t, std::uint8_t)) {
  BranchMetricTable table{};
  for (unsigned h = 0; h < 8; ++h) {
    for (unsigned y = 0; y < 256; ++y) {
      table[h][y] = metric(static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(y));
    }
  }
  return table;
}

// These tables live for the whole program, which lets the test cases below keep plain pointers to
// them.
const BranchMetricTable kPlain = TableOf(SymbolDistance);
const BranchMetricTable kErasure = TableOf(ErasureSymbolDistance);

// Random metrics below `limit`, in general not a sum over the three bits.
BranchMetricTable RandomMetrics(unsigned limit, std::mt19937& rng) {
  BranchMetricTable table{};
  for (auto& row : table) {
    for (std::uint8_t& cell : row) {
      // The limit may be at most 256, or the cast would cut values off, and it must not be 0
      // because of the remainder.
      cell = static_cast<std::uint8_t>(rng() % limit);
    }
  }
  return table;
}

// How the generator matrix of a case is drawn.
// How the received values are drawn.
enum class Received {
  kNoisyCode,  // a code sequence with one character in eight inverted
  kBits,       // "0"/"1" at random
  kErasures,   // "0", "1", "2" at random
  kAnyByte,    // every value 0..255
  kFewValues,  // only 000 and 111: equal metrics on many branches
};

// One kind of input, which the test runs for every K from 2 to 16. The pointer in metrics is not
// owned.
struct FastCase {
  const char* name;
  Rows rows;
  Received received;
  const BranchMetricTable* metrics;  // nullptr: random metrics below 8
  unsigned start_shift;              // starting metric 2^(m + start_shift)
};

std::ostream& operator<<(std::ostream& os, const FastCase& c) {
  return os << c.name;
}

// Returns one packed value per trellis step. Only kNoisyCode reads g, and it needs a non-empty row
// 1 there; for the other kinds an empty matrix will do.
std::vector<std::uint8_t> DrawSymbols(Received kind, const Matrix& g, std::size_t steps,
                                      std::mt19937& rng) {
  std::vector<std::uint8_t> symbols(steps);
  switch (kind) {
    case Received::kNoisyCode: {
      const std::size_t m = g.row1.size() - 1;
      // The encoder appends m tail bits, so steps - m information bits fill exactly the wanted
      // number of steps. With steps <= m there is no room for information, and the subtraction
      // would wrap around without the check.
      const BitString information = testing::RandomBits(steps > m ? steps - m : 0, rng);
      BitString code = EncodeSequence(information, g.row1, g.row2, g.row3);
      // Matters when steps < m: the tail alone is then longer than wanted and gets cut to three
      // characters per step.
      code.resize(3 * steps, '0');
      for (std::size_t l = 0; l < steps; ++l) {
        // The first character is the highest bit: "101" becomes 4 + 0 + 1 = 5.
        unsigned y =
            4u * (code[3 * l] - '0') + 2u * (code[3 * l + 1] - '0') + (code[3 * l + 2] - '0');
        if (rng() % 8 == 0) {
          y ^= 1u << (rng() % 3);
        }
        symbols[l] = static_cast<std::uint8_t>(y);
      }
      break;
    }
    case Received::kBits:
      for (std::uint8_t& y : symbols) {
        y = static_cast<std::uint8_t>(rng() % 8);
      }
      break;
    case Received::kErasures:
      // Packed as the punctured decoder packs them: two bits per character.
      for (std::uint8_t& y : symbols) {
        // The characters 2, 0, 1 become 32 + 0 + 1 = 33, in binary 10 00 01.
        y = static_cast<std::uint8_t>(16 * (rng() % 3) + 4 * (rng() % 3) + rng() % 3);
      }
      break;
    case Received::kAnyByte:
      for (std::uint8_t& y : symbols) {
        y = static_cast<std::uint8_t>(rng() % 256);
      }
      break;
    case Received::kFewValues:
      for (std::uint8_t& y : symbols) {
        y = rng() % 2 ? 7 : 0;
      }
      break;
  }
  return symbols;
}

class DecodeTrellisFastTest : public ::testing::TestWithParam<FastCase> {};

// Runs the reference once per input and then each supported path on the same input. Both the
// decoded bits and the distance must match, since a wrong path metric need not change the bits.
TEST_P(DecodeTrellisFastTest, EqualsReferenceOnEveryPath) {
  const FastCase& c = GetParam();
  std::mt19937 rng(0);
  DecoderBuffers shared;  // reused by every decode, as a trial would
  // m runs from 1 to 15, that is from 2 to 32768 states, so tables both smaller and larger than a
  // vector register are met.
  for (std::size_t k = 2; k <= 16; ++k) {
    const unsigned m = static_cast<unsigned>(k - 1);
    const Matrix g = DrawRows(c.rows, k, rng);
    TrellisTable table;
    BuildTrellisTable(table, g.row1, g.row2, g.row3);
    // Random metrics are drawn afresh for each K, and only for cases without a table of their own.
    const BranchMetricTable metrics = c.metrics ? *c.metrics : RandomMetrics(8, rng);
    const FastBranchMetrics fast_metrics(metrics);
    const PathMetric start = PathMetric{1} << (m + c.start_shift);
    for (const std::size_t steps : testing::StepCounts(m, 10, rng)) {
      const std::vector<std::uint8_t> symbols = DrawSymbols(c.received, g, steps, rng);
      PathMetric expected_distance = 0;
      const BitString expected =
          DecodeTrellis(table, m, symbols, metrics, start, expected_distance);
      for (const AcsPath path : SupportedAcsPaths()) {
        // The reference reads the table built above, while the fast decoder gets the trellis that
        // MakeCode holds, so a match also shows that both ways of building it agree. Trellis and
        // symbols are set again for each path, so that no path depends on what the one before left
        // in the buffers.
        UseTrellis(shared, MakeCode(g)->Data().trellis);
        shared.symbols = symbols;
        PathMetric distance = 0;
        EXPECT_EQ(DecodeTrellisFast(shared, fast_metrics, start, distance, path), expected)
            << "K = " << k << ", " << steps << " steps, " << AcsPathName(path);
        EXPECT_EQ(distance, expected_distance)
            << "K = " << k << ", " << steps << " steps, " << AcsPathName(path);
      }
    }
  }
}

// The groups aim at different parts of the decoder. Where many metrics are equal, the survivor is
// decided by the tie rule alone, and there a different choice shows up in the bits while the
// distance stays right. Odd input bytes make the raw metrics large, and the random tables break
// the structure that the two real metrics have.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DecodeTrellisFastTest,
    ::testing::Values(
        // the two decoders' metrics and starting metrics
        FastCase{"plain_noisy_code", Rows::kRandom, Received::kNoisyCode, &kPlain, 0},
        FastCase{"plain_random_bits", Rows::kRandom, Received::kBits, &kPlain, 0},
        FastCase{"plain_any_byte", Rows::kRandom, Received::kAnyByte, &kPlain, 0},
        FastCase{"plain_odd_rows", Rows::kOdd, Received::kAnyByte, &kPlain, 0},
        FastCase{"erasure_noisy_code", Rows::kRandom, Received::kNoisyCode, &kErasure, 1},
        FastCase{"erasure_erasures", Rows::kRandom, Received::kErasures, &kErasure, 1},
        FastCase{"erasure_any_byte", Rows::kOdd, Received::kAnyByte, &kErasure, 1},
        // ties
        FastCase{"plain_zero_rows", Rows::kZero, Received::kAnyByte, &kPlain, 0},
        FastCase{"plain_identical_rows", Rows::kIdentical, Received::kFewValues, &kPlain, 0},
        FastCase{"erasure_zero_rows", Rows::kZero, Received::kErasures, &kErasure, 1},
        FastCase{"erasure_identical_rows", Rows::kIdentical, Received::kErasures, &kErasure, 1},
        // metrics that are no sum over the bits (the SSE2 loop cannot take them)
        FastCase{"random_metrics", Rows::kRandom, Received::kAnyByte, nullptr, 0},
        FastCase{"random_metrics_zero_rows", Rows::kZero, Received::kAnyByte, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Starting metrics on both sides of the limit below which the 8-bit metrics
// run from the first step, and far beyond it.
TEST(DecodeTrellisFast, StartingMetricsAroundTheWrapLimit) {
  std::mt19937 rng(0);
  DecoderBuffers buffers;
  const FastBranchMetrics fast_plain(kPlain);
  for (const std::size_t k : {2, 5, 6, 7, 8, 10}) {
    const unsigned m = static_cast<unsigned>(k - 1);
    const Matrix g = testing::RandomMatrix(k, rng);
    // Has to come before the reference decode, which reads its table from buffers.trellis here.
    UseTrellis(buffers, MakeCode(g)->Data().trellis);
    // The largest reduced metric of kPlain is 3, so a path gains at most 3 * m in m steps.
    // Starting at 127 - 3 * m it can just reach 127, and one more passes that. For K = 7, m is 6
    // and the two values are 109 and 110. The unsigned subtraction cannot wrap, as m is at most 9
    // here. 255 and 256 lie on both sides of what a byte can hold.
    for (const PathMetric start : {PathMetric{0}, PathMetric{1}, PathMetric{127 - 3 * m},
                                   PathMetric{128 - 3 * m}, PathMetric{127}, PathMetric{128},
                                   PathMetric{255}, PathMetric{256}, PathMetric{1} << 20}) {
      // m steps leave no information bit, m + 1 leave a single one, and 60 give a run of ordinary
      // length.
      for (const std::size_t steps : {std::size_t{m}, std::size_t{m + 1}, std::size_t{60}}) {
        const std::vector<std::uint8_t> symbols = DrawSymbols(Received::kBits, g, steps, rng);
        PathMetric expected_distance = 0;
        const BitString expected =
            DecodeTrellis(buffers.trellis->table, m, symbols, kPlain, start, expected_distance);
        for (const AcsPath path : SupportedAcsPaths()) {
          buffers.symbols = symbols;
          PathMetric distance = 0;
          EXPECT_EQ(DecodeTrellisFast(buffers, fast_plain, start, distance, path), expected)
              << "K = " << k << ", start " << start << ", " << AcsPathName(path);
          EXPECT_EQ(distance, expected_distance)
              << "K = " << k << ", start " << start << ", " << AcsPathName(path);
        }
      }
    }
  }
}

// Metrics too wide for 8-bit comparisons take the exact decoder.
TEST(DecodeTrellisFast, WideMetricsStayExact) {
  std::mt19937 rng(1);
  DecoderBuffers buffers;
  for (const std::size_t k : {3, 7, 9}) {
    const unsigned m = static_cast<unsigned>(k - 1);
    const Matrix g = testing::RandomMatrix(k, rng);
    UseTrellis(buffers, MakeCode(g)->Data().trellis);
    // Cells may take any value up to 255, so a single step can already use up the range of a byte.
    const BranchMetricTable metrics = RandomMetrics(256, rng);
    const FastBranchMetrics fast_metrics(metrics);
    const std::vector<std::uint8_t> symbols = DrawSymbols(Received::kAnyByte, g, 100, rng);
    PathMetric expected_distance = 0;
    const BitString expected = DecodeTrellis(buffers.trellis->table, m, symbols, metrics,
                                             PathMetric{1} << m, expected_distance);
    for (const AcsPath path : SupportedAcsPaths()) {
      buffers.symbols = symbols;
      PathMetric distance = 0;
      EXPECT_EQ(DecodeTrellisFast(buffers, fast_metrics, PathMetric{1} << m, distance, path),
                expected)
          << "K = " << k << ", " << AcsPathName(path);
      EXPECT_EQ(distance, expected_distance) << "K = " << k << ", " << AcsPathName(path);
      // Makes sure that the input really leaves the 8-bit range; with a smaller distance the
      // comparison would prove little.
      EXPECT_GT(distance, 255u);
    }
  }
}

// Arbitrary table bytes, not only those a generator matrix can give.
TEST(DecodeTrellisFast, ArbitraryTrellisTables) {
  std::mt19937 rng(2);
  DecoderBuffers buffers;
  for (unsigned m = 1; m <= 9; ++m) {
    for (int trial = 0; trial < 3; ++trial) {
      // The decoders expect one byte per state, hence 2^m entries. The parentheses matter: braces
      // would give a list holding the count as its element.
      TrellisTable table(std::size_t{1} << m);
      for (std::uint8_t& entry : table) {
        entry = static_cast<std::uint8_t>(rng());
      }
      // The matrix can stay empty because kAnyByte does not look at it.
      const std::vector<std::uint8_t> symbols = DrawSymbols(Received::kAnyByte, {}, 150, rng);
      for (const BranchMetricTable* metrics : {&kPlain, &kErasure}) {
        const FastBranchMetrics fast_metrics(*metrics);
        const PathMetric start = PathMetric{1} << m;
        PathMetric expected_distance = 0;
        const BitString expected =
            DecodeTrellis(table, m, symbols, *metrics, start, expected_distance);
        for (const AcsPath path : SupportedAcsPaths()) {
          // There is no generator matrix behind these bytes, so the table is handed over directly
          // together with m, instead of through MakeCode.
          UseTrellisTable(buffers, table, m);
          buffers.symbols = symbols;
          PathMetric distance = 0;
          EXPECT_EQ(DecodeTrellisFast(buffers, fast_metrics, start, distance, path), expected)
              << "m = " << m << ", " << AcsPathName(path);
          EXPECT_EQ(distance, expected_distance) << "m = " << m << ", " << AcsPathName(path);
        }
      }
    }
  }
}

// Taking the smallest metric of a received value off all eight hypotheses leaves every comparison
// between paths as it was, but keeps the numbers small. The reduced table is indexed [y][h], the
// reverse of BranchMetricTable.
TEST(FastBranchMetrics, ReducesEachValueToItsSmallestMetric) {
  const FastBranchMetrics plain(kPlain);
  const FastBranchMetrics erasure(kErasure);
  EXPECT_EQ(plain.reduced_max, 3u);  // odd characters only add to every hypothesis alike
  EXPECT_EQ(erasure.reduced_max, 6u);
  EXPECT_TRUE(plain.is_affine);
  EXPECT_TRUE(erasure.is_affine);
  // y = 255: every hypothesis costs 62 plus the bits that differ from 7.
  EXPECT_EQ(plain.reduced[255][7], 0);
  // Symbol 0 differs from 7 in three bits: 62 + 3 = 65, less the minimum of 62.
  EXPECT_EQ(plain.reduced[255][0], 3);
  std::mt19937 rng(3);
  // Eight unrelated values are in general not a base plus one amount per bit. The fixed seed keeps
  // the drawn table, and so the result, the same in each run.
  EXPECT_FALSE(FastBranchMetrics(RandomMetrics(8, rng)).is_affine);
}

// Callers may rely on the list: it has at least one entry on any CPU, and its order follows the
// enum values.
TEST(AcsPaths, ScalarAlwaysAndFastestLast) {
  const std::vector<AcsPath> paths = SupportedAcsPaths();
  // Must stop the test on failure, because front() and back() on an empty vector are undefined.
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(paths.front(), AcsPath::kScalar);
  EXPECT_EQ(paths.back(), FastestAcsPath());
  EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end()));
}

}  // namespace
}  // namespace viterbi::detail

namespace viterbi {
namespace {

using testing::Matrix;

// One workspace through a run of unlike calls: results as without one.
TEST(ViterbiWorkspace, ReusedAcrossUnlikeCallsGivesTheSameResults) {
  std::mt19937 rng(0);
  ViterbiWorkspace workspace;
  for (int call = 0; call < 120; ++call) {
    const std::size_t k = 2 + rng() % 9;
    const Matrix g = testing::RandomMatrix(k, rng);
    // The length is arbitrary from 0 to 399, so empty input and input ending in an incomplete
    // symbol both occur.
    BitString received = testing::RandomBits(rng() % 400, rng);
    // Since 5 and 2 share no factor, both decoders get input with characters other than "0" and
    // "1".
    if (call % 5 == 0) {
      received += "2a";
    }
    if (call % 2 == 0) {
      // The two start out different, so a call that failed to write its distance would be noticed.
      PathMetric expected = 1, distance = 2;
      EXPECT_EQ(ViterbiDecode(received, g.row1, g.row2, g.row3, distance, workspace),
                ViterbiDecode(received, g.row1, g.row2, g.row3, expected));
      EXPECT_EQ(distance, expected);
    } else {
      const Matrix p = {"11", "10", "01"};
      PathMetric expected = 1, distance = 2;
      EXPECT_EQ(PuncturedViterbiDecode(received, g.row1, g.row2, g.row3, distance, p.row1, p.row2,
                                       p.row3, workspace),
                PuncturedViterbiDecode(received, g.row1, g.row2, g.row3, expected, p.row1, p.row2,
                                       p.row3));
      EXPECT_EQ(distance, expected);
    }
  }
}

// Row 3 is shorter than the others, so the matrix is refused. An empty result alone could also
// come from short input; the untouched 77 tells the two apart.
TEST(ViterbiWorkspace, RefusedMatrixLeavesDistanceUntouched) {
  ViterbiWorkspace workspace;
  PathMetric distance = 77;
  EXPECT_EQ(ViterbiDecode("110101001011010111", "111", "101", "01", distance, workspace), "");
  EXPECT_EQ(distance, 77u);
}

TEST(ViterbiWorkspace, KeepsItsBuffersUntilReleased) {
  const Matrix g = testing::kDefaultG;
  const BitString long_code =
      EncodeSequence(BitString(3000, '1'), g.row1, g.row2, g.row3);  // 3005 symbols
  ViterbiWorkspace workspace;
  PathMetric distance = 0;
  ViterbiDecode(long_code, g.row1, g.row2, g.row3, distance, workspace);
  const std::size_t reserved = workspace.ReservedBytes();
  EXPECT_GE(reserved, 3005u * 4);  // 32 states: 4 bytes of decisions per step
  // Six symbols need far less room than 3005, yet the memory has to stay reserved for the next
  // long call.
  ViterbiDecode("110101001011010111", g.row1, g.row2, g.row3, distance, workspace);
  EXPECT_EQ(workspace.ReservedBytes(), reserved);
  workspace.Release();
  EXPECT_LT(workspace.ReservedBytes(), reserved / 2);
  // Release gives up memory but does not end the use of the workspace: the next call reserves
  // again and decodes correctly.
  EXPECT_EQ(ViterbiDecode(long_code, g.row1, g.row2, g.row3, distance, workspace),
            BitString(3000, '1'));
  EXPECT_EQ(distance, 0u);
}

}  // namespace
}  // namespace viterbi
