#pragma once

// The 8-bit add-compare-select loop of the soft decoder for several frames at
// once (acs_avx2_frames.h). Internal to the engine; InterleavedViterbi calls it.

#include <cstddef>
#include <cstdint>

#include "engine/kernels/soft_acs_kernels.h"

namespace viterbi::detail {

#if defined(VITERBI_X86_KERNELS)
// RunSoftAcs8Avx2 of `frames` (1 .. 4) runs, step by step in turn. The runs
// share m (>= 5), the symbol tables, first_step, last_step and stride; each has
// its own soft values and decisions, its metrics in metrics[f] and 2^m bytes of
// scratch in spare[f]. The metrics after the last step are not kept.
void RunSoftAcs8Avx2Frames(const SoftAcsRun* runs, std::uint8_t* const* metrics,
                           std::uint8_t* const* spare, std::size_t frames);
#endif

}  // namespace viterbi::detail
