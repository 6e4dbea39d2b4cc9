#pragma once

// The 8-bit add-compare-select loop of the soft decoder for several frames at
// once (kernels/interleaved/frames_acs_x86.h). Internal to the engine; InterleavedViterbi calls it.

#include <cstddef>
#include <cstdint>

#include "engine/kernels/single_frame/soft_acs.h"

namespace viterbi::detail {

#if defined(VITERBI_X86_KERNELS)
// Bytes SoftBranchTablesAvx2 writes for `steps` steps, and the soft values it
// reads (3 per step and padding beyond, which may hold anything).
std::size_t SoftBranchTableBytes(std::size_t steps);
std::size_t SoftValuesRead(std::size_t steps);

// The branch metrics T(0..7) of every step (kernels/single_frame/soft_acs.h), wrapping, in
// bytes 8 l .. 8 l + 7 of `tables`: four steps at a time, off the loop below.
void SoftBranchTablesAvx2(const std::int8_t* soft, std::size_t steps, std::uint8_t* tables);

// RunSoftAcs8Avx2 of `frames` (1 .. 4) runs, step by step in turn. The runs
// share m (>= 5), the symbol tables, first_step, last_step and stride; each has
// its own decisions, its branch metrics in tables[f] (SoftBranchTablesAvx2 of
// its values), its metrics in metrics[f] and 2^m bytes of scratch in spare[f].
// The metrics after the last step are not kept.
void RunSoftAcs8Avx2Frames(const SoftAcsRun* runs, const std::uint8_t* const* tables,
                           std::uint8_t* const* metrics, std::uint8_t* const* spare,
                           std::size_t frames);
#endif

}  // namespace viterbi::detail
