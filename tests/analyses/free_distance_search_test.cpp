/*
 * Checks the search for the free distance of punctured codes against a slower reference, the walk
 * down a code tree. Every small matrix index and a sample of larger ones must get the same d from
 * both, and the chunk kernel is compared in the same way. Further tests cover how the search talks
 * to its caller: thresholds, sinks, progress reports, the per-period callback, early stops and
 * refusals. The last ones check the reduced rate and the text block printed for a matrix. Results
 * reach the tests through sinks, whose return value decides whether the search goes on.
 */
#include "analyses/free_distance_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "analyses/free_distance_kernels.h"
#include "engine/engine_messages.h"
#include "support/generator_matrices.h"
#include "support/message_recorder.h"

namespace viterbi {
namespace {

using testing::kDefaultG;
using testing::kSmallG;
using testing::Matrix;
using testing::MessageRecorder;

TrellisTable TableOf(const Matrix& g) {
  TrellisTable table;
  BuildTrellisTable(table, g.row1, g.row2, g.row3);
  return table;
}

// The memory m is one less than the number of columns. Row 1 must not be empty, or the subtraction
// would wrap round and give 255.
std::uint8_t MemoryOf(const Matrix& g) {
  return static_cast<std::uint8_t>(g.row1.size() - 1);
}

// The code tree of one period, built and released as the search does.
struct PeriodTree {
  // The depth grows with the period: the default matrix (m = 5) at period 2 gets a tree of depth 5
  // + 2 + 2 = 9.
  PeriodTree(const Matrix& g, int period) : table(TableOf(g)), m(MemoryOf(g)) {
    BuildCodeTree(root, 0, 0, table, m, static_cast<std::uint8_t>(m + period + 2));
  }
  ~PeriodTree() { FreeCodeTree(root); }
  // The destructor frees root, so a copy would release the same nodes a second time.
  PeriodTree(const PeriodTree&) = delete;
  PeriodTree& operator=(const PeriodTree&) = delete;

  // The reference value of d. It depends only on the tree and the rows, so one tree serves all
  // matrices of its period.
  int Weight(const PuncturingRows& rows) const {
    return PuncturedPathWeight(root, m, rows.row1, rows.row2, rows.row3);
  }

