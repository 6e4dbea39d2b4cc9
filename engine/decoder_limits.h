#pragma once

// How much a decoding costs before it starts, and the bound the decoders keep.
//
// Both decoders keep one decision bit per state and trellis step for a single
// traceback, so memory and time grow as steps * 2^m. With K = 16 (32768
// states) 10^6 received characters would need 1.4 GB of decisions and 10^10
// add-compare-selects; heavy puncturing multiplies the steps. ViterbiDecode and
// PuncturedViterbiDecode therefore refuse, before they allocate anything, a
// decoding whose work tables would exceed kMaxDecoderBytes: one message
// (DecoderTooLongMessage), an empty result, the distance untouched. The bound
// keeps a decoding within a few hundred megabytes and, on a current CPU, about
// a second even with K = 16; every length the windows' defaults produce lies far
// below it.

#include <cstdint>
#include <string>

namespace viterbi {

// The most bytes of work tables one decoding may take.
inline constexpr std::uint64_t kMaxDecoderBytes = std::uint64_t{256} << 20;

// Bytes of work tables per trellis step with constraint length K (2..16): the
// decision bits of 2^(K-1) states, at least one byte, plus the received
// symbol, the depunctured characters and the traced-back bit.
std::uint64_t DecoderBytesPerStep(std::size_t constraint_length);

// The most trellis steps a decoding with constraint length K may take:
// kMaxDecoderBytes / DecoderBytesPerStep(K): 65456 for K = 16, 7255012
// for K = 9.
std::uint64_t MaxDecoderSteps(std::size_t constraint_length);

// Whether `steps` trellis steps with constraint length K stay within the bound.
bool DecodingFits(std::uint64_t steps, std::size_t constraint_length);

// The message of a refused decoding, e.g. for K = 16 and 333333 steps:
// "Die Empfangsfolge ist zu lang zum Dekodieren: mit K = 16 sind höchstens
// 65456 Trellisschritte möglich, sie braucht 333333." (one line, UTF-8).
std::string DecoderTooLongMessage(std::size_t constraint_length, std::uint64_t steps);

}  // namespace viterbi
