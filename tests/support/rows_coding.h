#pragma once

// Encoding and decoding of G and P as typed, each refusal reported through
// the message handler: the string functions with the rows as one value, for
// tests that walk tables of CodeRows.

#include <cstdint>
#include <utility>

#include "engine/code.h"
#include "engine/decoding.h"
#include "engine/encoding.h"
#include "engine/string_functions.h"

namespace viterbi {

inline BitString Encode(const BitString& information, const CodeRows& rows) {
  const MatrixRows& g = rows.generator;
  if (!rows.puncturing) {
    return EncodeSequence(information, g.row1, g.row2, g.row3);
  }
  const MatrixRows& p = *rows.puncturing;
  return PuncturedEncode(information, g.row1, g.row2, g.row3, p.row1, p.row2, p.row3);
}

// A refused decoding gives empty information and distance 0 in the code's unit.
inline Decoding Decode(const BitString& received, const CodeRows& rows,
                       ViterbiWorkspace* workspace = nullptr) {
  ViterbiWorkspace own;
  ViterbiWorkspace& w = workspace != nullptr ? *workspace : own;
  const MatrixRows& g = rows.generator;
  PathMetric distance = 0;
  BitString information;
  if (!rows.puncturing) {
    information = ViterbiDecode(received, g.row1, g.row2, g.row3, distance, w);
  } else {
    const MatrixRows& p = *rows.puncturing;
    information =
        PuncturedViterbiDecode(received, g.row1, g.row2, g.row3, distance, p.row1, p.row2, p.row3, w);
  }
  return {std::move(information), Distance(distance, rows.Punctured())};
}

inline std::uint64_t DecoderSteps(std::uint64_t received_length, const CodeRows& rows) {
  if (const std::optional<MatrixRows>& p = rows.puncturing) {
    return DecoderSteps(received_length, p->row1, p->row2, p->row3);
  }
  return DecoderSteps(received_length);
}

// Whether columns 0 .. T - 1 of P hold at least one "1" (T the length of row 1).
inline bool PuncturingSendsAnyBit(const BitString& row1, const BitString& row2,
                                  const BitString& row3) {
  for (const BitString* row : {&row1, &row2, &row3}) {
    if (row->substr(0, row1.size()).find('1') != BitString::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace viterbi
