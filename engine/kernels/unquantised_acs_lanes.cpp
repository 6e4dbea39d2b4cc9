#include "engine/kernels/unquantised_acs_lanes.h"

namespace viterbi::detail {

namespace {

// The walks of kFrames lanes take turns step by step, so that they overlap.
template <std::size_t kFrames>
void TraceLanes(const std::uint32_t* decisions, unsigned m, std::size_t steps, std::size_t frames,
                BitString* bits) {
  const std::size_t states = std::size_t{1} << m;
  const std::size_t words = states / 4;
  const std::size_t kept = steps > m ? steps - m : 0;
  std::array<std::size_t, kFrames> s{};
  std::array<char*, kFrames> out{};
  for (std::size_t f = 0; f < frames; ++f) {
    bits[f].assign(kept, '0');
    out[f] = bits[f].data();
  }
  const auto step_back = [&](std::size_t l, std::size_t f) {
    const std::uint32_t word = decisions[l * words + s[f] / 4];
    const std::size_t d = (word >> LaneDecisionBit(f, s[f] % 4)) & 1;
    s[f] = ((2 * s[f]) & (states - 1)) | d;
  };
  // The tail's m steps give no information bit.
  std::size_t l = steps;
  for (; l > kept; --l) {
    for (std::size_t f = 0; f < frames; ++f) {
      step_back(l - 1, f);
    }
  }
  for (; l > 0; --l) {
#pragma GCC unroll 8
    for (std::size_t f = 0; f < kFrames; ++f) {
      if (f < frames) {
        // The bit that entered the state after step l - 1 sits at its top.
        out[f][l - 1] = static_cast<char>('0' + ((s[f] >> (m - 1)) & 1));
        step_back(l - 1, f);
      }
    }
  }
}

}  // namespace

void TraceBackLanes(const std::uint32_t* decisions, unsigned m, std::size_t steps,
                    std::size_t frames, BitString* bits) {
  TraceLanes<kUnquantisedLanes>(decisions, m, steps, frames, bits);
}

}  // namespace viterbi::detail
