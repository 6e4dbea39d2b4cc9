#pragma once

// A plain breadth-first reference for the distance spectrum: all partial
// paths step by step, kept per (state, column, weight) up to a largest weight,
// encoding every branch with EncodeSequence. Slow (steps times nodes times
// weights) but independent of the level-by-level search it checks. For codes
// that are not catastrophic only: otherwise it stops after `max_steps`.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/decoding.h"
#include "engine/string_functions.h"

namespace viterbi::testing {

struct ReferenceSpectrum {
  std::vector<std::uint64_t> paths;               // a_d for d = 0 .. max_weight
  std::vector<std::uint64_t> information_weight;  // c_d
  bool finished = true;                           // false: stopped after max_steps
};

// Output symbol (bit 2 row 1) of bit u in state s (bit m - 1 the most recent
// bit): the symbol EncodeSequence gives for u after the state's bits, oldest first.
inline int ReferenceSymbol(const MatrixRows& g, std::uint32_t s, int u) {
  const std::size_t m = g.row1.size() - 1;
  BitString information;
  for (std::size_t i = 0; i < m; ++i) {
    information += ((s >> i) & 1) ? '1' : '0';  // oldest bit first
  }
  information += u ? '1' : '0';
  const BitString code = EncodeSequence(information, g.row1, g.row2, g.row3);
  const std::size_t at = 3 * m;
  return (code[at] - '0') * 4 + (code[at + 1] - '0') * 2 + (code[at + 2] - '0');
}

inline ReferenceSpectrum ComputeReferenceSpectrum(const CodeRows& code, std::uint32_t max_weight,
                                                  std::uint64_t max_steps = 100000) {
  const MatrixRows& g = code.generator;
  const std::size_t m = g.row1.size() - 1;
  const std::size_t period = code.puncturing ? code.puncturing->row1.size() : 1;
  const auto sent = [&](std::size_t column, int row) {
    if (!code.puncturing) {
      return true;
    }
    const MatrixRows& p = *code.puncturing;
    const BitString& r = row == 0 ? p.row1 : row == 1 ? p.row2 : p.row3;
    return r[column] == '1';
  };
  const auto weight = [&](std::uint32_t s, int u, std::size_t column) {
    const int symbol = ReferenceSymbol(g, s, u);
    int w = 0;
    for (int row = 0; row < 3; ++row) {
      w += ((symbol >> (2 - row)) & 1) && sent(column, row);
    }
    return static_cast<std::uint32_t>(w);
  };
  // The newest bit enters at the top of the state.
  const auto next = [&](std::uint32_t s, int u) {
    return (static_cast<std::uint32_t>(u) << (m - 1)) | (s >> 1);
  };

  ReferenceSpectrum result;
  result.paths.assign(max_weight + 1, 0);
  result.information_weight.assign(max_weight + 1, 0);
  // (state, column, weight) -> (count, information weight)
  using Key = std::tuple<std::uint32_t, std::size_t, std::uint32_t>;
  std::map<Key, std::pair<std::uint64_t, std::uint64_t>> now;
  for (std::size_t c = 0; c < period; ++c) {
    const std::uint32_t w = weight(0, 1, c);
    if (w <= max_weight) {
      auto& entry = now[{next(0, 1), (c + 1) % period, w}];
      entry.first += 1;
      entry.second += 1;
    }
  }
  for (std::uint64_t step = 0; !now.empty(); ++step) {
    if (step == max_steps) {
      result.finished = false;
      break;
    }
    std::map<Key, std::pair<std::uint64_t, std::uint64_t>> later;
    for (const auto& [key, value] : now) {
      const auto [s, c, w0] = key;
      for (int u = 0; u < 2; ++u) {
        const std::uint32_t w = w0 + weight(s, u, c);
        if (w > max_weight) {
          continue;
        }
        const std::uint64_t info = value.second + (u ? value.first : 0);
        const std::uint32_t t = next(s, u);
        if (t == 0) {
          result.paths[w] += value.first;
          result.information_weight[w] += info;
        } else {
          auto& entry = later[{t, (c + 1) % period, w}];
          entry.first += value.first;
          entry.second += info;
        }
      }
    }
    now.swap(later);
  }
  return result;
}

}  // namespace viterbi::testing
