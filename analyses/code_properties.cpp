/*
 * Computes free distance, distance spectrum and the catastrophic property on a graph of encoder
 * states and puncturing columns. Each public analysis first asks for a refusal, then builds the
 * graph and sorts its nodes along branches of weight 0; an incomplete order means a catastrophic
 * code. The least weight comes from a shortest-path search that tolerates cycles of weight 0,
 * whereas the spectrum counts paths level by level and relies on the complete order. Both searches
 * keep only four weight levels at a time and can be cancelled through the progress hook.
 */
#include "analyses/code_properties.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <limits>

#include "engine/engine_messages.h"
#include "engine/trellis_table.h"

namespace viterbi {

namespace {

// Larger than any real weight, so it serves as "not reached", "cancelled", "last term not known
// yet" and "no overflow", and std::min replaces it with the first real value.
constexpr std::uint32_t kUnreached = std::numeric_limits<std::uint32_t>::max();
// Branch weights are 0 .. 3, so four levels of weight are under way at a time.
constexpr std::size_t kLevels = 4;
// Nodes handled between two progress calls inside one weight level, so that a large level can
// still be cancelled.
constexpr std::size_t kProgressNodes = std::size_t{1} << 16;

// The nodes (state s, column c) as index c * states + s, and their branches:
// bit u taken in state s leads to (u << (m - 1)) | (s >> 1) in column c + 1.
class CodeGraph {
 public:
  // Symbols depend only on state and bit, and puncturing only on the column, so the two are stored
  // apart and combined in Weight instead of storing a weight for every node.
  explicit CodeGraph(const Code& code) {
    const TrellisTable& table = code.Table();
    m_ = code.Memory();
    states_ = std::uint32_t{1} << m_;
    symbols_.resize(2 * std::size_t{states_});
    for (std::uint32_t s = 0; s < states_; ++s) {
      for (std::uint32_t u = 0; u < 2; ++u) {
        // The table is indexed by the state a branch enters; the state it leaves selects the
        // symbol within that entry.
        symbols_[2 * s + u] = TransitionSymbol(table[Next(s, u)], s);
      }
    }
    const std::vector<std::uint8_t>& sent = code.SentPattern();
    for (std::size_t c = 0; c < code.Period(); ++c) {
      // Packs three flags in the bit order of the symbols, the first in bit 2: sent flags 1, 0, 1
      // give the mask 5.
      masks_.push_back(
          static_cast<std::uint8_t>(4 * sent[3 * c] + 2 * sent[3 * c + 1] + sent[3 * c + 2]));
    }
  }

  std::uint32_t States() const { return states_; }
  std::uint32_t Period() const { return static_cast<std::uint32_t>(masks_.size()); }
  std::size_t Nodes() const { return std::size_t{states_} * masks_.size(); }

  // With m = 3, state 5 (101) and bit 1 lead to 4 | 2 = 6. The shift needs m of at least 1.
  std::uint32_t Next(std::uint32_t s, std::uint32_t u) const { return (u << (m_ - 1)) | (s >> 1); }
  std::uint32_t Weight(std::uint32_t s, std::uint32_t u, std::uint32_t c) const {
    // Deleted bits are masked out before counting: symbol 7 under mask 5 weighs 2.
    return static_cast<std::uint32_t>(
        std::popcount(static_cast<unsigned>(symbols_[2 * std::size_t{s} + u] & masks_[c])));
  }
  std::uint32_t NextColumn(std::uint32_t c) const { return c + 1 == Period() ? 0 : c + 1; }
  // The column is the high part, so node % states gives back the state and node / states the
  // column.
  std::size_t Node(std::uint32_t s, std::uint32_t c) const { return std::size_t{c} * states_ + s; }

  // The branches of node (s, c): target state, target column, weight, bit.
  template <typename Visit>
  void ForEachBranch(std::uint32_t s, std::uint32_t c, Visit&& visit) const {
    const std::uint32_t next_c = NextColumn(c);
    for (std::uint32_t u = 0; u < 2; ++u) {
      visit(Next(s, u), next_c, Weight(s, u, c), u);
    }
  }

  // Every path starts with bit 1 out of state 0, in any column.
  template <typename Visit>
  void ForEachStart(Visit&& visit) const {
    for (std::uint32_t c = 0; c < Period(); ++c) {
      // Bit 0 would stay in state 0 and start no path. The state entered with bit 1 is not 0, so
      // no path ends with its first branch.
      visit(Next(0, 1), NextColumn(c), Weight(0, 1, c));
    }
  }

