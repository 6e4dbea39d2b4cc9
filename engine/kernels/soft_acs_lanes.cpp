/*
 * Traces back the lane decisions by giving the shared traceback rows of 2^m words and a reader
 * that takes bit f of the word of state s.
 */
#include "engine/kernels/soft_acs_lanes.h"

#include "engine/kernels/lane_traceback.h"

namespace viterbi::detail {

void TraceBackSoftLanes(const std::uint32_t* decisions, unsigned m, std::size_t steps,
                        std::size_t frames, BitString* bits) {
  TraceBackLanes<kSoftLanes>(decisions, std::size_t{1} << m, m, steps, frames, bits,
                             [](const std::uint32_t* row, std::size_t f, std::size_t s) {
                               return std::size_t{(row[s] >> f) & 1};
                             });
}

}  // namespace viterbi::detail
