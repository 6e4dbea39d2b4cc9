/*
 * Runs through the trellis forwards with two rows of path metrics, storing one decision bit per
 * state and step, then follows those bits backwards from state 0 and reads one bit off each state
 * passed. The forward pass has to finish first, because the surviving path is known only from its
 * end.
 */
#include "engine/viterbi_core.h"

#include <cstddef>
#include <utility>

namespace viterbi::detail {

BitString DecodeTrellis(const TrellisTable& table, unsigned m,
                        const std::vector<std::uint8_t>& symbols, const BranchMetricTable& branch,
                        PathMetric start_metric, PathMetric& distance) {
  const std::size_t states = std::size_t{1} << m;
  const std::size_t half = states / 2;
  const std::size_t steps = symbols.size();

  std::vector<PathMetric> previous(states, start_metric);
  std::vector<PathMetric> current(states);
  previous[0] = 0;
  // Bit (l * states + s): the survivor into s after step l + 1 comes from the odd predecessor.
  std::vector<std::uint64_t> decisions((steps * states + 63) / 64, 0);

  for (std::size_t l = 0; l < steps; ++l) {
    std::array<std::uint8_t, 8> metric;
    for (std::size_t h = 0; h < 8; ++h) {
      metric[h] = branch[h][symbols[l]];
    }
    const std::size_t row = l * states;
    for (std::size_t n = 0; n < half; ++n) {
      // States n and half + n share the predecessors 2n and 2n + 1: with m = 2, states 1 and 3
      // both follow 2 and 3.
      for (const std::size_t s : {n, half + n}) {
        const std::uint8_t entry = table[s];
        const PathMetric a = metric[EvenPredecessorSymbol(entry)] + previous[2 * n];
        const PathMetric b = metric[OddPredecessorSymbol(entry)] + previous[2 * n + 1];
        // On equal metrics the even predecessor survives and the bit stays 0.
        if (b < a) {
          current[s] = b;
          decisions[(row + s) / 64] |= std::uint64_t{1} << ((row + s) % 64);
        } else {
          current[s] = a;
        }
      }
    }
    std::swap(previous, current);
  }
  distance = previous[0];

  // Nothing but tail is left here; the distance is already set.
  if (steps <= m) {
    return {};
  }
  BitString bits(steps, '0');
  std::size_t s = 0;
  for (std::size_t l = steps; l-- > 0;) {
    bits[l] = ((s >> (m - 1)) & 1) ? '1' : '0';
    const std::size_t index = l * states + s;
    // Dropping the top bit gives the even predecessor, the decision adds 1 for the odd one: with m
    // = 2, state 3 goes back to 2 or 3.
    s = ((2 * s) & (states - 1)) + ((decisions[index / 64] >> (index % 64)) & 1);
  }
  bits.resize(steps - m);
  return bits;
}

}  // namespace viterbi::detail