 private:
  std::uint32_t m_ = 0;
  std::uint32_t states_ = 0;
  std::vector<std::uint8_t> symbols_;  // per state and bit
  std::vector<std::uint8_t> masks_;    // per column: the sent bits of a symbol
};

// The nodes outside state 0 in an order where every branch of weight 0 leads
// forward (Kahn's algorithm); shorter than all of them when branches of weight
// 0 form a cycle, which makes the code catastrophic.
std::vector<std::uint32_t> ZeroWeightOrder(const CodeGraph& graph) {
  const std::uint32_t states = graph.States();
  const std::uint32_t period = graph.Period();
  // Per node, the number of weight-0 branches from nodes not yet handled. Branches into state 0
  // are left out because a path ends there.
  std::vector<std::uint8_t> incoming(graph.Nodes(), 0);
  for (std::uint32_t c = 0; c < period; ++c) {
    for (std::uint32_t s = 1; s < states; ++s) {
      graph.ForEachBranch(s, c,
                          [&](std::uint32_t t, std::uint32_t tc, std::uint32_t w, std::uint32_t) {
                            if (w == 0 && t != 0) {
                              ++incoming[graph.Node(t, tc)];
                            }
                          });
    }
  }
  std::vector<std::uint32_t> order;
  order.reserve(graph.Nodes());
  for (std::uint32_t c = 0; c < period; ++c) {
    for (std::uint32_t s = 1; s < states; ++s) {
      if (incoming[graph.Node(s, c)] == 0) {
        order.push_back(static_cast<std::uint32_t>(graph.Node(s, c)));
      }
    }
  }
  // The list is also the work queue and grows during the loop, hence the index. A node on a cycle
  // of weight 0, or behind one, keeps a count above zero and is never appended.
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::uint32_t s = order[i] % states;
    const std::uint32_t c = order[i] / states;
    graph.ForEachBranch(s, c,
                        [&](std::uint32_t t, std::uint32_t tc, std::uint32_t w, std::uint32_t) {
                          if (w == 0 && t != 0 && --incoming[graph.Node(t, tc)] == 0) {
                            order.push_back(static_cast<std::uint32_t>(graph.Node(t, tc)));
                          }
                        });
  }
  return order;
}

bool Catastrophic(const CodeGraph& graph, const std::vector<std::uint32_t>& order) {
  // One node per column is state 0 and never in the order: 4 states and period 2 leave 8 - 2 = 6
  // nodes to expect.
  return order.size() < graph.Nodes() - graph.Period();
}

bool Report(const PropertiesProgress& progress, double share) {
  // Without a hook the work goes on. The clamp keeps estimated shares within the promised range.
  return !progress || progress(std::clamp(share, 0.0, 1.0));
}

// Least path weight by Dial's algorithm: nodes settled in increasing weight,
// four buckets in a ring. Branches of weight 0 may form cycles here. Returns
// kUnreached when cancelled.
std::uint32_t LeastPathWeight(const CodeGraph& graph, const PropertiesProgress& progress) {
  const std::uint32_t states = graph.States();
  std::vector<std::uint32_t> weight(graph.Nodes(), kUnreached);
  std::array<std::vector<std::uint32_t>, kLevels> buckets;
  std::uint32_t best = kUnreached;
  const auto reach = [&](std::uint32_t s, std::uint32_t c, std::uint32_t w) {
    // State 0 ends the path, so it only lowers the best weight and is not queued.
    if (s == 0) {
      best = std::min(best, w);
      return;
    }
    const std::size_t node = graph.Node(s, c);
    // An improved node is queued again while its old entry stays in its bucket; the weight check
    // after popping discards that entry. The strict comparison prevents two entries with the same
    // weight.
    if (w < weight[node]) {
      weight[node] = w;
      // Pending weights lie within d .. d + 3, so the remainder by 4 never puts two different
      // weights in one bucket.
      buckets[w % kLevels].push_back(static_cast<std::uint32_t>(node));
    }
  };
  graph.ForEachStart([&](std::uint32_t s, std::uint32_t c, std::uint32_t w) { reach(s, c, w); });
  // The path of a single 1 returns within K steps of at most 3 bits each.
  const double bound = 3.0 * (std::bit_width(states) + 1);
  // Once d reaches the best weight, no open path can do better. Weight 0 is found in the first
  // round, when a path returns without any sent 1.
  for (std::uint32_t d = 0; d < best; ++d) {
    if (!Report(progress, d / bound)) {
      return kUnreached;
    }
    std::vector<std::uint32_t>& bucket = buckets[d % kLevels];
    std::size_t settled = 0;
    // Branches of weight 0 add to this same bucket during the loop, so it runs until the bucket is
    // empty.
    while (!bucket.empty()) {
      const std::uint32_t node = bucket.back();
      bucket.pop_back();
      if (weight[node] != d) {
        continue;  // reached again with less weight before
      }
      if (++settled % kProgressNodes == 0 && !Report(progress, d / bound)) {
        return kUnreached;
      }
      graph.ForEachBranch(node % states, node / states,
                          [&](std::uint32_t t, std::uint32_t tc, std::uint32_t w, std::uint32_t) {
                            reach(t, tc, d + w);
                          });
    }
  }
  return best;
}

}  // namespace

