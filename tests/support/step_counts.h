#pragma once

#include <cstddef>
#include <random>
#include <vector>

namespace viterbi::testing {

// Step counts for comparing a fast decoder with its reference: short ones
// around m; for m <= `widths_up_to`, around the widths of the vectors and of
// the decision words, then a longer one; beyond, one well past the first m
// exact steps.
inline std::vector<std::size_t> StepCounts(std::size_t m, std::size_t widths_up_to,
                                           std::mt19937& rng) {
  std::vector<std::size_t> counts = {0, 1, m - 1, m, m + 1, m + 2};
  if (m <= widths_up_to) {
    for (const std::size_t width : {8, 16, 32, 64}) {
      counts.insert(counts.end(), {width - 1, width, width + 1});
    }
    counts.push_back(200 + rng() % 100);
  } else {
    counts.push_back(2 * m + 10 + rng() % 10);
  }
  return counts;
}

}  // namespace viterbi::testing
