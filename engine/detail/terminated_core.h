#pragma once

// The exact decoders of truncated and tail-biting frames and of a stream
// decided a traceback depth behind, over any branch metric. Internal to the
// engine (termination.h has the conventions and the tie rule).
//
// Metric is std::int64_t (hard and 3-bit soft decisions, costs >= 0) or
// double (unquantised values). cost(l, c) sets c[h] to the branch metric of
// hypothesis symbol h (bit 2 = row 1) at step l. Metrics are summed along a
// path in step order, starting from 0: a brute force summing in the same
// order gets the same numbers, doubles included.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <type_traits>
#include <vector>

#include "engine/bit_string.h"
#include "engine/termination.h"
#include "engine/trellis_table.h"

namespace viterbi::detail {

// The metric of a state no allowed path reaches; never wins against one that is reached.
template <class Metric>
constexpr Metric UnreachableMetric() {
  if constexpr (std::is_floating_point_v<Metric>) {
    return std::numeric_limits<Metric>::infinity();
  } else {
    return Metric{1} << 62;
  }
}

template <class Metric>
struct FrameDecoding {
  BitString information;
  Metric metric{};
};

template <class Metric, class Cost>
class TerminatedTrellis {
 public:
  TerminatedTrellis(const TrellisTable& table, unsigned m, std::size_t steps, Cost& cost)
      : table_(table), m_(m), states_(std::size_t{1} << m), steps_(steps), cost_(cost),
        words_((states_ + 63) / 64) {}

  // Runs every step from `metrics`, which then hold the end metrics; keeps
  // the decisions for TraceBack.
  void Run(std::vector<Metric>& metrics) {
    decisions_.assign(steps_ * words_, 0);
    std::vector<Metric> next(states_);
    for (std::size_t l = 0; l < steps_; ++l) {
      Step(l, metrics, next, decisions_.data() + l * words_);
      metrics.swap(next);
    }
  }

  // One add-compare-select step into `next`, decisions into `row` (bit s set:
  // the survivor into s comes from the odd predecessor; ties to the even one).
  void Step(std::size_t l, const std::vector<Metric>& previous, std::vector<Metric>& next,
            std::uint64_t* row) {
    std::array<Metric, 8> c{};
    cost_(l, c);
    const std::size_t half = states_ / 2;
    for (std::size_t s = 0; s < states_; ++s) {
      const std::size_t n = s % half;
      const std::uint8_t entry = table_[s];
      Metric a = previous[2 * n] + c[EvenPredecessorSymbol(entry)];
      Metric b = previous[2 * n + 1] + c[OddPredecessorSymbol(entry)];
      if constexpr (!std::is_floating_point_v<Metric>) {
        a = std::min(a, UnreachableMetric<Metric>());
        b = std::min(b, UnreachableMetric<Metric>());
      }
      if (b < a) {
        next[s] = b;
        row[s / 64] |= std::uint64_t{1} << (s % 64);
      } else {
        next[s] = a;
      }
    }
  }

  // The word of the survivor into `end` after the last step, bit l the top
  // bit of the state after step l + 1; sets `start` to its first state.
  BitString TraceBack(std::size_t end, std::size_t& start) const {
    BitString bits(steps_, '0');
    std::size_t s = end;
    for (std::size_t l = steps_; l-- > 0;) {
      bits[l] = static_cast<char>('0' + ((s >> (m_ - 1)) & 1));
      const std::uint64_t word = decisions_[l * words_ + s / 64];
      s = ((2 * s) & (states_ - 1)) | ((word >> (s % 64)) & 1);
    }
    start = s;
    return bits;
  }

  std::vector<Metric> From(std::size_t start) const {
    std::vector<Metric> metrics(states_, UnreachableMetric<Metric>());
    metrics[start] = 0;
    return metrics;
  }

  // The metric of the tail-biting path of `word` (steps_ >= m bits).
  Metric TailBitingMetric(const BitString& word) const {
    std::size_t s = TailBitingStart(word);
    Metric metric = 0;
    std::array<Metric, 8> c{};
    for (std::size_t l = 0; l < steps_; ++l) {
      const std::size_t u = word[l] == '1' ? 1 : 0;
      const std::size_t next = (u << (m_ - 1)) | (s >> 1);
      cost_(l, c);
      metric += c[TransitionSymbol(table_[next], static_cast<std::uint32_t>(s))];
      s = next;
    }
    return metric;
  }

  std::size_t TailBitingStart(const BitString& word) const {
    std::size_t s = 0;
    for (std::size_t l = steps_ - m_; l < steps_; ++l) {
      s = (std::size_t{word[l] == '1'} << (m_ - 1)) | (s >> 1);
    }
    return s;
  }

  std::size_t States() const { return states_; }

