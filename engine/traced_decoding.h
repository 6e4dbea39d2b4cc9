#pragma once

// The decoding the trellis window draws: checked, decoded with a trace
// (decoder_trace.h) and, when punctured, depunctured for display.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/bit_string.h"
#include "engine/convolutional_code.h"
#include "engine/decoder_trace.h"

namespace viterbi {

// A trellis drawn node by node stays within kMaxTracedNodes nodes (steps times
// states) and kMaxTracedSteps steps: decoding with a trace then takes well
// under a second.
inline constexpr std::uint64_t kMaxTracedNodes = std::uint64_t{1} << 25;
inline constexpr std::uint64_t kMaxTracedSteps = std::uint64_t{1} << 20;

// "Die Empfangsfolge ist zu lang für das Trellis-Diagramm: mit K = 9 sind
// höchstens 131072 Trellisschritte darstellbar, sie braucht 200000." (UTF-8)
std::string TraceTooLargeMessage(std::size_t constraint_length, std::uint64_t steps);

// A decoding with its trace. `shown` holds the received characters the
// decoder read, erasures "2" inserted where P deleted a bit, three per step
// (3 * trace.Steps() characters).
struct TracedDecoding {
  DecoderTrace trace;
  BitString shown;
  Distance distance;
};

// Refused, in this order: more steps (Code::DecoderSteps) than kMaxTracedSteps
// or kMaxTracedNodes / 2^(K-1) (TraceTooLargeMessage); everything the decoder
// itself refuses (Code::DecodingRefusal).
Checked<TracedDecoding> DecodeWithTrace(const BitString& received, const Code& code);

}  // namespace viterbi
