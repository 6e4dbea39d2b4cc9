// The code properties on small codes (K <= 7, period <= 3): any G and P bytes,
// any term count, cancelling at any point. Each call is refused with one
// message, or gives the free distance of a breadth-first search over
// (state, column, weight), the catastrophic flag of a search for cycles of
// weight 0 and the first terms of a breadth-first count of paths.
// Catastrophic codes included: none may hang.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <numeric>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "analyses/code_properties.h"
#include "engine/string_functions.h"
#include "fuzz_input.h"

namespace {

using viterbi::CodeRows;

// The graph of nodes (state, column) with the weight of every branch. The
// symbols come from EncodeSequence: one block of K bits per (state, bit), the
// state's bits oldest first, so the symbol of a block's last bit is that
// branch's. The newest bit enters at the top of the state.
class ReferenceGraph {
 public:
  explicit ReferenceGraph(const CodeRows& code)
      : m_(static_cast<std::uint32_t>(code.generator.row1.size() - 1)),
        states_(std::uint32_t{1} << m_),
        period_(code.puncturing ? static_cast<std::uint32_t>(code.puncturing->row1.size()) : 1) {
    std::string information;
    for (std::uint32_t s = 0; s < states_; ++s) {
      for (int u = 0; u < 2; ++u) {
        for (std::uint32_t i = 0; i < m_; ++i) {
          information += ((s >> i) & 1) ? '1' : '0';
        }
        information += u ? '1' : '0';
      }
    }
    const viterbi::MatrixRows& g = code.generator;
    const std::string symbols = viterbi::EncodeSequence(information, g.row1, g.row2, g.row3);
    weights_.resize(std::size_t{states_} * period_ * 2);
    for (std::uint32_t s = 0; s < states_; ++s) {
      for (int u = 0; u < 2; ++u) {
        const std::size_t at =
            3 * ((2 * std::size_t{s} + static_cast<std::size_t>(u)) * (m_ + 1) + m_);
        for (std::uint32_t c = 0; c < period_; ++c) {
          int w = 0;
          for (int row = 0; row < 3; ++row) {
            bool sent = true;
            if (code.puncturing) {
              const viterbi::MatrixRows& p = *code.puncturing;
              sent = (row == 0 ? p.row1 : row == 1 ? p.row2 : p.row3)[c] == '1';
            }
            w += symbols[at + static_cast<std::size_t>(row)] == '1' && sent;
          }
          weights_[Index(s, c, u)] = static_cast<std::uint8_t>(w);
        }
      }
    }
  }

  std::uint32_t States() const { return states_; }
  std::uint32_t Period() const { return period_; }
  std::uint32_t Next(std::uint32_t s, int u) const {
    return (static_cast<std::uint32_t>(u) << (m_ - 1)) | (s >> 1);
  }
  std::uint32_t Weight(std::uint32_t s, std::uint32_t c, int u) const {
    return weights_[Index(s, c, u)];
  }

 private:
  std::size_t Index(std::uint32_t s, std::uint32_t c, int u) const {
    return (std::size_t{c} * states_ + s) * 2 + static_cast<std::size_t>(u);
  }

