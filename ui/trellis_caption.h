#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/code_rows.h"
#include "engine/decoding.h"

namespace viterbi {

// The caption line under a saved trellis: G in octal, P when the code is
// punctured, K, the length of the received word as typed and the distance
// with a decimal comma, "–" while it is not yet shown (before the last step):
//   "G = (47, 53, 75) oktal, K = 6, 120 empfangene Bits, Abstand: 18"
//   "G = (7, 5, 7) oktal, P = (11, 10, 01), K = 3, 16 empfangene Bits, Abstand: 1,5"
// Like the rows it is 8-bit text in Windows-1252 (the dash is "\x96").
std::string TrellisCaption(const CodeRows& code, std::size_t received_bits,
                           const std::optional<Distance>& distance);

}  // namespace viterbi
