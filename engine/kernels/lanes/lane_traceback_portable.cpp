// The tracebacks of frames in lanes in plain C++: the lanes' walks take turns
// step by step, so that each waits only on its own previous step and the
// walks overlap.

#include "engine/kernels/lanes/lane_traceback.h"

#include "engine/kernels/lanes/unquantised_lanes.h"

namespace viterbi::detail {

namespace {

// decision(f, l, s): lane f's decision (0 or 1) for state s after step l + 1.
template <class Decision>
void Walk(unsigned m, std::size_t steps, const LaneOutputs& outputs, Decision decision) {
  const std::size_t kept = steps > m ? steps - m : 0;
  const std::size_t mask = (std::size_t{1} << m) - 1;
  std::size_t lanes[kTracebackLanes];
  char* out[kTracebackLanes];
  std::size_t walks = 0;
  for (std::size_t f = 0; f < kTracebackLanes; ++f) {
    if (outputs[f] != nullptr) {
      outputs[f]->resize(kept);
      lanes[walks] = f;
      out[walks] = outputs[f]->data();
      ++walks;
    }
  }
  std::size_t s[kTracebackLanes] = {};
  for (std::size_t l = steps; l-- > 0;) {
    for (std::size_t w = 0; w < walks; ++w) {
      // The state after step l + 1 holds that step's information bit on top.
      if (l < kept) {
        out[w][l] = static_cast<char>('0' + ((s[w] >> (m - 1)) & 1));
      }
      s[w] = ((2 * s[w]) & mask) | decision(lanes[w], l, s[w]);
    }
  }
}

}  // namespace

void TraceBackByteLanesPortable(const std::uint32_t* decisions, unsigned m, std::size_t steps,
                                const LaneOutputs& outputs) {
  Walk(m, steps, outputs, [&](std::size_t f, std::size_t l, std::size_t s) {
    return (decisions[(l << m) + s] >> f) & 1;
  });
}

void TraceBackFloatLanesPortable(const std::array<const std::uint32_t*, 4>& decisions, unsigned m,
                                 std::size_t steps, const LaneOutputs& outputs) {
  const std::size_t words = (std::size_t{1} << m) / 4;
  Walk(m, steps, outputs, [&](std::size_t f, std::size_t l, std::size_t s) {
    const std::uint32_t word = decisions[f / kUnquantisedLanes][l * words + s / 4];
    return (word >> LaneDecisionBit(f % kUnquantisedLanes, s % 4)) & 1;
  });
}

}  // namespace viterbi::detail
