#pragma once

// What a Code (code.h) holds behind its shared pointer. Internal to the engine.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/code_rows.h"
#include "engine/refusal.h"
#include "engine/trellis_table.h"

namespace viterbi::detail {

// Why G's shape is refused: rows of unequal length, then K outside
// kMinConstraintLength .. kMaxConstraintLength. Only lengths are compared,
// never characters.
std::optional<RefusalReason> GeneratorMatrixShapeRefusal(const MatrixRows& g);

// The shape the punctured operations require: row 1 not empty, rows 2 and 3 at
// least as long as row 1.
bool PuncturingMatrixFits(const MatrixRows& p);

// The trellis table of G and the per-state symbols the decoders derive from it.
struct TrellisTables {
  TrellisTable table;
  unsigned m = 0;
  std::vector<std::uint8_t> even_symbols;  // per state: symbol from the even predecessor
  std::vector<std::uint8_t> odd_symbols;   // per state: symbol from the odd predecessor
};

// The tables of an arbitrary trellis table of memory m (2^m bytes).
std::shared_ptr<const TrellisTables> MakeTrellisTables(TrellisTable table, unsigned m);

struct CodeData {
  CodeRows rows;
  // sent[3 * c + r]: whether P's row r sends in column c (0 <= c < T); 3 T entries.
  std::vector<std::uint8_t> sent;
  std::uint64_t sent_per_period = 3;
  std::shared_ptr<const TrellisTables> trellis;
};

// The sending pattern of P read as the punctured operations read it: column c
// of row r sends when the row has a character there and it is "1". 3 * length
// of row 1 entries.
std::vector<std::uint8_t> SentPattern(const BitString& row1, const BitString& row2,
                                      const BitString& row3);

// Depuncture (puncturing.h) with a sending pattern of 3T entries, at least one set.
BitString DepunctureWith(const BitString& received, const std::vector<std::uint8_t>& sent);

// DecoderSteps with a sending pattern of 3T entries (none set: 0).
std::uint64_t PuncturedDecoderSteps(std::uint64_t received_length,
                                    const std::vector<std::uint8_t>& sent);

}  // namespace viterbi::detail
