#pragma once

// The traceback of frames decoded side by side in the lanes of registers
// (unquantised_acs_lanes.h, soft_acs_lanes.h). Internal to the engine.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/bit_string.h"

namespace viterbi::detail {

// From state 0 after the last of `steps` steps back to the start, for lanes
// 0 .. frames - 1 (at most kLanes): bits[f] (resized) gets lane f's
// information bits of steps 1 .. steps - m. Step l's decisions start at word
// l * words; decision(row, f, s) is lane f's decision bit for state s there.
// The lanes' walks take turns step by step, so that they overlap.
template <std::size_t kLanes, class Decision>
void TraceBackLanes(const std::uint32_t* decisions, std::size_t words, unsigned m,
                    std::size_t steps, std::size_t frames, BitString* bits, Decision decision) {
  const std::size_t mask = (std::size_t{1} << m) - 1;
  const std::size_t kept = steps > m ? steps - m : 0;
  std::array<std::size_t, kLanes> s{};
  std::array<char*, kLanes> out{};
  for (std::size_t f = 0; f < frames; ++f) {
    bits[f].assign(kept, '0');
    out[f] = bits[f].data();
  }
  // The tail's m steps give no information bit.
  std::size_t l = steps;
  for (; l > kept; --l) {
    const std::uint32_t* row = decisions + (l - 1) * words;
    for (std::size_t f = 0; f < frames; ++f) {
      s[f] = ((2 * s[f]) & mask) | decision(row, f, s[f]);
    }
  }
  for (; l > 0; --l) {
    const std::uint32_t* row = decisions + (l - 1) * words;
    for (std::size_t f = 0; f < frames; ++f) {
      // The bit that entered the state after step l - 1 sits at its top.
      out[f][l - 1] = static_cast<char>('0' + ((s[f] >> (m - 1)) & 1));
      s[f] = ((2 * s[f]) & mask) | decision(row, f, s[f]);
    }
  }
}

}  // namespace viterbi::detail
