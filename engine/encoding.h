#pragma once

// Encoding with a checked Code (code.h).
//
//   const Code code = *MakeCode({"111", "101", "011"});
//   *Encode("1011", code);  // "110101001011010111"

#include "engine/bit_string.h"
#include "engine/code.h"
#include "engine/termination.h"

namespace viterbi {

// Encodes `information` (L characters "0"/"1") with the rate-1/3 code of G. The
// encoder starts in state 0 and appends m zero tail bits, which bring it back to
// state 0: per information bit and then per tail bit, the three code bits of its
// output symbol, row 1 first, 3 (L + m) characters. When punctured, every code
// bit whose entry in P is not "1" is deleted; the rest keep their order.
// Refused: an information sequence with characters other than "0"/"1"
// (kInformationCharacters).
Checked<BitString> Encode(const BitString& information, const Code& code);

// The same with the frame's termination (termination.h): kZeroTail is the
// above; kTruncated starts in state 0 and appends nothing, 3 L characters;
// kTailBiting starts in the state the last m information bits leave (bit l
// of the frame enters the top of the state), 3 L characters, and ends there.
// Refused in this order: kInformationCharacters, then for kTailBiting
// L < m (kTailBitingTooShort).
Checked<BitString> Encode(const BitString& information, const Code& code,
                          Termination termination);

}  // namespace viterbi
