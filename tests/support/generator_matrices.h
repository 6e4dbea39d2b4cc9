#pragma once

#include <array>
#include <random>

#include "engine/bit_string.h"
#include "engine/code.h"
#include "engine/convolutional_code.h"

namespace viterbi::testing {

using Matrix = MatrixRows;

inline const Matrix kDefaultG{"100111", "101011", "111101"};
inline const Matrix kSmallG{"111", "101", "011"};

// A random generator matrix of constraint length k whose rows all tap the
// current bit and the oldest one, so the code is non-catastrophic in practice.
inline Matrix RandomMatrix(std::size_t k, std::mt19937& rng) {
  std::array<BitString, 3> rows;
  for (BitString& row : rows) {
    row.assign(k, '0');
    for (char& c : row) {
      c = static_cast<char>('0' + rng() % 2);
    }
    row.front() = '1';
    row.back() = '1';
  }
  return {rows[0], rows[1], rows[2]};
}

// The checked code of rows that MakeCode accepts.
inline Code CodeOf(const CodeRows& rows) {
  return *MakeCode(rows);
}

inline BitString RandomBits(std::size_t length, std::mt19937& rng) {
  BitString bits(length, '0');
  for (char& c : bits) {
    c = static_cast<char>('0' + rng() % 2);
  }
  return bits;
}

}  // namespace viterbi::testing