  std::uint32_t m_, states_, period_;
  std::vector<std::uint8_t> weights_;
};

// Least weight of a path leaving state 0 with a 1 and first returning to it,
// layer by layer over (state, column, weight). The path of a single 1 returns
// after K steps, so no weight above 3 K is needed.
std::uint32_t BreadthFirstFreeDistance(const ReferenceGraph& graph, std::uint32_t k) {
  const std::uint32_t cap = 3 * k;
  const std::uint32_t states = graph.States();
  const std::uint32_t period = graph.Period();
  struct Item {
    std::uint32_t s, c, w;
  };
  std::vector<bool> seen(std::size_t{states} * period * (cap + 1), false);
  std::vector<Item> layer;
  std::uint32_t best = cap + 1;
  const auto reach = [&](std::uint32_t s, std::uint32_t c, std::uint32_t w,
                         std::vector<Item>& into) {
    if (w > cap) {
      return;
    }
    if (s == 0) {
      best = std::min(best, w);
      return;
    }
    const std::size_t at = (std::size_t{c} * states + s) * (cap + 1) + w;
    if (!seen[at]) {
      seen[at] = true;
      into.push_back({s, c, w});
    }
  };
  for (std::uint32_t c = 0; c < period; ++c) {
    reach(graph.Next(0, 1), (c + 1) % period, graph.Weight(0, c, 1), layer);
  }
  while (!layer.empty()) {
    std::vector<Item> next;
    for (const Item& item : layer) {
      for (int u = 0; u < 2; ++u) {
        reach(graph.Next(item.s, u), (item.c + 1) % period,
              item.w + graph.Weight(item.s, item.c, u), next);
      }
    }
    layer.swap(next);
  }
  if (best > cap) {
    std::abort();  // the path of a single 1 was not found
  }
  return best;
}

// Whether branches of weight 0 between nodes outside state 0 close a cycle:
// from every such node, a search along them that comes back to it.
bool HasZeroWeightCycle(const ReferenceGraph& graph) {
  const std::uint32_t states = graph.States();
  const std::uint32_t period = graph.Period();
  const auto node = [states](std::uint32_t s, std::uint32_t c) { return c * states + s; };
  for (std::uint32_t c0 = 0; c0 < period; ++c0) {
    for (std::uint32_t s0 = 1; s0 < states; ++s0) {
      std::vector<bool> seen(std::size_t{states} * period, false);
      std::vector<std::uint32_t> stack{node(s0, c0)};
      while (!stack.empty()) {
        const std::uint32_t n = stack.back();
        stack.pop_back();
        const std::uint32_t s = n % states;
        const std::uint32_t c = n / states;
        for (int u = 0; u < 2; ++u) {
          const std::uint32_t t = graph.Next(s, u);
          if (t == 0 || graph.Weight(s, c, u) != 0) {
            continue;
          }
          const std::uint32_t to = node(t, (c + 1) % period);
          if (to == node(s0, c0)) {
            return true;
          }
          if (!seen[to]) {
            seen[to] = true;
            stack.push_back(to);
          }
        }
      }
    }
  }
  return false;
}

// a_d and c_d for d = 0 .. max_weight, step by step: the partial paths kept
// per (state, column, weight) until they return to state 0 or pass
// max_weight. Ends for codes without cycles of weight 0.
struct ReferenceSpectrum {
  std::vector<std::uint64_t> paths, information;
};
ReferenceSpectrum BreadthFirstSpectrum(const ReferenceGraph& graph, std::uint32_t max_weight) {
  // (state, column, weight) -> (paths, information weight)
  using Partials = std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>,
                            std::pair<std::uint64_t, std::uint64_t>>;
  ReferenceSpectrum spectrum{std::vector<std::uint64_t>(max_weight + 1, 0),
                             std::vector<std::uint64_t>(max_weight + 1, 0)};
  const std::uint32_t period = graph.Period();
  Partials now;
  const auto extend = [&](Partials& into, std::uint32_t s, std::uint32_t c, std::uint32_t w, int u,
                          std::uint64_t paths, std::uint64_t information) {
    w += graph.Weight(s, c, u);
    if (w > max_weight) {
      return;
    }
    information += u ? paths : 0;
    const std::uint32_t t = graph.Next(s, u);
    if (t == 0) {
      spectrum.paths[w] += paths;
      spectrum.information[w] += information;
    } else {
      auto& entry = into[{t, (c + 1) % period, w}];
      entry.first += paths;
      entry.second += information;
    }
  };
  for (std::uint32_t c = 0; c < period; ++c) {
    extend(now, 0, c, 0, 1, 1, 0);
  }
  while (!now.empty()) {
    Partials later;
    for (const auto& [key, value] : now) {
      const auto [s, c, w] = key;
      for (int u = 0; u < 2; ++u) {
        extend(later, s, c, w, u, value.first, value.second);
      }
    }
    now.swap(later);
  }
  return spectrum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  viterbi::fuzzing::SilenceMessages();
  FuzzedDataProvider data(bytes, size);
  CodeRows code;
  code.generator.row1 = viterbi::fuzzing::NextString(data, 7);
  code.generator.row2 = viterbi::fuzzing::NextString(data, 7);
  code.generator.row3 = viterbi::fuzzing::NextString(data, 7);
  viterbi::MatrixRows p;
  p.row1 = viterbi::fuzzing::NextString(data, 3);
  p.row2 = viterbi::fuzzing::NextString(data, 5);
  p.row3 = viterbi::fuzzing::NextString(data, 5);
  if (data.ConsumeBool()) {
    code.puncturing = p;
  }
  const int terms = data.ConsumeIntegralInRange<int>(0, viterbi::kMaxSpectrumTerms + 1);
  const auto overflow = data.ConsumeBool() ? viterbi::SpectrumOverflow::kTruncate
                                           : viterbi::SpectrumOverflow::kRefuse;
  // 0: never cancel; n: cancel the spectrum at the n-th report.
  const int cancel_at = data.ConsumeIntegralInRange<int>(0, 40);

  // Nothing is shown below the edges: every refusal is a value.
  int& messages = viterbi::fuzzing::MessageCount();
  messages = 0;
  const viterbi::Checked<viterbi::Code> made = viterbi::MakeCode(code);
  if (messages != 0) {
    std::abort();
  }
  if (!made) {
    return 0;
  }
  const bool accepted = viterbi::PropertiesRefusal(*made).empty();
  const auto in_range = [](double share) { return share >= 0 && share <= 1; };

  const std::optional<bool> catastrophic = viterbi::IsCatastrophic(*made);
  const viterbi::FreeDistanceResult free = viterbi::FreeDistance(*made, [&](double share) {
    if (!in_range(share)) {
      std::abort();
    }
    return true;
  });
  const int free_messages = free.refusal.empty() ? 0 : 1;
  int reports = 0;
  bool cancelled = false;
  const viterbi::SpectrumResult spectrum = viterbi::DistanceSpectrum(
      *made, terms,
      [&](double share) {
        if (!in_range(share) || cancelled) {
          std::abort();  // no report after a cancel
        }
        cancelled = ++reports == cancel_at;
        return !cancelled;
      },
      overflow);
  const int spectrum_messages = spectrum.refusal.empty() ? 0 : 1;
  if (messages != 0) {
    std::abort();
  }

  if (!accepted) {
    if (catastrophic || free.outcome != viterbi::PropertiesOutcome::kRefused ||
        free_messages != 1 || spectrum.outcome != viterbi::PropertiesOutcome::kRefused ||
        spectrum_messages != 1 || !spectrum.terms.empty() || reports != 0) {
      std::abort();
    }
    return 0;
  }

  const ReferenceGraph graph(code);
  const bool expected_catastrophic = HasZeroWeightCycle(graph);
  const std::uint32_t d_free =
      BreadthFirstFreeDistance(graph, static_cast<std::uint32_t>(code.generator.row1.size()));
  if (catastrophic != expected_catastrophic || free.outcome != viterbi::PropertiesOutcome::kDone ||
      free_messages != 0 || free.d_free != d_free || free.catastrophic != expected_catastrophic) {
    std::abort();
  }

  if (terms < 1 || terms > viterbi::kMaxSpectrumTerms) {
    if (spectrum.outcome != viterbi::PropertiesOutcome::kRefused || spectrum_messages != 1 ||
        !spectrum.terms.empty() || reports != 0) {
      std::abort();
    }
    return 0;
  }
  if (cancelled) {
    if (spectrum.outcome != viterbi::PropertiesOutcome::kCancelled || spectrum_messages != 0) {
      std::abort();
    }
    return 0;
  }
  if (spectrum.period != graph.Period() || spectrum.d_free != d_free) {
    std::abort();
  }
  if (expected_catastrophic) {
    if (spectrum.outcome != viterbi::PropertiesOutcome::kCatastrophic || spectrum_messages != 0 ||
        !spectrum.terms.empty()) {
      std::abort();
    }
    return 0;
  }
  // kDone with every term; fewer only where counts passed 2^64, then refused
  // with one message or, when truncating, quietly.
  const bool all_terms = spectrum.terms.size() == static_cast<std::size_t>(terms);
  const bool done = spectrum.outcome == viterbi::PropertiesOutcome::kDone;
  if (all_terms ? !done || spectrum_messages != 0
                : spectrum.terms.size() > static_cast<std::size_t>(terms) ||
                      (overflow == viterbi::SpectrumOverflow::kTruncate
                           ? !done || spectrum_messages != 0
                           : spectrum.outcome != viterbi::PropertiesOutcome::kRefused ||
                                 spectrum_messages != 1)) {
    std::abort();
  }
  for (std::size_t i = 0; i < spectrum.terms.size(); ++i) {
    const viterbi::SpectrumTerm& term = spectrum.terms[i];
    const double period = graph.Period();
    if (term.d != d_free + i || (i == 0 && term.paths == 0) ||
        term.paths_per_column != static_cast<double>(term.paths) / period ||
        term.information_per_column != static_cast<double>(term.information_weight) / period ||
        term.information_weight < term.paths) {
      std::abort();
    }
  }

  // The first terms against the breadth-first spectrum.
  const std::size_t compared = std::min<std::size_t>(spectrum.terms.size(), 4);
  const ReferenceSpectrum reference =
      BreadthFirstSpectrum(graph, d_free + static_cast<std::uint32_t>(compared));
  for (std::uint32_t w = 0; w < d_free; ++w) {
    if (reference.paths[w] != 0) {
      std::abort();
    }
  }
  for (std::size_t i = 0; i < compared; ++i) {
    if (spectrum.terms[i].paths != reference.paths[d_free + i] ||
        spectrum.terms[i].information_weight != reference.information[d_free + i]) {
      std::abort();
    }
  }

  // The rate: T over the ones of P's first T columns, reduced.
  const viterbi::CodeRate rate = made->Rate();
  std::uint64_t ones = 0;
  std::uint64_t period = 1;
  if (code.puncturing) {
    period = code.puncturing->row1.size();
    for (std::size_t c = 0; c < period; ++c) {
      ones += (p.row1[c] == '1') + (p.row2[c] == '1') + (p.row3[c] == '1');
    }
  } else {
    ones = 3;
  }
  if (rate.numerator * ones != rate.denominator * period ||
      std::gcd(rate.numerator, rate.denominator) != 1) {
    std::abort();
  }
  return 0;
}
