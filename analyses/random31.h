#pragma once

#include <cstdint>

namespace viterbi {

// The pseudo-random generator of the periodic-error trial: a 64-bit linear
// congruential state S, S <- S * 1486058704437 + 1 mod 2^64 (1486058704437 =
// 346 * 2^32 + 20021), each draw returning bits 32..62 of the new state.
// The process has one state, 1 before the first draw, never reseeded; every
// start of the program therefore draws the same sequence:
// 346, 13854878, 1621890440, 816282396, 1778554774, ...
//
// Not synchronised: only the user-interface thread draws.

// The next number, 0 .. 2^31 - 1.
std::int32_t Random31();

// Random31() mod n, truncated toward zero: 0 .. |n| - 1. For n = 0 returns 0
// without drawing.
std::int32_t RandomBelow(std::int32_t n);

// A generator with its own state, for callers that must not disturb the
// process-wide sequence (tests, command-line runs).
class Random31Generator {
 public:
  explicit Random31Generator(std::uint64_t state = 1) : state_(state) {}

  std::int32_t Next() {
    state_ = state_ * 1486058704437ULL + 1;
    return static_cast<std::int32_t>((state_ >> 32) & 0x7FFFFFFF);
  }
  std::int32_t Below(std::int32_t n) { return n == 0 ? 0 : Next() % n; }

  std::uint64_t state() const { return state_; }

 private:
  std::uint64_t state_;
};

// The process-wide generator behind Random31 and RandomBelow.
Random31Generator& ProcessRandom31();

}  // namespace viterbi
