#pragma once

// The traceback the hard and the soft Viterbi decoder share: from state 0
// after the last step back through rows of one decision bit per state.
// Internal to the engine.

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

// Walks the survivor from state 0 after the last of `steps` decision rows
// (`stride` bytes each, padded by 8 bytes at the end; bit s of row l is 1 when
// the survivor into s after step l + 1 comes from the odd predecessor) back to
// the start. Calls visit(l, s, d) for l = steps - 1 .. 0 with the state s after
// step l + 1 and its decision d, and returns the state before step 1.
template <class Visit>
std::size_t TraceDecisions(const std::uint8_t* decisions, std::size_t stride, std::size_t states,
                           std::size_t steps, Visit&& visit) {
  const auto step_back = [&](std::size_t l, std::size_t s, unsigned d) {
    visit(l, s, d);
    return ((2 * s) & (states - 1)) | d;
  };
  // The 2^j states the path can be in j steps further back are consecutive
  // and aligned, so for j < 7 they lie in one 64-bit word of that row (the
  // whole row for up to 64 states): the words of seven rows load at once,
  // ahead of the decisions that pick from them. Rows are padded for this.
  constexpr std::size_t kAhead = 7;
  std::size_t s = 0;
  std::size_t l = steps;
  while (l >= kAhead) {
    std::uint64_t words[kAhead];
    for (std::size_t j = 0; j < kAhead; ++j) {
      const std::size_t first = ((s << j) & (states - 1)) / 64;
      words[j] = LoadDecisionWord(decisions + (l - 1 - j) * stride + 8 * first);
    }
    for (std::size_t j = 0; j < kAhead; ++j) {
      s = step_back(l - 1 - j, s, static_cast<unsigned>((words[j] >> (s % 64)) & 1));
    }
    l -= kAhead;
  }
  while (l > 0) {
    --l;
    const std::uint8_t* row = decisions + l * stride;
    s = step_back(l, s, (row[s / 8] >> (s % 8)) & 1);
  }
  return s;
}

}  // namespace viterbi::detail