std::string PropertiesTooLargeMessage(std::uint64_t states, std::uint64_t period) {
  return "Der Code ist zu groß für die Code-Eigenschaften: " + std::to_string(states) +
         " Zustände mal Periode " + std::to_string(period) + " ergeben " +
         std::to_string(states * period) + " Knoten, höchstens " +
         std::to_string(kMaxPropertyNodes) + " sind möglich.";
}

std::string PropertiesRefusal(const Code& code) {
  if (!code.SendsAnyBit()) {
    return messages::kPuncturingWithoutOne;
  }
  const std::uint64_t states = code.States();
  const std::uint64_t period = code.Period();
  // Dividing avoids overflow in the product: 32768 states allow a period of up to 64. The bound
  // also keeps node numbers within 32 bits.
  if (period > kMaxPropertyNodes / states) {
    return PropertiesTooLargeMessage(states, period);
  }
  return {};
}

std::optional<bool> IsCatastrophic(const Code& code) {
  if (!PropertiesRefusal(code).empty()) {
    return std::nullopt;
  }
  const CodeGraph graph(code);
  return Catastrophic(graph, ZeroWeightOrder(graph));
}

FreeDistanceResult FreeDistance(const Code& code, const PropertiesProgress& progress) {
  FreeDistanceResult result;
  result.refusal = PropertiesRefusal(code);
  if (!result.refusal.empty()) {
    return result;
  }
  const CodeGraph graph(code);
  // Set before the search, so it is valid even when the search is cancelled.
  result.catastrophic = Catastrophic(graph, ZeroWeightOrder(graph));
  const std::uint32_t d = LeastPathWeight(graph, progress);
  if (d == kUnreached) {
    result.outcome = PropertiesOutcome::kCancelled;
    return result;
  }
  result.outcome = PropertiesOutcome::kDone;
  result.d_free = d;
  return result;
}