 private:
  const TrellisTable& table_;
  unsigned m_;
  std::size_t states_;
  std::size_t steps_;
  Cost& cost_;
  std::size_t words_;
  std::vector<std::uint64_t> decisions_;
};

// The lowest state of the best metric (a NaN never wins).
template <class Metric>
std::size_t BestState(const std::vector<Metric>& metrics) {
  std::size_t best = 0;
  for (std::size_t s = 1; s < metrics.size(); ++s) {
    if (metrics[s] < metrics[best] || (std::isnan(static_cast<double>(metrics[best])) &&
                                       !std::isnan(static_cast<double>(metrics[s])))) {
      best = s;
    }
  }
  return best;
}

// A zero-tail or truncated frame of `steps` steps from state 0; the zero tail
// keeps steps 1 .. N - m.
template <class Metric, class Cost>
FrameDecoding<Metric> DecodeFromZero(const TrellisTable& table, unsigned m, std::size_t steps,
                                     Cost cost, Termination termination) {
  TerminatedTrellis<Metric, Cost> trellis(table, m, steps, cost);
  std::vector<Metric> metrics = trellis.From(0);
  trellis.Run(metrics);
  const std::size_t end = termination == Termination::kTruncated ? BestState(metrics) : 0;
  std::size_t start = 0;
  FrameDecoding<Metric> result{trellis.TraceBack(end, start), metrics[end]};
  if (termination == Termination::kZeroTail) {
    result.information.resize(steps > m ? steps - m : 0);
  }
  return result;
}

// A tail-biting frame of steps >= m steps; `finite` false when a cost may be
// infinite or NaN (then every start state is tried).
template <class Metric, class Cost>
FrameDecoding<Metric> DecodeTailBiting(const TrellisTable& table, unsigned m, std::size_t steps,
                                       Cost cost, TailBitingSearch search, bool finite) {
  TerminatedTrellis<Metric, Cost> trellis(table, m, steps, cost);
  const std::size_t states = trellis.States();
  if (search == TailBitingSearch::kAuto) {
    search = states * steps <= kEveryStartStateNodes ? TailBitingSearch::kEveryStartState
                                                     : TailBitingSearch::kWrapAround;
  }
  if (!finite) {
    search = TailBitingSearch::kEveryStartState;
  }
  bool found = false;
  std::size_t best_state = 0;
  Metric best{};
  const auto try_start = [&](std::size_t s) {
    std::vector<Metric> metrics = trellis.From(s);
    trellis.Run(metrics);
    if (!found || metrics[s] < best) {
      found = true;
      best = metrics[s];
      best_state = s;
    } else if (metrics[s] == best && s < best_state) {
      best_state = s;
    }
  };
  if (search == TailBitingSearch::kEveryStartState) {
    for (std::size_t s = 0; s < states; ++s) {
      try_start(s);
    }
  } else {
    std::vector<Metric> bound(states, 0);
    trellis.Run(bound);  // per end state: the best path from any start
    std::size_t start = 0;
    const std::size_t end = BestState(bound);
    BitString word = trellis.TraceBack(end, start);
    if (start == end) {
      // The best path of all starts where it ends: the best tail-biting one,
      // and the tie rule's among them (no lower state has its metric).
      return {std::move(word), bound[end]};
    }
    Metric upper = trellis.TailBitingMetric(word);
    std::vector<Metric> wrapped = bound;
    trellis.Run(wrapped);
    upper = std::min(upper, trellis.TailBitingMetric(trellis.TraceBack(BestState(wrapped), start)));
    std::vector<std::size_t> order(states);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return bound[a] < bound[b]; });
    for (const std::size_t s : order) {
      if (bound[s] > upper || (found && bound[s] > best)) {
        break;
      }
      if (!found || bound[s] < best || s < best_state) {
        try_start(s);
      }
    }
    if (!found) {  // not for finite metrics; kept for safety
      for (std::size_t s = 0; s < states; ++s) {
        try_start(s);
      }
    }
  }
  std::vector<Metric> metrics = trellis.From(best_state);
  trellis.Run(metrics);
  std::size_t start = 0;
  return {trellis.TraceBack(best_state, start), metrics[best_state]};
}

// A stream of `steps` steps from state 0, bit l decided after step l + depth
// by the traceback from the best state then (ties to the lowest); the last
// bits by the traceback from the end: state 0 with the zero tail (whose m
// bits are dropped), the best state when truncated. Keeps depth decision rows.
template <class Metric, class Cost>
BitString DecodeStreamWindow(const TrellisTable& table, unsigned m, std::size_t steps,
                             std::size_t depth, Cost cost, Termination end) {
  TerminatedTrellis<Metric, Cost> trellis(table, m, 0, cost);
  const std::size_t states = trellis.States();
  const std::size_t words = (states + 63) / 64;
  const std::size_t rows = std::min(depth, steps);
  std::vector<std::uint64_t> ring(std::max<std::size_t>(rows, 1) * words);
  std::vector<Metric> metrics = trellis.From(0);
  std::vector<Metric> next(states);
  BitString bits(steps, '0');
  // From state s after step `last` (1-based) back over `back` rows; returns the state reached.
  const auto trace = [&](std::size_t s, std::size_t last, std::size_t back, bool write) {
    for (std::size_t j = 0; j < back; ++j) {
      const std::size_t l = last - 1 - j;  // row of step l + 1
      if (write) {
        bits[l] = static_cast<char>('0' + ((s >> (m - 1)) & 1));
      }
      const std::uint64_t word = ring[(l % rows) * words + s / 64];
      s = ((2 * s) & (states - 1)) | ((word >> (s % 64)) & 1);
    }
    return s;
  };
  for (std::size_t l = 0; l < steps; ++l) {
    std::uint64_t* row = ring.data() + (l % rows) * words;
    std::fill(row, row + words, 0);
    trellis.Step(l, metrics, next, row);
    metrics.swap(next);
    if (l + 1 > depth) {  // decide the bit of step l + 1 - depth
      const std::size_t s = trace(BestState(metrics), l + 1, depth, false);
      bits[l - depth] = static_cast<char>('0' + ((s >> (m - 1)) & 1));
    }
  }
  const std::size_t last = end == Termination::kTruncated ? BestState(metrics) : 0;
  trace(last, steps, rows, true);
  if (end == Termination::kZeroTail) {
    bits.resize(steps > m ? steps - m : 0);
  }
  return bits;
}

}  // namespace viterbi::detail
