// The traceback of byte lanes in plain C++: each lane's walk on its own.

#include "engine/kernels/lanes/lane_traceback.h"

#include "engine/kernels/lanes/unquantised_lanes.h"

namespace viterbi::detail {

void TraceBackByteLanesPortable(const std::uint32_t* decisions, unsigned m, std::size_t steps,
                                const LaneOutputs& outputs) {
  const std::size_t kept = steps > m ? steps - m : 0;
  const std::size_t mask = (std::size_t{1} << m) - 1;
  for (std::size_t f = 0; f < kTracebackLanes; ++f) {
    if (outputs[f] == nullptr) {
      continue;
    }
    BitString& out = *outputs[f];
    out.resize(kept);
    std::size_t s = 0;
    for (std::size_t l = steps; l-- > 0;) {
      // The state after step l + 1 holds that step's information bit on top.
      if (l < kept) {
        out[l] = static_cast<char>('0' + ((s >> (m - 1)) & 1));
      }
      const std::uint32_t d = (decisions[(l << m) + s] >> f) & 1;
      s = ((2 * s) & mask) | d;
    }
  }
}

void TraceBackFloatLanesPortable(const std::array<const std::uint32_t*, 4>& decisions, unsigned m,
                                 std::size_t steps, const LaneOutputs& outputs) {
  const std::size_t kept = steps > m ? steps - m : 0;
  const std::size_t mask = (std::size_t{1} << m) - 1;
  const std::size_t words = (std::size_t{1} << m) / 4;
  for (std::size_t f = 0; f < kTracebackLanes; ++f) {
    if (outputs[f] == nullptr) {
      continue;
    }
    const std::uint32_t* group = decisions[f / kUnquantisedLanes];
    const std::size_t lane = f % kUnquantisedLanes;
    BitString& out = *outputs[f];
    out.resize(kept);
    std::size_t s = 0;
    for (std::size_t l = steps; l-- > 0;) {
      if (l < kept) {
        out[l] = static_cast<char>('0' + ((s >> (m - 1)) & 1));
      }
      const std::uint32_t word = group[l * words + s / 4];
      const std::uint32_t d = (word >> LaneDecisionBit(lane, s % 4)) & 1;
      s = ((2 * s) & mask) | d;
    }
  }
}

}  // namespace viterbi::detail
