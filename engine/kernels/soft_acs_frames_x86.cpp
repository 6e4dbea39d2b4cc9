// The soft decoder's 8-bit loop over several frames: the shared AVX2 loops
// with the table of a step made from its three soft values.

#include "engine/kernels/soft_acs_frames.h"

#if defined(VITERBI_X86_KERNELS)

#include "engine/kernels/acs_avx2_frames.h"
#include "engine/kernels/soft_branch_table_x86.h"

namespace viterbi::detail {

namespace {

struct SoftTable {
  const std::int8_t* soft[avx2::kMaxFrames] = {};

  VITERBI_AVX2 VITERBI_INLINE __m128i operator()(std::size_t f, std::size_t l) const {
    return BranchTable8(soft[f], l);
  }
};

}  // namespace

VITERBI_AVX2 void RunSoftAcs8Avx2Frames(const SoftAcsRun* runs, std::uint8_t* const* metrics,
                                        std::uint8_t* const* spare, std::size_t frames) {
  const SoftAcsRun& run = runs[0];
  avx2::FrameLoop loop;
  loop.m = run.m;
  loop.even_symbols = run.even_symbols;
  loop.odd_symbols = run.odd_symbols;
  loop.first_step = run.first_step;
  loop.last_step = run.last_step;
  loop.stride = run.stride;
  SoftTable table;
  for (std::size_t f = 0; f < frames; ++f) {
    loop.metrics[f] = metrics[f];
    loop.spare[f] = spare[f];
    loop.decisions[f] = runs[f].decisions;
    table.soft[f] = runs[f].soft;
  }
  avx2::RunFrames(loop, frames, table);
}

}  // namespace viterbi::detail

#endif  // VITERBI_X86_KERNELS
