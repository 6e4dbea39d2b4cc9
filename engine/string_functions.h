#pragma once

// The coding operations on G and P as separate strings, each refusal reported
// as one message through the process-wide handler (engine_messages.h). Thin
// wrappers over the Code API (code.h, encoding.h, decoding.h): a caller that
// checks its input once uses that instead.

#include <cstdint>

#include "engine/bit_string.h"
#include "engine/detail/viterbi_workspace.h"
#include "engine/path_metric.h"

namespace viterbi {

// The check every coding operation applies to G before anything else: rows of
// unequal length (messages::kUnequalRows), then K outside 2 .. 16
// (messages::kConstraintLength). Only lengths are compared, never characters.
// Reports at most one message and returns whether G was accepted.
bool CheckGeneratorMatrix(const BitString& row1, const BitString& row2, const BitString& row3);

// Encodes `information` (L characters "0"/"1") with the rate-1/3 code of G
// (rows row1..row3, K columns, m = K - 1). The encoder starts in state 0 and
// appends m zero tail bits, which bring it back to state 0. The result has
// 3 * (L + m) characters: per information bit and then per tail bit, the three
// code bits of its output symbol, row 1 first.
//
// Refused, with one message and an empty result: G failing
// CheckGeneratorMatrix, and an information sequence holding any character other
// than "0" and "1" (messages::kInformationCharacters).
//
// Example: G = "111", "101", "011" encodes 1011 to 110101001011010111.
BitString EncodeSequence(BitString information, BitString row1, BitString row2, BitString row3);

// Encodes exactly as EncodeSequence and then deletes every code bit whose entry
// in P is not "1". The result holds the sent bits in transmission order.
//
// Refused, with one message and an empty result, in this order: G failing
// CheckGeneratorMatrix, P of the wrong shape (messages::kPuncturingShape: row 1
// empty, or rows 2 and 3 shorter than row 1), an information sequence with
// characters other than "0"/"1". A P without any "1" yields the empty sequence.
//
// Example: default G ("100111", "101011", "111101"), P = ("11", "10", "01")
// encodes 10110 to 11011001100101011100.
BitString PuncturedEncode(BitString information, BitString row1, BitString row2, BitString row3,
                          BitString puncture1, BitString puncture2, BitString puncture3);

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
// decoder_limits.h (DecoderTooLongMessage).
BitString ViterbiDecode(BitString received, BitString row1, BitString row2, BitString row3,
                        PathMetric& distance);

// The same, with the work buffers of `workspace` instead of fresh ones; the
// result and the distance are those of the call above.
BitString ViterbiDecode(const BitString& received, const BitString& row1, const BitString& row2,
                        const BitString& row3, PathMetric& distance, ViterbiWorkspace& workspace);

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
// order: G failing CheckGeneratorMatrix, P of the wrong shape
// (messages::kPuncturingShape), a non-empty received sequence with a P whose
// period holds no "1" (messages::kPuncturingWithoutOne), and more trellis steps
// than the bound of decoder_limits.h allows (counted before depuncturing).
BitString PuncturedViterbiDecode(BitString received, BitString row1, BitString row2, BitString row3,
                                 PathMetric& distance, BitString puncture1, BitString puncture2,
                                 BitString puncture3);

// The same, with the work buffers of `workspace` instead of fresh ones; the
// result and the distance are those of the call above.
BitString PuncturedViterbiDecode(const BitString& received, const BitString& row1,
                                 const BitString& row2, const BitString& row3, PathMetric& distance,
                                 const BitString& puncture1, const BitString& puncture2,
                                 const BitString& puncture3, ViterbiWorkspace& workspace);

// Re-inserts an erasure "2" for every position P deletes, as Depuncture of
// puncturing.h does; columns missing from a shorter row count as deleting
// entries. Empty when row 1 is empty or the period holds no "1".
BitString Depuncture(BitString received, BitString puncture1, BitString puncture2,
                     BitString puncture3);

// Trellis steps of ViterbiDecode for `received_length` characters: one per
// whole symbol of three characters.
std::uint64_t DecoderSteps(std::uint64_t received_length);

// Trellis steps of PuncturedViterbiDecode for `received_length` characters and
// P: the whole symbols of the depunctured sequence, counted without building
// it. 0 when nothing can be depunctured (P of the wrong shape or sending no
// bit).
std::uint64_t DecoderSteps(std::uint64_t received_length, const BitString& puncture1,
                           const BitString& puncture2, const BitString& puncture3);

}  // namespace viterbi
