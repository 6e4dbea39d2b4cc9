#pragma once

#include <cstdint>

#include "engine/bit_string.h"
#include "engine/branch_metrics.h"
#include "engine/path_metric.h"
#include "engine/viterbi_workspace.h"

namespace viterbi {

// Hard-decision Viterbi decoding of `received` with the code of G.
//
// The received sequence is read in N = length / 3 whole symbols; one or two
// trailing characters are ignored. Symbol value y = 4(c1-48) + 2(c2-48) + (c3-48)
// mod 256 from its three character codes. Paths end in state 0 (the encoder's
// tail); a path starting in a state other than 0 is charged 2^m. On equal
// metrics the survivor comes from the even predecessor.
//
// Returns the information bits of the best path without its m tail bits:
// N - m characters "0"/"1", empty when N <= m. Writes to `distance` the metric of
// state 0 after the last symbol, in bit errors (0 for N = 0).
//
// Refused, with one message, an empty result and `distance` untouched, in this
// order: G failing CheckGeneratorMatrix, and N steps beyond the bound of
// decoder_limits.h (CheckDecodingFits).
BitString ViterbiDecode(BitString received, BitString row1, BitString row2, BitString row3,
                        PathMetric& distance);

// The same, with the work buffers of `workspace` instead of fresh ones; the
// result and the distance are those of the call above.
BitString ViterbiDecode(const BitString& received, const BitString& row1, const BitString& row2,
                        const BitString& row3, PathMetric& distance, ViterbiWorkspace& workspace);

}  // namespace viterbi
