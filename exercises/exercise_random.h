#pragma once

#include <cstdint>
#include <string>

namespace viterbi {

// The exercises' random numbers: SplitMix64 over a state made of kind, level
// and seed, with integer arithmetic only, so that every machine and compiler
// draws the same exercise (unlike the standard distributions).
class ExerciseRandom {
 public:
  ExerciseRandom(int kind, int level, std::uint64_t seed)
      : state_(seed * 0x9E3779B97F4A7C15ULL ^ (static_cast<std::uint64_t>(kind) << 40) ^
               (static_cast<std::uint64_t>(level) << 32)) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 .. n - 1 (n >= 1); the slight bias of the remainder does not matter here.
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }
  // low .. high.
  int Between(int low, int high) {
    return low + static_cast<int>(Below(static_cast<std::uint64_t>(high - low + 1)));
  }
  bool Chance(int percent) { return Below(100) < static_cast<std::uint64_t>(percent); }
  // `n` characters "0" and "1".
  std::string Bits(std::size_t n) {
    std::string bits(n, '0');
    for (char& bit : bits) {
      bit = static_cast<char>('0' + Below(2));
    }
    return bits;
  }

 private:
  std::uint64_t state_;
};

}  // namespace viterbi
