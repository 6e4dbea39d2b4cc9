/*
 * Traces back decisions packed four states to a word, so a row has 2^m / 4 words; state 6 is read
 * from word 1 with LaneDecisionBit(f, 2).
 */
#include "engine/kernels/unquantised_acs_lanes.h"

#include "engine/kernels/lane_traceback.h"

namespace viterbi::detail {

void TraceBackUnquantisedLanes(const std::uint32_t* decisions, unsigned m, std::size_t steps,
                    std::size_t frames, BitString* bits) {
  TraceBackLanes<kUnquantisedLanes>(
      decisions, (std::size_t{1} << m) / 4, m, steps, frames, bits,
      [](const std::uint32_t* row, std::size_t f, std::size_t s) -> std::size_t {
        return (row[s / 4] >> LaneDecisionBit(f, s % 4)) & 1;
      });
}

}  // namespace viterbi::detail
