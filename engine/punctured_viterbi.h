#pragma once

#include <cstdint>

#include "engine/bit_string.h"
#include "engine/viterbi.h"

namespace viterbi {

// Depunctures `received` with P and decodes it like ViterbiDecode, with
// received value y = 16(c1-48) + 4(c2-48) + (c3-48) mod 256, the branch metric
// ErasureSymbolDistance and a starting metric of 2^(m+1) for the states other
// than 0. A "2" anywhere in the received sequence is an erasure too.
//
// Returns N - m information bits (empty when N <= m), N the number of whole
// symbols of the depunctured sequence, and writes to `distance` the metric of
// state 0 after the last symbol in half units: 2 per differing bit and 1 per
// erased position along the decoded path.
//
// Refused, with one message, an empty result and `distance` untouched, in this
// order: G failing CheckGeneratorMatrix, P failing CheckPuncturingMatrix, and a
// non-empty received sequence with a P whose period holds no "1"
// (messages::kPuncturingWithoutOne), and more trellis steps than the bound of
// decoder_limits.h allows (CheckDecodingFits, counted before depuncturing).
BitString PuncturedViterbiDecode(BitString received, BitString row1, BitString row2, BitString row3,
                                 PathMetric& distance, BitString puncture1, BitString puncture2,
                                 BitString puncture3);

// The same, with the work buffers of `workspace` instead of fresh ones; the
// result and the distance are those of the call above.
BitString PuncturedViterbiDecode(const BitString& received, const BitString& row1,
                                 const BitString& row2, const BitString& row3, PathMetric& distance,
                                 const BitString& puncture1, const BitString& puncture2,
                                 const BitString& puncture3, ViterbiWorkspace& workspace);

}  // namespace viterbi
