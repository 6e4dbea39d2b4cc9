#pragma once

// Generator matrices for the layout tests: seeded random ones for every K,
// and odd ones (a row of zeros, taps only at the ends, all ones).

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "diagrams/layout_check.h"
#include "diagrams/picture.h"
#include "engine/code.h"

namespace viterbi::diagrams::testing {

inline std::string RandomRow(std::mt19937& rng, std::size_t length) {
  std::string row;
  for (std::size_t i = 0; i < length; ++i) {
    row += static_cast<char>('0' + rng() % 2);
  }
  return row;
}

inline std::string EndsOnly(std::size_t k) {
  std::string row(k, '0');
  row.front() = '1';
  row.back() = '1';
  return row;
}

// Matrices of K columns: random ones, then the odd ones.
inline std::vector<MatrixRows> Generators(std::size_t k, std::mt19937& rng, int random = 4) {
  std::vector<MatrixRows> matrices;
  for (int i = 0; i < random; ++i) {
    matrices.push_back({RandomRow(rng, k), RandomRow(rng, k), RandomRow(rng, k)});
  }
  const std::string zeros(k, '0'), ones(k, '1');
  matrices.push_back({zeros, ones, EndsOnly(k)});   // a row of zeros
  matrices.push_back({EndsOnly(k), EndsOnly(k), EndsOnly(k)});  // taps only at the ends
  matrices.push_back({ones, ones, ones});
  matrices.push_back({zeros, zeros, zeros});
  std::string last(k, '0');
  last.back() = '1';
  matrices.push_back({std::string(1, '1') + std::string(k - 1, '0'), last, zeros});
  return matrices;
}

inline Code MustMake(const MatrixRows& g, const std::optional<MatrixRows>& p = std::nullopt) {
  Checked<Code> made = MakeCode(g, p);
  EXPECT_TRUE(made) << made.refusal();
  return *made;
}

// The faults CheckLayout finds, one a line; empty for a sound picture.
inline std::string Faults(const Picture& picture) {
  std::string all;
  for (const std::string& fault : CheckLayout(picture)) {
    all += fault + "\n";
  }
  return all;
}

}  // namespace viterbi::diagrams::testing
