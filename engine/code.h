#pragma once

// The checked code: G, and P when puncturing is on, accepted once where the
// user's input enters and trusted below.
//
//   const Checked<Code> made = MakeCode({"100111", "101011", "111101"},
//                                       MatrixRows{"11", "10", "01"});
//   if (!made) { ShowMessage(made.refusal()); return; }  // nothing shown by the engine
//   const Code& code = *made;
//   code.ConstraintLength();   // 6
//   code.Period();             // 2
//   code.Rate();               // 1/2
//
// A Code is immutable and cheap to copy: its tables are shared. It keeps the
// rows as typed, so characters other than "0" and "1" keep their meaning in
// the trellis table (trellis_table.h) and in P (only "1" sends).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/bit_string.h"
#include "engine/code_rows.h"
#include "engine/engine_messages.h"
#include "engine/refusal.h"
#include "engine/trellis_table.h"

namespace viterbi {

// The code rate as a reduced fraction: 1/3 for a plain code; T / (ones in
// columns 0 .. T - 1 of P) for a punctured one, e.g. 2/3 for P = (10, 11, 00).
// 0/1 when P sends nothing.
struct CodeRate {
  std::uint64_t numerator = 0;
  std::uint64_t denominator = 1;

  friend bool operator==(const CodeRate&, const CodeRate&) = default;
};

namespace detail {
struct CodeData;
struct TrellisTables;
}  // namespace detail

class Code {
 public:
  // The rows as typed.
  const CodeRows& Rows() const;
  const MatrixRows& Generator() const { return Rows().generator; }
  const std::optional<MatrixRows>& Puncturing() const { return Rows().puncturing; }
  bool Punctured() const { return Rows().Punctured(); }

  // K (2 .. 16), m = K - 1, 2^m states.
  std::size_t ConstraintLength() const;
  unsigned Memory() const;
  std::size_t States() const { return std::size_t{1} << Memory(); }

  // The period T of P (the length of its row 1); 1 for a plain code.
  std::size_t Period() const;
  // Sends for one period: entry 3 c + r for column c and row r, 3 T entries
  // of 0 or 1 (all 1 for a plain code).
  const std::vector<std::uint8_t>& SentPattern() const;
  // Bits sent per period: ones in columns 0 .. T - 1 of P; 3 for a plain code.
  std::uint64_t SentPerPeriod() const;
  bool SendsAnyBit() const { return SentPerPeriod() != 0; }
  CodeRate Rate() const;

  // The trellis table of G (BuildTrellisTable), 2^m bytes.
  const TrellisTable& Table() const;

  // Trellis steps of a decoding of `received_length` characters: one per whole
  // symbol, counted after depuncturing when punctured (decoder_limits.h).
  std::uint64_t DecoderSteps(std::uint64_t received_length) const;

  // Why decoding `received_length` characters is refused, in the decoders'
  // order: a non-empty sequence with a P that sends no bit
  // (kPuncturingWithoutOne), then more steps than the decoder bound
  // (kDecoderTooLong). Nullopt when it is not.
  std::optional<Refusal> CheckDecoding(std::uint64_t received_length) const;
  // Its message; empty when it is not refused.
  std::string DecodingRefusal(std::uint64_t received_length) const;

  // For the engine's coders (code_data.h).
  const detail::CodeData& Data() const { return *data_; }

  friend bool operator==(const Code& a, const Code& b) { return a.Rows() == b.Rows(); }

 private:
  explicit Code(std::shared_ptr<const detail::CodeData> data) : data_(std::move(data)) {}
  friend Checked<Code> MakeCode(const MatrixRows&, const std::optional<MatrixRows>&);

  std::shared_ptr<const detail::CodeData> data_;
};

// Checks G and, when given, P, in the engine's order, and shows nothing:
// rows of G of unequal length (messages::kUnequalRows), K outside 2 .. 16
// (messages::kConstraintLength), then P's shape (messages::kPuncturingShape).
// Only lengths are checked, never characters.
Checked<Code> MakeCode(const MatrixRows& generator,
                       const std::optional<MatrixRows>& puncturing = std::nullopt);
inline Checked<Code> MakeCode(const CodeRows& rows) {
  return MakeCode(rows.generator, rows.puncturing);
}

// For input that must be binary (the analysis windows): the first character
// of G, then of P, that is not "0" or "1" (kNonBinaryCharacter, worded
// "Bitte Matrix G überprüfen: Zeile 2 enthält an Stelle 3 das Zeichen 'x';
// erlaubt sind nur 0 und 1."), then MakeCode's checks.
Checked<Code> MakeBinaryCode(const CodeRows& rows);

}  // namespace viterbi
