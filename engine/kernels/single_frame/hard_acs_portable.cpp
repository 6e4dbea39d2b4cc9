#include "engine/kernels/single_frame/hard_acs.h"

#include <utility>

namespace viterbi::detail {

namespace {

// Writes the low `bytes` bytes of `word` to `out`, lowest first.
void StoreBits(std::uint8_t* out, std::uint64_t word, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) {
    out[i] = static_cast<std::uint8_t>(word >> (8 * i));
  }
}

// State by state, without branches on the data. `odd_survives(a, b)` is 1 when
// candidate b (odd predecessor) beats candidate a. Returns the metrics after
// the last step.
template <class Metric, class OddSurvives>
Metric* RunScalar(const AcsRun& run, Metric* previous, Metric* current, OddSurvives odd_survives) {
  const std::size_t states = std::size_t{1} << run.m;
  const std::size_t half = states / 2;
  // Decisions gather in 64-bit words of up to 64 consecutive states.
  const std::size_t chunk = half < 64 ? half : 64;
  // Locals: stores through the byte pointers below may alias any field of `run`.
  const std::uint8_t* even_symbols = run.even_symbols;
  const std::uint8_t* odd_symbols = run.odd_symbols;
  const std::array<std::uint8_t, 16>* reduced = run.reduced;
  const std::uint8_t* symbols = run.symbols;
  std::uint8_t* decisions = run.decisions;
  const std::size_t stride = run.stride;
  for (std::size_t l = run.first_step, last = run.last_step; l < last; ++l) {
    const std::uint8_t* metric = reduced[symbols[l]].data();
    std::uint8_t* row = decisions + l * stride;
    std::uint64_t row_bits = 0;  // rows of fewer than 8 states
    for (std::size_t n0 = 0; n0 < half; n0 += chunk) {
      for (const std::size_t first : {n0, half + n0}) {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < chunk; ++i) {
          const std::size_t n = n0 + i;
          const std::size_t s = first + i;
          const Metric a = static_cast<Metric>(previous[2 * n] + metric[even_symbols[s]]);
          const Metric b = static_cast<Metric>(previous[2 * n + 1] + metric[odd_symbols[s]]);
          const unsigned d = odd_survives(a, b);
          // a or b by mask: compilers turn "d ? b : a" on bytes into a branch.
          const auto mask = static_cast<Metric>(0 - static_cast<Metric>(d));
          current[s] = static_cast<Metric>(a ^ ((a ^ b) & mask));
          bits |= std::uint64_t{d} << i;
        }
        if (half < 8) {
          row_bits |= bits << first;
        } else {
          StoreBits(row + first / 8, bits, chunk / 8);
        }
      }
    }
    if (half < 8) {
      StoreBits(row, row_bits, 1);
    }
    std::swap(previous, current);
  }
  return previous;
}

}  // namespace

void RunAcsScalar(const AcsRun& run) {
  RunScalar(run, run.metrics, run.spare, [](std::uint8_t a, std::uint8_t b) {
    return static_cast<unsigned>(static_cast<std::uint8_t>(b - a) >> 7);
  });
}

std::uint32_t* RunAcsExact(const AcsRun& run, std::uint32_t* metrics, std::uint32_t* spare) {
  return RunScalar(run, metrics, spare,
                   [](std::uint32_t a, std::uint32_t b) { return static_cast<unsigned>(b < a); });
}

}  // namespace viterbi::detail
