#pragma once

// G and P as the user typed them, before any check (code.h makes a Code of
// them).
//
// A generator matrix G is three rows of K characters, K the constraint length.
// Character j of a row taps the information bit delayed by j steps; row r gives
// code bit r of every output symbol (row 1 the highest bit of the symbol).
// The memory is m = K - 1 and the trellis has 2^m states.
//
// A puncturing matrix P is three rows; the period T is the length of row 1 and
// only columns 0 .. T - 1 are read. Row r governs code bit r of each output
// symbol; column c governs output symbols c, c + T, c + 2T, ... An entry "1"
// sends the bit; every other entry deletes it, and the decoder re-inserts it as
// an erasure "2". Per period of T information bits the punctured code sends as
// many bits as the period holds ones.

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/bit_string.h"

namespace viterbi {

inline constexpr std::size_t kMinConstraintLength = 2;
inline constexpr std::size_t kMaxConstraintLength = 16;

// Three matrix rows as typed: G, or P.
struct MatrixRows {
  BitString row1{}, row2{}, row3{};

  friend bool operator==(const MatrixRows&, const MatrixRows&) = default;
};

// G, and P when puncturing is on, as typed; nothing checked.
struct CodeRows {
  MatrixRows generator{};
  std::optional<MatrixRows> puncturing{};

  bool Punctured() const { return puncturing.has_value(); }

  friend bool operator==(const CodeRows&, const CodeRows&) = default;
};

// The position of the first character of `text` that is not "0" or "1";
// nullopt when there is none. The one test of "only 0 and 1" for rows and
// sequences alike.
std::optional<std::size_t> FirstNonBinary(std::string_view text);

// Where a matrix holds a character other than "0" and "1".
struct NonBinaryCharacter {
  char matrix = 'G';        // 'G' or 'P'
  std::size_t row = 0;      // 1 .. 3
  std::size_t position = 0; // 1-based
  char character = 0;       // as typed (Windows-1252)

  friend bool operator==(const NonBinaryCharacter&, const NonBinaryCharacter&) = default;
};

// The first such character of G's rows, then of P's rows when punctured.
std::optional<NonBinaryCharacter> FirstNonBinaryCharacter(const CodeRows& rows);

}  // namespace viterbi
