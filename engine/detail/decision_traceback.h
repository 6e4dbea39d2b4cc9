#pragma once

// The traceback the hard and the soft Viterbi decoder share: from state 0
// after the last step back through rows of one decision bit per state, for one
// frame or several at once. Internal to the engine.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace viterbi::detail {

// Bit s of a 64-bit word of a decision row, whatever the byte order.
inline std::uint64_t LoadDecisionWord(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    word = __builtin_bswap64(word);
  }
  return word;
}

// Walks the survivors of kFrames frames from state 0 after the last of
// `steps` decision rows back to the start. Frame f's rows lie at decisions[f],
// `stride` bytes each, padded by 8 bytes at the end; bit s of row l is 1 when
// the survivor into s after step l + 1 comes from the odd predecessor. Calls
// visit(f, l, s, d) for l = steps - 1 .. 0 with the state s of frame f after
// step l + 1 and its decision d, and returns each frame's state before step 1.
// The frames' walks take turns step by step: each waits on its own previous
// step only, so the walks of several frames overlap.
// The walks start from the states `from` instead of state 0 where given.
template <std::size_t kFrames, class Visit>
std::array<std::size_t, kFrames> TraceDecisionFrames(
    const std::array<const std::uint8_t*, kFrames>& decisions, std::size_t stride,
    std::size_t states, std::size_t steps, Visit&& visit,
    const std::array<std::size_t, kFrames>& from = {}) {
  const auto step_back = [&](std::size_t f, std::size_t l, std::size_t s, unsigned d) {
    visit(f, l, s, d);
    return ((2 * s) & (states - 1)) | d;
  };
  // The 2^j states the path can be in j steps further back are consecutive
  // and aligned, so for j < 7 they lie in one 64-bit word of that row (the
  // whole row for up to 64 states): the words of seven rows load at once,
  // ahead of the decisions that pick from them. Rows are padded for this.
  constexpr std::size_t kAhead = 7;
  std::array<std::size_t, kFrames> s = from;
  std::size_t l = steps;
  while (l >= kAhead) {
    std::uint64_t words[kFrames][kAhead];
    #pragma GCC unroll 16
    for (std::size_t f = 0; f < kFrames; ++f) {
      #pragma GCC unroll 16
      for (std::size_t j = 0; j < kAhead; ++j) {
        const std::size_t first = ((s[f] << j) & (states - 1)) / 64;
        words[f][j] = LoadDecisionWord(decisions[f] + (l - 1 - j) * stride + 8 * first);
      }
    }
    #pragma GCC unroll 16
    for (std::size_t j = 0; j < kAhead; ++j) {
      #pragma GCC unroll 16
      for (std::size_t f = 0; f < kFrames; ++f) {
        s[f] =
            step_back(f, l - 1 - j, s[f], static_cast<unsigned>((words[f][j] >> (s[f] % 64)) & 1));
      }
    }
    l -= kAhead;
  }
  while (l > 0) {
    --l;
    #pragma GCC unroll 16
    for (std::size_t f = 0; f < kFrames; ++f) {
      const std::uint8_t* row = decisions[f] + l * stride;
      s[f] = step_back(f, l, s[f], (row[s[f] / 8] >> (s[f] % 8)) & 1);
    }
  }
  return s;
}

// TraceDecisionFrames of one frame: calls visit(l, s, d) and returns the state
// before step 1.
template <class Visit>
std::size_t TraceDecisions(const std::uint8_t* decisions, std::size_t stride, std::size_t states,
                           std::size_t steps, Visit&& visit) {
  return TraceDecisionFrames<1>(
      {decisions}, stride, states, steps,
      [&](std::size_t, std::size_t l, std::size_t s, unsigned d) { visit(l, s, d); })[0];
}

}  // namespace viterbi::detail
