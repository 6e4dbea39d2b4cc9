// The free-distance search on small bounded inputs: any G bytes, periods up to 3.
// Every listed d must equal the walk of the code tree.
#include <climits>
#include <cstdlib>

#include "analyses/code_tree.h"
#include "analyses/free_distance_search.h"
#include "fuzz_input.h"

// Runs the search with a callback that recomputes d for each listed matrix from a code tree built
// here, and aborts on a difference. Table, tree and current period live outside the callback and
// are shared by its calls. Afterwards the tree is freed and the number of callbacks is compared
// with the counts the search reports.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  viterbi::fuzzing::SilenceMessages();
  FuzzedDataProvider data(bytes, size);
  const std::string g1 = viterbi::fuzzing::NextString(data, 9);
  const std::string g2 = viterbi::fuzzing::NextString(data, 9);
  const std::string g3 = viterbi::fuzzing::NextString(data, 9);
  const auto max_period = data.ConsumeIntegralInRange<int>(-1, 3);
  const bool list_all = data.ConsumeBool();
  // With INT_MIN no d lies below the threshold, so the search must list as many matrices as it
  // examined.
  const int threshold = list_all ? INT_MIN : data.ConsumeIntegral<int>();

  viterbi::TrellisTable table;
  viterbi::BuildTrellisTable(table, g1, g2, g3);
  const auto m = static_cast<std::uint8_t>(g1.size() - 1);
  int period = 0;
  viterbi::CodeTreeNode* root = nullptr;
  std::uint64_t listed = 0;
  const auto outcome = viterbi::SearchFreeDistance(
      g1, g2, g3, max_period, threshold, [&](const viterbi::ListedMatrix& matrix) {
        // The tree is kept while the period stays the same and rebuilt when it changes, because
        // the last argument of BuildCodeTree depends on the period: m = 2 and period 3 give 7.
        if (matrix.period != period) {
          viterbi::FreeCodeTree(root);
          root = nullptr;
          period = matrix.period;
          viterbi::BuildCodeTree(root, 0, 0, table, m, static_cast<std::uint8_t>(m + period + 2));
        }
        const int d = viterbi::PuncturedPathWeight(root, m, matrix.rows.row1, matrix.rows.row2,
                                                   matrix.rows.row3);
        if (d != matrix.d || d < threshold || viterbi::FormatSearchBlock(matrix).empty()) {
          std::abort();
        }
        ++listed;
        return true;
      });
  viterbi::FreeCodeTree(root);
  // A refused search has no counts to compare.
  if (outcome && (outcome->listed != listed || (list_all && listed != outcome->examined))) {
    std::abort();
  }
  return 0;
}
