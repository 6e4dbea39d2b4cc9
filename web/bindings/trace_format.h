#pragma once

// A traced decoding as bytes, to hand it from the worker's engine to the
// page's: fields in a fixed order, numbers in the machine's byte order (both
// ends are the same WebAssembly), vectors as length and elements.

#include <cstdint>
#include <vector>

#include "engine/decoding_trace.h"

namespace viterbi::web {

std::vector<std::uint8_t> TraceBytes(const TracedDecoding& decoding, bool punctured);

// What TraceBytes wrote, into `decoding` and `punctured`; false for a short or
// inconsistent buffer.
bool ReadTraceBytes(const std::vector<std::uint8_t>& bytes, TracedDecoding& decoding,
                    bool& punctured);

}  // namespace viterbi::web
