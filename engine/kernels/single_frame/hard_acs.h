#pragma once

// Add-compare-select loops over 8-bit wrapping state metrics, one per
// instruction set. Internal to the engine; DecodeTrellisFast chooses one.
//
// Metrics are kept modulo 256. For every comparison the caller guarantees that
// the true candidates A (through the even predecessor) and B (through the odd
// one) differ by at most 127, so the sign of the 8-bit difference B - A is the
// sign of the true difference: the survivor is the odd predecessor exactly when
// B < A, ties go to the even one, as in the exact decoder.

#include <array>
#include <cstddef>
#include <cstdint>

namespace viterbi::detail {

struct AcsRun {
  unsigned m = 0;                                         // memory; 2^m states
  const std::uint8_t* even_symbols = nullptr;             // per state, 0..7
  const std::uint8_t* odd_symbols = nullptr;              // per state, 0..7
  const std::uint8_t* symbol_bits = nullptr;              // SSE2 only: 6 rows of 2^m masks
  const std::array<std::uint8_t, 16>* reduced = nullptr;  // per received value: metric of h
  const std::array<std::uint8_t, 4>* affine = nullptr;    // SSE2 only: per received value
  const std::uint8_t* symbols = nullptr;                  // received value per step
  std::size_t first_step = 0;                             // steps first_step .. last_step - 1
  std::size_t last_step = 0;
  std::uint8_t* metrics = nullptr;    // 2^m metrics before first_step
  std::uint8_t* spare = nullptr;      // 2^m bytes of scratch
  std::uint8_t* decisions = nullptr;  // row l at decisions + l * stride
  std::size_t stride = 0;             // bytes per decision row
};

// Bit s of a decision row is 1 when the survivor into state s comes from the
// odd predecessor. Every kernel writes whole rows (unused high bits 0).

// Any m >= 1.
void RunAcsScalar(const AcsRun& run);

// The same with exact metrics, compared as they are: for the first steps,
// before the 8-bit metrics can take over. Reads `metrics`, uses `spare`, and
// returns the one of the two that holds the metrics after the last step.
std::uint32_t* RunAcsExact(const AcsRun& run, std::uint32_t* metrics, std::uint32_t* spare);

// 32 independent sequences side by side: byte i of every 32-byte row belongs
// to sequence i. Same comparison rule as above, per byte.
struct BatchAcsRun {
  unsigned m = 0;                              // memory, 1 .. 6
  const std::uint8_t* even_symbols = nullptr;  // per state, 0..7
  const std::uint8_t* odd_symbols = nullptr;   // per state, 0..7
  const std::uint8_t* affine = nullptr;  // per step 4 rows: r0, d0, d1, d2 of the reduced metrics
  std::size_t steps = 0;
  std::uint8_t* metrics = nullptr;     // 2^m rows before step 0
  std::uint8_t* spare = nullptr;       // 2^m rows of scratch
  std::uint32_t* decisions = nullptr;  // per step and state: bit i for sequence i
};

#if defined(__x86_64__) || defined(__i386__)
#define VITERBI_X86_KERNELS 1
bool CpuHasSse2();
bool CpuHasSsse3();
bool CpuHasAvx2();
// AVX-512 with the byte, word and doubleword instructions (BW, DQ).
bool CpuHasAvx512();
bool CpuHasAvx512Vbmi();  // byte permutations (vpermi2b), beside CpuHasAvx512()
// m >= 5, affine metrics.
void RunAcsSse2(const AcsRun& run);
// m >= 5.
void RunAcsSsse3(const AcsRun& run);
// m >= 5.
void RunAcsAvx2(const AcsRun& run);
// RunAcsAvx2 for `frames` (1 .. 4) runs at once, step by step in turn. The runs
// share m (>= 5), the symbol tables, first_step, last_step and stride; each has
// its own received values, metrics, spare and decisions.
void RunAcsAvx2Frames(const AcsRun* runs, std::size_t frames);
// m 1 .. 6.
void RunBatchAcsAvx2(const BatchAcsRun& run);
#endif

}  // namespace viterbi::detail
