#pragma once

#include "engine/bit_string.h"

namespace viterbi {

// A puncturing matrix P is three rows; the period T is the length of row 1 and
// only columns 0 .. T - 1 are read. Row r governs code bit r of each output
// symbol; column c governs output symbols c, c + T, c + 2T, ... An entry "1"
// sends the bit; every other entry deletes it, and the decoder re-inserts it as
// an erasure "2". Per period of T information bits the punctured code sends as
// many bits as the period holds ones.

// The shape the punctured operations require: row 1 not empty, rows 2 and 3 at
// least as long as row 1. Otherwise reports messages::kPuncturingShape.
bool CheckPuncturingMatrix(const BitString& row1, const BitString& row2, const BitString& row3);

// The same shape test, without a message.
bool PuncturingMatrixFits(const BitString& row1, const BitString& row2, const BitString& row3);

// Whether columns 0 .. T - 1 of P hold at least one "1".
bool PuncturingSendsAnyBit(const BitString& row1, const BitString& row2, const BitString& row3);

// Encodes exactly as EncodeSequence and then deletes every code bit whose entry
// in P is not "1". The result holds the sent bits in transmission order.
//
// Refused, with one message and an empty result, in this order: G failing
// CheckGeneratorMatrix, P failing CheckPuncturingMatrix, an information
// sequence with characters other than "0"/"1". A P without any "1" yields the
// empty sequence.
//
// Example: default G ("100111", "101011", "111101"), P = ("11", "10", "01")
// encodes 10110 to 11011001100101011100.
BitString PuncturedEncode(BitString information, BitString row1, BitString row2, BitString row3,
                          BitString puncture1, BitString puncture2, BitString puncture3);

// Re-inserts an erasure "2" for every position P deletes. Works in whole
// periods, column by column and row 1 to 3 within a column; a new period starts
// only while received characters remain. Within the last period, deleted
// positions go on appending erasures until the period ends or an entry "1"
// asks for a character that is not there. Received characters are copied as
// they are. Columns missing from a shorter row count as deleting entries. When
// row 1 is empty or the period holds no "1", nothing can be depunctured and the
// result is empty.
BitString Depuncture(BitString received, BitString puncture1, BitString puncture2,
                     BitString puncture3);

}  // namespace viterbi