SpectrumResult DistanceSpectrum(const Code& code, int terms, const PropertiesProgress& progress,
                                SpectrumOverflow on_overflow) {
  SpectrumResult result;
  result.refusal = PropertiesRefusal(code);
  if (!result.refusal.empty()) {
    return result;
  }
  // At least one term is needed, as the last weight is computed as d_free + terms - 1.
  if (terms < 1 || terms > kMaxSpectrumTerms) {
    result.refusal = "Bitte zwischen 1 und " + std::to_string(kMaxSpectrumTerms) +
                     " Terme des Distanzspektrums wählen.";
    return result;
  }
  const CodeGraph graph(code);
  result.period = graph.Period();
  const std::vector<std::uint32_t> order = ZeroWeightOrder(graph);
  // A cycle of weight 0 leaves the order incomplete, and the counting below would miss nodes. Only
  // the free distance is searched, by the method that needs no order.
  if (Catastrophic(graph, order)) {
    const std::uint32_t d = LeastPathWeight(graph, progress);
    result.outcome =
        d == kUnreached ? PropertiesOutcome::kCancelled : PropertiesOutcome::kCatastrophic;
    result.d_free = d == kUnreached ? 0 : d;
    return result;
  }

  // Paths by weight: level d holds, per node, how many partial paths reach it
  // with weight d and their information weight. Within a level the nodes go in
  // zero-weight order, so a node is complete when its turn comes; its branches
  // then add to levels d .. d + 3, or end the path in state 0.
  const std::uint32_t states = graph.States();
  const std::size_t nodes = graph.Nodes();
  std::array<std::vector<std::uint64_t>, kLevels> count;
  std::array<std::vector<std::uint64_t>, kLevels> information;
  for (std::size_t level = 0; level < kLevels; ++level) {
    // Eight arrays of 8 bytes take 64 bytes per node, or 128 MiB at the largest graph accepted.
    count[level].assign(nodes, 0);
    information[level].assign(nodes, 0);
  }
  std::vector<std::uint64_t> paths;     // a_d by d
  std::vector<std::uint64_t> weights;   // c_d by d
  std::uint32_t overflow = kUnreached;  // the least d whose counts overflowed
  const auto add = [&](std::uint64_t& to, std::uint64_t value, std::uint32_t d) {
    // The wrapped sum is stored all the same, so counts from this weight on are unusable. Paths
    // only pass counts on to equal or greater weights, so smaller weights stay exact.
    if (__builtin_add_overflow(to, value, &to)) {
      overflow = std::min(overflow, d);
    }
  };
  const auto arrive = [&](std::uint32_t d, std::uint64_t n, std::uint64_t info) {
    // Weights at which no path ends are filled with zeros.
    if (paths.size() <= d) {
      paths.resize(d + 1, 0);
      weights.resize(d + 1, 0);
    }
    add(paths[d], n, d);
    add(weights[d], info, d);
  };
  graph.ForEachStart([&](std::uint32_t s, std::uint32_t c, std::uint32_t w) {
    const std::size_t node = graph.Node(s, c);
    // One path per starting column, with information weight 1 for its first bit. The branch weight
    // is at most 3 and so indexes the level directly.
    count[w][node] += 1;
    information[w][node] += 1;
  });

  std::uint32_t last = kUnreached;  // d_free + terms - 1 once d_free is known
  const double bound = 3.0 * (std::bit_width(states) + 1) + terms;
  const auto share = [&](std::uint32_t d) {
    // Until d_free is known the share is an estimate; afterwards the last level is fixed and the
    // share is measured against it.
    return last == kUnreached ? d / bound : (d + 1.0) / (last + 1.0);
  };
  // The upper limit is open at first and is set inside the loop, when the first level with a
  // finished path is complete.
  for (std::uint32_t d = 0; d <= last; ++d) {
    if (!Report(progress, share(d))) {
      result.outcome = PropertiesOutcome::kCancelled;
      return result;
    }
    std::vector<std::uint64_t>& here = count[d % kLevels];
    std::vector<std::uint64_t>& here_information = information[d % kLevels];
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (i % kProgressNodes == kProgressNodes - 1 && !Report(progress, share(d))) {
        result.outcome = PropertiesOutcome::kCancelled;
        return result;
      }
      const std::uint32_t node = order[i];
      const std::uint64_t n = here[node];
      if (n == 0) {
        continue;
      }
      const std::uint64_t info = here_information[node];
      // Cleared once read, because this array serves weight d + 4 next and leftover counts would
      // be added there.
      here[node] = 0;
      here_information[node] = 0;
      graph.ForEachBranch(node % states, node / states,
                          [&](std::uint32_t t, std::uint32_t tc, std::uint32_t w, std::uint32_t u) {
                            const std::uint32_t to = d + w;
                            std::uint64_t to_information = info;
                            if (u == 1) {
                              // Each of the n paths gains one information bit: 3 paths with total
                              // weight 5 carry 8 afterwards. The sum is made in a copy, as the
                              // other branch needs the old value.
                              add(to_information, n, to);
                            }
                            if (t == 0) {
                              arrive(to, n, to_information);
                              return;
                            }
                            const std::size_t target = graph.Node(t, tc);
                            add(count[to % kLevels][target], n, to);
                            add(information[to % kLevels][target], to_information, to);
                          });
    }
    // Paths of weight d can only end while levels up to d are processed, so the count is final
    // here. With d_free = 5 and 10 terms, the last weight is 14.
    if (last == kUnreached && d < paths.size() && paths[d] > 0) {
      result.d_free = d;
      last = d + static_cast<std::uint32_t>(terms) - 1;
    }
  }

  const double period = graph.Period();
  for (std::uint32_t d = result.d_free; d <= last && d < overflow; ++d) {
    SpectrumTerm term;
    term.d = d;
    // The lists reach only as far as the greatest weight at which a path ended; a weight beyond
    // that is listed with zero.
    term.paths = d < paths.size() ? paths[d] : 0;
    term.information_weight = d < weights.size() ? weights[d] : 0;
    term.paths_per_column = static_cast<double>(term.paths) / period;
    term.information_per_column = static_cast<double>(term.information_weight) / period;
    result.terms.push_back(term);
  }
  // Branches from the last levels reach up to three weights past the last term, and an overflow
  // there does not matter. With kTruncate the shortened list counts as done.
  if (overflow <= last && on_overflow == SpectrumOverflow::kRefuse) {
    result.refusal =
        "Die Pfadzahlen des Distanzspektrums übersteigen ab d = " + std::to_string(overflow) +
        " den Zahlbereich (2^64 - 1); angegeben sind " +
        "die Terme bis d = " + std::to_string(overflow - 1) + ".";
    result.outcome = PropertiesOutcome::kRefused;
    return result;
  }
  result.outcome = PropertiesOutcome::kDone;
  return result;
}

}  // namespace viterbi
