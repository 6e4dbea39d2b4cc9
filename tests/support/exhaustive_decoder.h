#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/trellis_table.h"
#include "engine/string_functions.h"

namespace viterbi::testing {

// The smallest metric of any path through the trellis that ends in state 0
// after all received values, found by trying every start state and every
// input word. Exponential: for short sequences only.
template <class BranchMetric>
PathMetric ExhaustiveDistance(const TrellisTable& table, unsigned m,
                              const std::vector<std::uint8_t>& received, BranchMetric branch,
                              PathMetric start_metric) {
  const std::uint32_t states = 1u << m;
  const std::size_t steps = received.size();
  PathMetric best = std::numeric_limits<PathMetric>::max();
  for (std::uint32_t start = 0; start < states; ++start) {
    for (std::uint64_t word = 0; word < (std::uint64_t{1} << steps); ++word) {
      PathMetric metric = start == 0 ? 0 : start_metric;
      std::uint32_t state = start;
      for (std::size_t l = 0; l < steps; ++l) {
        const std::uint32_t u = (word >> l) & 1;
        const std::uint32_t next = (u << (m - 1)) | (state >> 1);
        metric += branch(TransitionSymbol(table[next], state), received[l]);
        state = next;
      }
      if (state == 0 && metric < best) {
        best = metric;
      }
    }
  }
  return best;
}

}  // namespace viterbi::testing
