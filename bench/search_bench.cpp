// The free-distance search over all puncturing matrices of periods 1 .. N,
// once by walking the code tree per matrix (PuncturedPathWeight) and once with
// the per-path counts (SearchPeriod), for the default generator matrix.
//
// Both run with a threshold above every free distance, so nothing is listed
// and only the arithmetic is timed; BM_SearchListing adds building the text of
// every block (threshold 0), as the free-distance window does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "analyses/code_tree.h"
#include "analyses/free_distance_search.h"
#include "engine/trellis_table.h"

namespace {

using viterbi::BitString;

const BitString kRow1 = "100111";
const BitString kRow2 = "101011";
const BitString kRow3 = "111101";
constexpr int kAboveEveryD = 1000;

viterbi::TrellisTable DefaultTable() {
  viterbi::TrellisTable table;
  viterbi::BuildTrellisTable(table, kRow1, kRow2, kRow3);
  return table;
}

// The per-matrix walk: one code tree per period, PuncturedPathWeight per matrix.
std::uint64_t ListByPathWalk(const viterbi::TrellisTable& table, std::uint8_t m, int max_period,
                             int threshold) {
  std::uint64_t listed = 0;
  for (int period = 1; period <= max_period; ++period) {
    viterbi::CodeTreeNode* root = nullptr;
    viterbi::BuildCodeTree(root, 0, 0, table, m, static_cast<std::uint8_t>(m + period + 2));
    const std::uint64_t matrices = viterbi::PuncturingMatrixCount(period);
    for (std::uint32_t j = 1; j <= matrices; ++j) {
      const viterbi::PuncturingRows rows = viterbi::PuncturingMatrixOfIndex(period, j);
      const int d = viterbi::PuncturedPathWeight(root, m, rows.row1, rows.row2, rows.row3);
      if (d >= threshold) {
        ++listed;
      }
    }
    viterbi::FreeCodeTree(root);
  }
  return listed;
}

std::uint64_t ListByPathCounts(const viterbi::TrellisTable& table, std::uint8_t m, int max_period,
                               int threshold, const viterbi::ListedMatrixSink& sink) {
  std::uint64_t listed = 0;
  for (int period = 1; period <= max_period; ++period) {
    listed += viterbi::SearchPeriod(table, m, period, threshold, sink).listed;
  }
  return listed;
}

void BM_SearchByPathWalk(benchmark::State& state) {
  const viterbi::TrellisTable table = DefaultTable();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ListByPathWalk(table, 5, n, kAboveEveryD));
  }
}
BENCHMARK(BM_SearchByPathWalk)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_SearchByPathCounts(benchmark::State& state) {
  const viterbi::TrellisTable table = DefaultTable();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ListByPathCounts(table, 5, n, kAboveEveryD, {}));
  }
}
BENCHMARK(BM_SearchByPathCounts)
    ->Arg(4)
    ->Arg(5)
    ->Arg(6)
    ->Arg(7)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Threshold 0 lists all 299,592 matrices of N = 6; each block's text is built in bulk.
void BM_SearchListing(benchmark::State& state) {
  const viterbi::TrellisTable table = DefaultTable();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::string text;
    ListByPathCounts(table, 5, n, 0, [&](const viterbi::ListedMatrix& matrix) {
      viterbi::AppendSearchBlock(text, matrix);
      return true;
    });
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_SearchListing)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
