#pragma once

// Puncturing with the P of a checked Code (code.h; code_rows.h says how P is
// read). Encode (encoding.h) deletes the bits P does not send; the decoders
// re-insert them as erasures "2".

#include "engine/bit_string.h"
#include "engine/code.h"

namespace viterbi {

// Re-inserts an erasure "2" for every position P deletes. Works in whole
// periods, column by column and row 1 to 3 within a column; a new period starts
// only while received characters remain. Within the last period, deleted
// positions go on appending erasures until the period ends or an entry "1"
// asks for a character that is not there. Received characters are copied as
// they are. Columns missing from a shorter row count as deleting entries.
// `code` must be punctured and send at least one bit (Code::SendsAnyBit).
BitString Depuncture(const BitString& received, const Code& code);

}  // namespace viterbi
