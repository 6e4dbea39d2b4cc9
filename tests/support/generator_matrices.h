#pragma once

#include <array>
#include <random>

#include "engine/bit_string.h"
#include "engine/code.h"
#include "engine/decoding.h"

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

// Kinds of generator matrix that stress a decoder differently.
enum class Rows {
  kRandom,     // "0"/"1", first and last column "1"
  kOdd,        // any printable characters: no linear code, table fields carry into each other
  kZero,       // all "0": every branch of a step costs the same, all ties
  kIdentical,  // three equal rows: symbols 000 and 111 only, many ties
};

// A matrix of kind `rows` with constraint length k.
inline Matrix DrawRows(Rows rows, std::size_t k, std::mt19937& rng) {
  switch (rows) {
    case Rows::kRandom:
      return RandomMatrix(k, rng);
    case Rows::kOdd: {
      Matrix g = RandomMatrix(k, rng);
      for (BitString* row : {&g.row1, &g.row2, &g.row3}) {
        for (char& c : *row) {
          if (rng() % 3 == 0) {
            c = static_cast<char>(' ' + rng() % 95);
          }
        }
      }
      return g;
    }
    case Rows::kZero:
      return {BitString(k, '0'), BitString(k, '0'), BitString(k, '0')};
    case Rows::kIdentical: {
      const Matrix g = RandomMatrix(k, rng);
      return {g.row1, g.row1, g.row1};
    }
  }
  return {};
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
