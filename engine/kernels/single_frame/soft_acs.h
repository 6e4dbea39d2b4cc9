#pragma once

// Add-compare-select loops of the soft-decision decoder, one per metric width
// and instruction set. Internal to the engine; SoftViterbiDecoder chooses one.
//
// Branch metric of symbol h at step l (h = c1 c2 c3 in bits 2, 1, 0; y1, y2, y3
// the step's soft values): T(h) = c1 y1 + c2 y2 + c3 y3, minimised. It differs
// from the documented cost (the magnitudes of the values whose sign the code
// bits contradict) by the same amount for every h of a step, so every
// comparison sees the same difference.
//
// Wrapping loops keep metrics modulo 2^8 or 2^16. The caller guarantees that
// the true candidates A (through the even predecessor) and B (through the odd
// one) differ by at most 127 (32767), so the sign of the wrapped B - A is the
// sign of the true difference: the odd predecessor survives exactly when B < A.
//
// Bit s of a decision row is 1 when the survivor into state s comes from the
// odd predecessor; every loop writes whole rows (unused high bits 0).

#include <cstddef>
#include <cstdint>

#include "engine/kernels/single_frame/hard_acs.h"  // CpuHasSsse3, CpuHasAvx2

namespace viterbi::detail {

struct SoftAcsRun {
  unsigned m = 0;                               // memory; 2^m states
  const std::uint8_t* even_symbols = nullptr;   // per state, 0..7
  const std::uint8_t* odd_symbols = nullptr;    // per state, 0..7
  const std::uint8_t* even_pairs = nullptr;     // 16-bit vector loops: per state 2h, 2h + 1
  const std::uint8_t* odd_pairs = nullptr;      // of the even (odd) predecessor's symbol h
  const std::int8_t* soft = nullptr;  // 3 values per step, 1 readable byte beyond
  std::size_t first_step = 0;         // steps first_step .. last_step - 1
  std::size_t last_step = 0;
  std::uint8_t* decisions = nullptr;  // row l at decisions + l * stride
  std::size_t stride = 0;             // bytes per decision row
};

// Scalar loops, any m >= 1. `metrics` holds the 2^m metrics before first_step,
// `spare` 2^m more; every loop returns the one of the two that holds the
// metrics after last_step.
std::uint8_t* RunSoftAcs8Scalar(const SoftAcsRun& run, std::uint8_t* metrics, std::uint8_t* spare);
std::uint16_t* RunSoftAcs16Scalar(const SoftAcsRun& run, std::uint16_t* metrics,
                                  std::uint16_t* spare);

// Copies n soft values to `out` and returns the largest magnitude among them
// (128 for -128).
unsigned CopySoftValuesScalar(const std::int8_t* in, std::size_t n, std::int8_t* out);

#if defined(VITERBI_X86_KERNELS)
// m >= 5.
std::uint8_t* RunSoftAcs8Ssse3(const SoftAcsRun& run, std::uint8_t* metrics, std::uint8_t* spare);
std::uint8_t* RunSoftAcs8Avx2(const SoftAcsRun& run, std::uint8_t* metrics, std::uint8_t* spare);
// m >= 4.
std::uint16_t* RunSoftAcs16Ssse3(const SoftAcsRun& run, std::uint16_t* metrics,
                                 std::uint16_t* spare);
// m >= 5.
std::uint16_t* RunSoftAcs16Avx2(const SoftAcsRun& run, std::uint16_t* metrics,
                                std::uint16_t* spare);
unsigned CopySoftValuesSsse3(const std::int8_t* in, std::size_t n, std::int8_t* out);
unsigned CopySoftValuesAvx2(const std::int8_t* in, std::size_t n, std::int8_t* out);
#endif

}  // namespace viterbi::detail
