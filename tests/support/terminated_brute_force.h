#pragma once

// Maximum-likelihood decoding of truncated and tail-biting frames by trying
// every information word, and the stream decoder's rule decoded afresh for
// every bit. Exponential or quadratic: for short frames only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/bit_string.h"
#include "engine/termination.h"
#include "engine/trellis_table.h"

namespace viterbi::testing {

template <class Metric>
struct BruteForceDecoding {
  BitString information;
  Metric metric{};
};

// The metric of `word` (L bits) sent with `termination` (not the zero tail),
// summed in step order from 0; cost(l, c) as the engine's cores take it.
template <class Metric, class Cost>
Metric WordMetric(const TrellisTable& table, unsigned m, const BitString& word,
                  Termination termination, Cost cost) {
  std::uint32_t state = 0;
  if (termination == Termination::kTailBiting) {
    for (std::size_t l = word.size() - m; l < word.size(); ++l) {
      state = (std::uint32_t{word[l] == '1'} << (m - 1)) | (state >> 1);
    }
  }
  Metric metric = 0;
  std::array<Metric, 8> c{};
  for (std::size_t l = 0; l < word.size(); ++l) {
    const std::uint32_t next = (std::uint32_t{word[l] == '1'} << (m - 1)) | (state >> 1);
    cost(l, c);
    metric += c[TransitionSymbol(table[next], state)];
    state = next;
  }
  return metric;
}

// Every word of L bits, in the order of the tie rule (the last bit most
// significant); the first with the smallest metric.
template <class Metric, class Cost>
BruteForceDecoding<Metric> BruteForceDecode(const TrellisTable& table, unsigned m, std::size_t steps,
                                            Termination termination, Cost cost) {
  BruteForceDecoding<Metric> best{BitString(steps, '0'), std::numeric_limits<Metric>::max()};
  bool found = false;
  for (std::uint64_t w = 0; w < (std::uint64_t{1} << steps); ++w) {
    BitString word(steps, '0');
    for (std::size_t l = 0; l < steps; ++l) {
      word[l] = static_cast<char>('0' + ((w >> l) & 1));
    }
    const Metric metric = WordMetric<Metric>(table, m, word, termination, cost);
    if (!found || metric < best.metric) {
      found = true;
      best = {word, metric};
    }
  }
  return best;
}

// The stream rule, plainly: bit l (0-based) of a stream of N steps from
// state 0 is the bit of step l + 1 on the survivor into the best state
// (ties to the lowest) after step l + 1 + depth, decoded afresh from the
// start; the last bits from the end state (state 0 or the best).
template <class Metric, class Cost>
BitString StreamReference(const TrellisTable& table, unsigned m, std::size_t steps,
                          std::size_t depth, Termination end, Cost cost) {
  const std::size_t states = std::size_t{1} << m;
  const Metric unreachable = std::numeric_limits<Metric>::max() / 4;
  // The survivor words of every state after `prefix` steps.
  const auto survivors = [&](std::size_t prefix, std::vector<Metric>& metrics) {
    metrics.assign(states, unreachable);
    metrics[0] = 0;
    std::vector<BitString> words(states);
    std::array<Metric, 8> c{};
    for (std::size_t l = 0; l < prefix; ++l) {
      cost(l, c);
      std::vector<Metric> next(states);
      std::vector<BitString> next_words(states);
      for (std::size_t s = 0; s < states; ++s) {
        const std::size_t p0 = (2 * s) & (states - 1);
        const Metric a = metrics[p0] + c[TransitionSymbol(table[s], static_cast<std::uint32_t>(p0))];
        const Metric b =
            metrics[p0 + 1] + c[TransitionSymbol(table[s], static_cast<std::uint32_t>(p0 + 1))];
        const std::size_t p = b < a ? p0 + 1 : p0;
        next[s] = std::min(b < a ? b : a, unreachable);
        next_words[s] = words[p] + static_cast<char>('0' + (s >> (m - 1)));
      }
      metrics.swap(next);
      words.swap(next_words);
    }
    return words;
  };
  const auto best_state = [&](const std::vector<Metric>& metrics) {
    std::size_t best = 0;
    for (std::size_t s = 1; s < states; ++s) {
      if (metrics[s] < metrics[best]) {
        best = s;
      }
    }
    return best;
  };
  std::vector<Metric> metrics;
  const std::vector<BitString> whole = survivors(steps, metrics);
  BitString bits = whole[end == Termination::kTruncated ? best_state(metrics) : 0];
  for (std::size_t l = 0; l + depth < steps; ++l) {
    const std::vector<BitString> words = survivors(l + 1 + depth, metrics);
    bits[l] = words[best_state(metrics)][l];
  }
  if (end == Termination::kZeroTail) {
    bits.resize(steps > m ? steps - m : 0);
  }
  return bits;
}

}  // namespace viterbi::testing