  TrellisTable table;
  std::uint8_t m;
  CodeTreeNode* root = nullptr;
};

// Runs the search for one period and collects what it lists, in the order the sink receives it.
// The sink returns true so that the search is never cut short. With threshold 0 the result holds
// every matrix, and index j is found at position j - 1.
std::vector<ListedMatrix> ListPeriod(const Matrix& g, int period, int threshold) {
  std::vector<ListedMatrix> listed;
  SearchPeriod(TableOf(g), MemoryOf(g), period, threshold, [&](const ListedMatrix& matrix) {
    listed.push_back(matrix);
    return true;
  });
  return listed;
}

// --- Gcd ---

struct GcdCase {
  int a, b, gcd;
};

std::ostream& operator<<(std::ostream& os, const GcdCase& c) {
  return os << "Gcd(" << c.a << ", " << c.b << ")";
}

class GcdTest : public ::testing::TestWithParam<GcdCase> {};

TEST_P(GcdTest, FollowsTheRemainderRule) {
  EXPECT_EQ(Gcd(GetParam().a, GetParam().b), GetParam().gcd);
}

// The signed cases follow from replacing (a, b) by (b, a % b) until b is 0. From (4, -6) this
// gives (-6, 4), (4, -2) and (-2, 0), hence -2, whereas (-4, 6) gives (6, -4), (-4, 2) and (2, 0),
// hence 2.
INSTANTIATE_TEST_SUITE_P(Cases, GcdTest,
                         ::testing::Values(GcdCase{4, 4, 4}, GcdCase{5, 0, 5}, GcdCase{0, 5, 5},
                                           GcdCase{0, 0, 0}, GcdCase{3, 6, 3}, GcdCase{6, 9, 3},
                                           GcdCase{2, 6, 2}, GcdCase{10, 30, 10}, GcdCase{7, 11, 1},
                                           // The remainder takes the sign of the dividend.
                                           GcdCase{-4, 6, 2}, GcdCase{4, -6, -2},
                                           GcdCase{-4, -4, -4},
                                           // A remainder by -1 cannot overflow.
                                           GcdCase{INT32_MIN, -1, -1}));

// --- Matrices of period i and index j ---

TEST(PuncturingMatrixOfIndex, PeriodOneInIndexOrder) {
  // Bit 0 of the index is row 1, bit 1 is row 2 and bit 2 is row 3, so j = 3 (binary 011) sets
  // rows 1 and 2. The list starts at j = 1, because index 0 would be the all-zero matrix.
  const std::vector<PuncturingRows> expected = {{"1", "0", "0"}, {"0", "1", "0"}, {"1", "1", "0"},
                                                {"0", "0", "1"}, {"1", "0", "1"}, {"0", "1", "1"},
                                                {"1", "1", "1"}};
  for (std::uint32_t j = 1; j <= 7; ++j) {
    EXPECT_EQ(PuncturingMatrixOfIndex(1, j), expected[j - 1]) << "j = " << j;
  }
}

TEST(PuncturingMatrixOfIndex, IndexReadsRowThreeThenTwoThenOne) {
  // 3 * 4 digits, most significant first: row 3 "1111", row 2 "1111", row 1 "1110".
  EXPECT_EQ(PuncturingMatrixOfIndex(4, 0b1111'1111'1110), (PuncturingRows{"1110", "1111", "1111"}));
  // Within a row the higher bit is the earlier column, so index 1 sets the last column of row 1
  // and index 2 the first.
  EXPECT_EQ(PuncturingMatrixOfIndex(2, 0b00'00'01), (PuncturingRows{"01", "00", "00"}));
  EXPECT_EQ(PuncturingMatrixOfIndex(2, 0b00'00'10), (PuncturingRows{"10", "00", "00"}));
  EXPECT_EQ(PuncturingMatrixOfIndex(10, (1u << 30) - 1),
            (PuncturingRows{std::string(10, '1'), std::string(10, '1'), std::string(10, '1')}));
  // The count is 2^(3 * period) - 1, with the all-zero matrix left out. Period 3 gives 2^9 - 1 =
  // 511, and period 0 gives 2^0 - 1 = 0.
  EXPECT_EQ(PuncturingMatrixCount(1), 7u);
  EXPECT_EQ(PuncturingMatrixCount(3), 511u);
  EXPECT_EQ(PuncturingMatrixCount(10), (1u << 30) - 1);
  EXPECT_EQ(PuncturingMatrixCount(0), 0u);
}

// --- Free distance and rate ---

struct WeightCase {
  // One matrix with its expected d and its rate as a reduced fraction. The period is not stored,
  // since the length of row 1 gives it.
  const char* name;
  PuncturingRows rows;
  int d;
  int numerator, denominator;
};

std::ostream& operator<<(std::ostream& os, const WeightCase& c) {
  return os << c.name;
}

class DefaultWeightTest : public ::testing::TestWithParam<WeightCase> {};

TEST_P(DefaultWeightTest, PathWalkAndListingAgree) {
  const WeightCase& c = GetParam();
  const int period = static_cast<int>(c.rows.row1.size());
  PeriodTree tree(kDefaultG, period);
  EXPECT_EQ(tree.Weight(c.rows), c.d);

  // Threshold 0 lists every matrix of the period, so the one wanted must be there. It is looked up
  // by its rows, which leaves the index out of this check.
  const std::vector<ListedMatrix> listed = ListPeriod(kDefaultG, period, 0);
  const auto found = std::find_if(listed.begin(), listed.end(),
                                  [&](const ListedMatrix& m) { return m.rows == c.rows; });
  // Has to be an ASSERT, because the lines below dereference the iterator.
  ASSERT_NE(found, listed.end());
  EXPECT_EQ(found->d, c.d);
  EXPECT_EQ(found->numerator, c.numerator);
  EXPECT_EQ(found->denominator, c.denominator);
}

// The rate is the period over the number of ones: p4_example_block has 3 + 4 + 4 = 11 ones and so
// 4/11. The two p2_only cases have the same rate of 2/1 but different distances, 0 and 2, so a
// swap of the columns would be noticed.
INSTANTIATE_TEST_SUITE_P(Matrices, DefaultWeightTest,
                         ::testing::Values(
                             // Period 1 in index order.
                             WeightCase{"p1_j1", {"1", "0", "0"}, 4, 1, 1},
                             WeightCase{"p1_j2", {"0", "1", "0"}, 4, 1, 1},
                             WeightCase{"p1_j3", {"1", "1", "0"}, 8, 1, 2},
                             WeightCase{"p1_j4", {"0", "0", "1"}, 4, 1, 1},
                             WeightCase{"p1_j5", {"1", "0", "1"}, 8, 1, 2},
                             WeightCase{"p1_j6", {"0", "1", "1"}, 8, 1, 2},
                             WeightCase{"p1_unpunctured", {"1", "1", "1"}, 13, 1, 3},
                             // Period 2: all ones is the unpunctured code again, 2/6 reduced.
                             WeightCase{"p2_all_ones", {"11", "11", "11"}, 13, 1, 3},
                             // Heavy puncturing: with L = 2 the first transition uses column 0.
                             WeightCase{"p2_only_column1", {"01", "00", "00"}, 0, 2, 1},
                             WeightCase{"p2_only_column0", {"10", "00", "00"}, 2, 2, 1},
                             WeightCase{"p4_example_block", {"1110", "1111", "1111"}, 11, 4, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PuncturedPathWeight, PeriodOneListingInIndexOrder) {
  const std::vector<ListedMatrix> listed = ListPeriod(kDefaultG, 1, 0);
  std::vector<int> d, numerators, denominators;
  for (const ListedMatrix& m : listed) {
    d.push_back(m.d);
    numerators.push_back(m.numerator);
    denominators.push_back(m.denominator);
  }
  EXPECT_EQ(d, (std::vector<int>{4, 4, 8, 4, 8, 8, 13}));
  EXPECT_EQ(numerators, (std::vector<int>{1, 1, 1, 1, 1, 1, 1}));
  // Before reduction the denominator is the number of ones in the index, and for j = 1 to 7 that
  // is 1, 1, 2, 1, 2, 2, 3. With numerator 1 there is nothing to reduce.
  EXPECT_EQ(denominators, (std::vector<int>{1, 1, 2, 1, 2, 2, 3}));
}

TEST(PuncturedPathWeight, OutsideItsUseReadsNothingOutside) {
  PeriodTree tree(kDefaultG, 2);
  EXPECT_EQ(PuncturedPathWeight(tree.root, 5, "", "", ""), 1000);
  // Missing characters of shorter rows count as "0".
  EXPECT_EQ(PuncturedPathWeight(tree.root, 5, "10", "", "0"),
            PuncturedPathWeight(tree.root, 5, "10", "00", "00"));
  // A tree too shallow for the walk: the walk ends at its leaves.
  CodeTreeNode* shallow = nullptr;
  // Depth 3 does not exceed m = 5, so this tree is a single chain through child0, and even its
  // root has no child1. Only the sign of the result is checked, as the weight of such a cut-off
  // walk has no meaning as a distance.
  BuildCodeTree(shallow, 0, 0, tree.table, 5, 3);
  EXPECT_GE(PuncturedPathWeight(shallow, 5, "11", "11", "11"), 0);
  FreeCodeTree(shallow);
}

// --- The fast search gives exactly the walk's d ---

struct EqualityCase {
  const char* name;
  Matrix g;
  // Last period of the sampled test, which starts at 5. Cases that leave it out run periods 5 and
  // 6. Each further period multiplies the number of matrices by about eight, and period 7 already
  // has 2^21 - 1 = 2097151.
  int sampled_up_to = 6;
};

std::ostream& operator<<(std::ostream& os, const EqualityCase& c) {
  return os << c.name;
}

class SearchEqualityTest : public ::testing::TestWithParam<EqualityCase> {};

TEST_P(SearchEqualityTest, EveryMatrixUpToPeriodFour) {
  const Matrix& g = GetParam().g;
  for (int period = 1; period <= 4; ++period) {
    PeriodTree tree(g, period);
    // Threshold 0 makes the list complete: 7, 63, 511 and 4095 matrices for periods 1 to 4. The
    // size check that follows also keeps the indexing by j - 1 within the list.
    const std::vector<ListedMatrix> listed = ListPeriod(g, period, 0);
    ASSERT_EQ(listed.size(), PuncturingMatrixCount(period));
    for (std::uint32_t j = 1; j <= listed.size(); ++j) {
      const ListedMatrix& m = listed[j - 1];
      ASSERT_EQ(m.index, j);
      ASSERT_EQ(m.period, period);
      ASSERT_EQ(m.rows, PuncturingMatrixOfIndex(period, j));
      ASSERT_EQ(m.d, tree.Weight(m.rows)) << "period " << period << " index " << j;
    }
  }
}

// Larger periods run in many chunks and batches on several threads: sampled indices.
TEST_P(SearchEqualityTest, SampledMatricesOfLargerPeriods) {
  const Matrix& g = GetParam().g;
  std::mt19937 rng(0);
  for (int period = 5; period <= GetParam().sampled_up_to; ++period) {
    PeriodTree tree(g, period);
    // One extra slot lets the matrix index be used directly, with slot 0 unused. A slot still at
    // -1 belongs to an index the sink never received.
    std::vector<int> d(PuncturingMatrixCount(period) + 1, -1);
    const SearchOutcome outcome =
        SearchPeriod(tree.table, MemoryOf(g), period, 0, [&](const ListedMatrix& m) {
          d[m.index] = m.d;
          return true;
        });
    EXPECT_EQ(outcome.examined, PuncturingMatrixCount(period));
    EXPECT_EQ(outcome.listed, PuncturingMatrixCount(period));
    // The distribution's algorithm is left to the standard library, so the drawn indices can
    // differ between platforms even though the seed is fixed. The tests must therefore hold for
    // any index in the range.
    std::uniform_int_distribution<std::uint32_t> index(1, static_cast<std::uint32_t>(d.size() - 1));
    // The first and the last index are always included, because random draws would rarely hit the
    // ends of the range. The last one is the all-ones matrix.
    std::vector<std::uint32_t> samples = {1, static_cast<std::uint32_t>(d.size() - 1)};
    for (int k = 0; k < 150; ++k) {
      samples.push_back(index(rng));
    }
    for (const std::uint32_t j : samples) {
      ASSERT_EQ(d[j], tree.Weight(PuncturingMatrixOfIndex(period, j)))
          << "period " << period << " index " << j;
    }
  }
}

Matrix RandomK8(unsigned seed) {
  std::mt19937 rng(seed);
  return testing::RandomMatrix(8, rng);
}

INSTANTIATE_TEST_SUITE_P(
    Matrices, SearchEqualityTest,
    ::testing::Values(EqualityCase{"k2", {"11", "10", "01"}},
                      EqualityCase{"k2_catastrophic", {"10", "10", "00"}},
                      EqualityCase{"k3", kSmallG},
                      // A "2" carries into the neighbouring symbol field of the table.
                      EqualityCase{"k3_digit_two", {"121", "101", "011"}},
                      EqualityCase{"k6_default", kDefaultG, 7},
                      EqualityCase{"k6_letters", {"1a0111", "101011", "11x101"}},
                      EqualityCase{"k8_random", RandomK8(0), 7},
                      EqualityCase{"k8_other", RandomK8(1)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The chunk kernel alone ---

class ChunkKernelTest : public ::testing::TestWithParam<EqualityCase> {};

// The search picks one chunk size per period; every size the kernel accepts,
// from the lanes alone to the whole period, gives the walk's d for every index
// (the all-zero matrix, index 0, included).
TEST_P(ChunkKernelTest, EveryChunkSizeGivesTheWalksD) {
  const Matrix& g = GetParam().g;
  // Working storage handed to every kernel call. It is kept across periods and chunk sizes, so
  // results must not depend on it being empty or freshly sized.
  std::vector<detail::LaneStore> weights;
  for (int period = 1; period <= 4; ++period) {
    PeriodTree tree(g, period);
    const detail::PeriodPaths paths = detail::PreparePaths(tree.table, tree.m, period);
    // One entry for each position of the 3 x period matrix, so the indices run from 0 to 2^entries
    // - 1.
    ASSERT_EQ(paths.entries, 3 * period);
    // The reference distances of the whole period are worked out once and then used again for
    // every chunk size. Slot 0 holds the all-zero matrix, which the search itself does not list.
    std::vector<int> walk(std::size_t{1} << paths.entries);
    for (std::uint32_t j = 0; j < walk.size(); ++j) {
      walk[j] = tree.Weight(PuncturingMatrixOfIndex(period, j));
    }
    for (int chunk_bits = paths.low_bits; chunk_bits <= paths.entries; ++chunk_bits) {
      const std::size_t chunk_size = std::size_t{1} << chunk_bits;
      // The buffer has room for at least kLowLanes values even when the chunk is smaller. Only the
      // first chunk_size of them are compared.
      std::vector<std::uint8_t> out(std::max<std::size_t>(chunk_size, detail::kLowLanes));
      // Chunk size and range are both powers of two, so the chunks cover the range without a
      // remainder and each starts at a multiple of its size. With 64 indices, chunks of 16 would
      // start at 0, 16, 32 and 48.
      for (std::size_t first = 0; first < walk.size(); first += chunk_size) {
        detail::ChunkDistances(paths, chunk_bits, static_cast<std::uint32_t>(first), out.data(),
                               weights);
        for (std::size_t i = 0; i < chunk_size; ++i) {
          // The distances are stored as bytes. The cast to int makes a failure print them as
          // numbers instead of characters.
          ASSERT_EQ(static_cast<int>(out[i]), walk[first + i])
              << "period " << period << " chunk bits " << chunk_bits << " index " << first + i;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Matrices, ChunkKernelTest,
                         ::testing::Values(EqualityCase{"k2_catastrophic", {"10", "10", "00"}},
                                           EqualityCase{"k3_digit_two", {"121", "101", "011"}},
                                           EqualityCase{"k6_default", kDefaultG},
                                           EqualityCase{"k8_random", RandomK8(0)}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Thresholds over the default run ---

struct ThresholdCase {
  int threshold;
  std::uint64_t listed;
};

std::ostream& operator<<(std::ostream& os, const ThresholdCase& c) {
  return os << "T = " << c.threshold;
}

class ThresholdTest : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(ThresholdTest, DefaultInputsListMatricesReachingIt) {
  // Must exist before the search runs, so that a message sent during it would be recorded.
  MessageRecorder recorder;
  std::vector<std::pair<int, std::uint32_t>> order;
  const auto outcome = SearchFreeDistance(kDefaultG.row1, kDefaultG.row2, kDefaultG.row3, 3,
                                          GetParam().threshold, [&](const ListedMatrix& m) {
                                            EXPECT_GE(m.d, GetParam().threshold);
                                            order.emplace_back(m.period, m.index);
                                            return true;
                                          });
  ASSERT_TRUE(outcome.ok());
  EXPECT_TRUE(recorder.messages().empty());
  // All matrices of periods 1 to 3 are examined whatever the threshold: 7 + 63 + 511 = 581.
  EXPECT_EQ(outcome->examined, 581u);
  EXPECT_EQ(outcome->listed, GetParam().listed);
  EXPECT_FALSE(outcome->stopped);
  EXPECT_EQ(order.size(), GetParam().listed);
  // Pairs compare by their first member and then by their second, so one sorted check covers both
  // the period order and the index order within a period.
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "examined order: period, then index";
}

// A negative threshold lists as much as 0, since no d is below 0. Going from 0 to 1 drops the 581
// - 571 = 10 matrices with d = 0. The threshold itself counts as reached: 13 still lists three
// matrices and 14 none.
INSTANTIATE_TEST_SUITE_P(Default, ThresholdTest,
                         ::testing::Values(ThresholdCase{0, 581}, ThresholdCase{-5, 581},
                                           ThresholdCase{1, 571}, ThresholdCase{5, 312},
                                           ThresholdCase{8, 94}, ThresholdCase{10, 21},
                                           ThresholdCase{13, 3}, ThresholdCase{14, 0}));

TEST(SearchFreeDistance, DefaultListingHas2324Lines) {
  std::string text;
  // Four slots let the periods 1 to 3 serve as indices, and slot 0 stays 0.
  std::vector<int> per_period(4, 0);
  SearchFreeDistance(kDefaultG.row1, kDefaultG.row2, kDefaultG.row3, 3, 0,
                     [&](const ListedMatrix& m) {
                       AppendSearchBlock(text, m);
                       ++per_period[m.period];
                       return true;
                     });
  // Each of the 581 blocks has four lines, counting the empty one at its end: 581 * 4 = 2324.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2324);
  EXPECT_EQ(per_period, (std::vector<int>{0, 7, 63, 511}));
  EXPECT_EQ(text.substr(0, 41), "    |1|                                1\n");
}

// --- Period by period, as the caller decides ---

// Each period gets the threshold the caller reads right before it; a period
// with an empty sink only counts, and `finished` sees every period's outcome.
TEST(SearchPeriods, AsksBeforeEachPeriodAndReportsEachOutcome) {
  const std::vector<int> thresholds = {0, 8, 5};  // periods 1, 2, 3
  std::vector<int> asked;
  std::vector<SearchOutcome> finished;
  std::vector<int> listed_periods;
  const Checked<SearchOutcome> total = SearchPeriods(
      kDefaultG.row1, kDefaultG.row2, kDefaultG.row3, [&](int i) -> std::optional<PeriodSearch> {
        asked.push_back(i);
        // Returning nullopt is how the caller ends the run. The callback is therefore asked once
        // more than there are periods searched, and 4 appears in the expected list.
        if (i > 3) {
          return std::nullopt;
        }
        PeriodSearch search;
        search.threshold = thresholds[static_cast<std::size_t>(i - 1)];
        // Period 2 gets no sink. Its matrices must still be counted in the outcome, but none may
        // arrive in listed_periods.
        if (i != 2) {
          search.sink = [&](const ListedMatrix& m) {
            listed_periods.push_back(m.period);
            return true;
          };
        }
        search.finished = [&](const SearchOutcome& outcome) { finished.push_back(outcome); };
        return search;
      });
  ASSERT_TRUE(total.ok());
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4}));
  ASSERT_EQ(finished.size(), 3u);
  std::uint64_t examined = 0;
  std::uint64_t listed = 0;
  for (int i = 1; i <= 3; ++i) {
    const SearchOutcome& outcome = finished[static_cast<std::size_t>(i - 1)];
    const int threshold = thresholds[static_cast<std::size_t>(i - 1)];
    std::uint64_t expected = 0;
    // Works out the expected number with a separate search up to period i. That search also lists
    // the earlier periods, so only matrices of period i are added.
    SearchFreeDistance(kDefaultG.row1, kDefaultG.row2, kDefaultG.row3, i, threshold,
                       [&](const ListedMatrix& m) {
                         expected += m.period == i;
                         return true;
                       });
    EXPECT_EQ(outcome.listed, expected) << "period " << i;
    EXPECT_EQ(outcome.examined, (std::uint64_t{1} << (3 * i)) - 1);
    examined += outcome.examined;
    listed += outcome.listed;
    // the counted period listed nothing through a sink
    EXPECT_EQ(
        static_cast<std::uint64_t>(std::count(listed_periods.begin(), listed_periods.end(), i)),
        i == 2 ? 0 : expected);
  }
  // The total is the sum over the periods, including the one that was only counted.
  EXPECT_EQ(total->examined, examined);
  EXPECT_EQ(total->listed, listed);
  EXPECT_FALSE(total->stopped);
}

TEST(SearchPeriods, StopsAfterTheStoppedPeriod) {
  std::vector<int> asked;
  const Checked<SearchOutcome> total = SearchPeriods(
      kDefaultG.row1, kDefaultG.row2, kDefaultG.row3, [&](int i) -> std::optional<PeriodSearch> {
        asked.push_back(i);
        // The sink accepts all of period 1 and refuses the first matrix of period 2. The search
        // stops there and does not ask for period 3, although this callback would never end the
        // run itself.
        return PeriodSearch{0, [](const ListedMatrix& m) { return m.period < 2; }, {}, {}};
      });
  ASSERT_TRUE(total.ok());
  EXPECT_TRUE(total->stopped);
  EXPECT_EQ(asked, (std::vector<int>{1, 2}));
}

TEST(SearchPeriods, RefusedGAsksForNoPeriod) {
  MessageRecorder recorder;
  bool asked = false;
  const Checked<SearchOutcome> outcome =
      SearchPeriods("1011", "101", "1111", [&](int) -> std::optional<PeriodSearch> {
        asked = true;
        return std::nullopt;
      });
  EXPECT_FALSE(asked);
  EXPECT_EQ(outcome.refusal(), messages::kUnequalRows);
  EXPECT_TRUE(recorder.messages().empty());
}

TEST(SearchPeriods, AnExceptionOfTheCallerPassesBetweenPeriods) {
  int listed = 0;
  EXPECT_THROW(SearchPeriods(kDefaultG.row1, kDefaultG.row2, kDefaultG.row3,
                             [&](int i) -> std::optional<PeriodSearch> {
                               // The exception comes from the callback while it is asked for
                               // period 2. By then period 1 is complete, which is why exactly its
                               // 7 matrices have been listed.
                               if (i == 2) {
                                 throw std::runtime_error("kein gültiger Integerwert");
                               }
                               return PeriodSearch{0,
                                                   [&](const ListedMatrix&) {
                                                     ++listed;
                                                     return true;
                                                   },
                                                   {},
                                                   {}};
                             }),
               std::runtime_error);
  EXPECT_EQ(listed, 7);
}

// --- Refusals ---

struct RefusalCase {
  const char* name;
  Matrix g;
  int max_period;
  const char* message;
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& c) {
  return os << c.name;
}

class SearchRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SearchRefusalTest, RefusesQuietlyAndRunsNothing) {
  const RefusalCase& c = GetParam();
  MessageRecorder recorder;
  int calls = 0;
  const auto outcome = SearchFreeDistance(
      c.g.row1, c.g.row2, c.g.row3, c.max_period, 0,
      [&](const ListedMatrix&) { return ++calls, true; },
      [&](const SearchProgress&) { return ++calls, true; });
  EXPECT_EQ(outcome.refusal(), c.message);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(recorder.messages().empty());
}

// Where several rules are broken at once, the case fixes which message wins. Unequal rows come
// first, ahead of a K outside 2 to 8 and ahead of a period above 10.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SearchRefusalTest,
    ::testing::Values(
        RefusalCase{"row3_shorter", {"100111", "101011", "11110"}, 3, messages::kUnequalRows},
        RefusalCase{"row1_shorter", {"10", "101", "011"}, 3, messages::kUnequalRows},
        // Unequal rows are reported before the period is looked at.
        RefusalCase{"unequal_and_long_period", {"111", "101", "01"}, 11, messages::kUnequalRows},
        RefusalCase{"k1", {"1", "1", "1"}, 3, messages::kSearchConstraintLength},
        RefusalCase{"k0", {"", "", ""}, 3, messages::kSearchConstraintLength},
        RefusalCase{
            "k9", {"111111111", "101010101", "110011001"}, 3, messages::kSearchConstraintLength},
        // Beyond the engine's range of K: still the search's own message.
        RefusalCase{"k17",
                    {std::string(17, '1'), std::string(17, '0'), std::string(17, '1')},
                    3,
                    messages::kSearchConstraintLength},
        RefusalCase{"unequal_beyond_engine_range",
                    {std::string(17, '1'), std::string(17, '0'), std::string(16, '1')},
                    3,
                    messages::kUnequalRows},
        RefusalCase{"unequal_below_two", {"1", "1", ""}, 3, messages::kUnequalRows},
        RefusalCase{"period11", kDefaultG, 11, messages::kSearchMaxPeriod},
        RefusalCase{"period100", kDefaultG, 100, messages::kSearchMaxPeriod}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SearchFreeDistance, AcceptsTheLimitsAndSearchesNothingBelowPeriodOne) {
  MessageRecorder recorder;
  // These are the ends of the accepted ranges: period 10, and K = 2 and K = 8. The refused
  // neighbours 11, 1 and 9 are among the cases above.
  EXPECT_EQ(SearchMaxPeriodRefusal(10), "");
  EXPECT_EQ(SearchGeneratorRefusal("11", "10", "01"), "");
  EXPECT_EQ(SearchGeneratorRefusal("11111111", "10000001", "11000011"), "");
  // Only lengths are checked, never characters.
  EXPECT_EQ(SearchGeneratorRefusal("1a0111", "101011", "11x101"), "");
  // A maximum period below 1 is no refusal. The search succeeds and has nothing to examine.
  for (const int n : {0, -3}) {
    const auto outcome = SearchFreeDistance(kDefaultG.row1, kDefaultG.row2, kDefaultG.row3, n, 0,
                                            [](const ListedMatrix&) { return true; });
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome->examined, 0u);
  }
  EXPECT_TRUE(recorder.messages().empty());
  const TrellisTable table = TableOf(kDefaultG);
  // Called directly, SearchPeriod has no refusal to return. A period outside 1 to 10 gives an
  // outcome with nothing examined.
  EXPECT_EQ(SearchPeriod(table, 5, 0, 0, {}).examined, 0u);
  EXPECT_EQ(SearchPeriod(table, 5, 11, 0, {}).examined, 0u);
}

// --- Stopping and progress ---

TEST(SearchPeriod, SinkStopsAtOnce) {
  const TrellisTable table = TableOf(kDefaultG);
  std::vector<std::uint32_t> indices;
  const SearchOutcome outcome = SearchPeriod(table, 5, 3, 0, [&](const ListedMatrix& m) {
    indices.push_back(m.index);
    // Returns false on the tenth call, when the size has reached 10. That matrix has already been
    // delivered, so it counts as listed and the total is 10, not 9.
    return indices.size() < 10;
  });
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(outcome.listed, 10u);
  EXPECT_EQ(indices, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(SearchPeriod, EmptySinkOnlyCounts) {
  const TrellisTable table = TableOf(kDefaultG);
  const SearchOutcome outcome = SearchPeriod(table, 5, 3, 10, {});
  EXPECT_EQ(outcome.examined, 511u);
  // The same search with a collecting sink gives the expected count, so leaving the sink out must
  // not change what is counted.
  EXPECT_EQ(outcome.listed, ListPeriod(kDefaultG, 3, 10).size());
  EXPECT_FALSE(outcome.stopped);
}

TEST(SearchPeriod, ProgressReportsUntilDoneAndCancels) {
  const TrellisTable table = TableOf(kDefaultG);
  std::vector<SearchProgress> reports;
  // Period 7 is large enough for more than one report, which the check for growing numbers needs.
  const SearchOutcome outcome = SearchPeriod(table, 5, 7, 100, {}, [&](const SearchProgress& p) {
    reports.push_back(p);
    return true;
  });
  ASSERT_GE(reports.size(), 2u);
  for (std::size_t r = 0; r < reports.size(); ++r) {
    EXPECT_EQ(reports[r].period, 7);
    EXPECT_EQ(reports[r].matrices, PuncturingMatrixCount(7));
    if (r > 0) {
      // Strictly greater: two reports with the same number of examined matrices would fail.
      EXPECT_GT(reports[r].examined, reports[r - 1].examined);
    }
  }
  EXPECT_EQ(reports.back().examined, PuncturingMatrixCount(7));
  EXPECT_EQ(outcome.examined, PuncturingMatrixCount(7));

  // Cancelling at the first report keeps what was listed before it.
  std::uint64_t listed = 0;
  const SearchOutcome cancelled = SearchPeriod(
      table, 5, 7, 0, [&](const ListedMatrix&) { return ++listed, true; },
      [](const SearchProgress&) { return false; });
  EXPECT_TRUE(cancelled.stopped);
  EXPECT_EQ(cancelled.listed, listed);
  // Compares with the first report of the earlier run, which had another threshold and no sink.
  // This holds only while the first report comes after the same number of matrices in both runs.
  EXPECT_EQ(cancelled.examined, reports.front().examined);
  EXPECT_LT(cancelled.examined, PuncturingMatrixCount(7));
}

TEST(SearchShareDone, CountsMatricesOfEarlierPeriods) {
  // The values are the current period, the matrices examined in it and the matrices it has,
  // followed by the last period. At the start of period 3 the share is (7 + 63 + 0) / 581 = 70 /
  // 581.
  EXPECT_DOUBLE_EQ(SearchShareDone({1, 7, 7}, 3), 7.0 / 581);
  EXPECT_DOUBLE_EQ(SearchShareDone({3, 0, 511}, 3), 70.0 / 581);
  EXPECT_DOUBLE_EQ(SearchShareDone({3, 511, 511}, 3), 1.0);
  // With a last period of 0 there is nothing to do, and the share is given as 1 instead of a
  // division by zero.
  EXPECT_DOUBLE_EQ(SearchShareDone({1, 0, 7}, 0), 1.0);
}

// --- Blocks ---

struct BlockCase {
  const char* name;
  ListedMatrix matrix;
  std::string block;
};

std::ostream& operator<<(std::ostream& os, const BlockCase& c) {
  return os << c.name;
}

// Fills in a matrix by hand, so that d and the rate need not fit the rows. This allows wide values
// such as d = 100 with 7/100 on a matrix of period 2. The index is left at its default.
ListedMatrix Listed(PuncturingRows rows, int d, int numerator, int denominator) {
  ListedMatrix m;
  // Must come before the next line, which moves the rows away.
  m.period = static_cast<int>(rows.row1.size());
  m.rows = std::move(rows);
  m.d = d;
  m.numerator = numerator;
  m.denominator = denominator;
  return m;
}

class SearchBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(SearchBlockTest, FormatsFourLines) {
  EXPECT_EQ(FormatSearchBlock(GetParam().matrix), GetParam().block);
  // The text already there has to survive, because a listing is built by appending block after
  // block to one string.
  std::string text = "x";
  AppendSearchBlock(text, GetParam().matrix);
  EXPECT_EQ(text, "x" + GetParam().block);
}

// The fraction bar is two dashes longer than the wider of numerator and denominator: three for
// 1/1, four for 4/11 and for 10/1, five for 7/100. The gap after d loses one space for each
// further digit, so that R stays in its column.
INSTANTIATE_TEST_SUITE_P(
    Blocks, SearchBlockTest,
    ::testing::Values(BlockCase{"first_default_block", MakeListedMatrix(1, 1, 4),
                                "    |1|                                1\n"
                                "P = |0|          d = 4            R = ---\n"
                                "    |0|           f                P   1\n"
                                "\n"},
                      BlockCase{"two_digit_denominator", MakeListedMatrix(4, 0b1111'1111'1110, 11),
                                "    |1110|                                4\n"
                                "P = |1111|          d = 11           R = ----\n"
                                "    |1111|           f                P   11\n"
                                "\n"},
                      BlockCase{"two_digit_numerator",
                                Listed({"1111111111", "0000000000", "0000000000"}, 0, 10, 1),
                                "    |1111111111|                                10\n"
                                "P = |0000000000|          d = 0            R = ----\n"
                                "    |0000000000|           f                P   1\n"
                                "\n"},
                      BlockCase{"three_digits", Listed({"10", "01", "11"}, 100, 7, 100),
                                "    |10|                                7\n"
                                "P = |01|          d = 100          R = -----\n"
                                "    |11|           f                P   100\n"
                                "\n"},
                      BlockCase{"nine_and_ninety_nine", Listed({"1", "1", "0"}, 99, 9, 99),
                                "    |1|                                9\n"
                                "P = |1|          d = 99           R = ----\n"
                                "    |0|           f                P   99\n"
                                "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MakeListedMatrix, ReducesRateByGcd) {
  // The rate starts as the period over the number of ones, here 2/6, and the common divisor 2
  // reduces it to 1/3. The distance is handed in by the caller and plays no part in the rate.
  const ListedMatrix m = MakeListedMatrix(2, 0b11'11'11, 13);
  EXPECT_EQ(m.rows, (PuncturingRows{"11", "11", "11"}));
  EXPECT_EQ(m.numerator, 1);
  EXPECT_EQ(m.denominator, 3);
  // Rows 3, 2 and 1 hold 1, 2 and 3 ones, six in all.
  const ListedMatrix n = MakeListedMatrix(6, 0b000001'000011'000111, 5);
  EXPECT_EQ(n.numerator, 1);  // 6 / 6
  EXPECT_EQ(n.denominator, 1);
  const ListedMatrix k = MakeListedMatrix(4, 0b0001'0011'0111, 5);
  EXPECT_EQ(k.numerator, 2);  // 4 / 6
  EXPECT_EQ(k.denominator, 3);
}

}  // namespace
}  // namespace viterbi
