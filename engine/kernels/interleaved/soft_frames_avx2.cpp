// The soft decoder's 8-bit loop over several frames: the shared AVX2 loops
// with the branch metrics of each step made beforehand, so that the loop
// loads them instead of spending shuffles on them.

#include "engine/kernels/interleaved/soft_frames.h"

#if defined(VITERBI_X86_KERNELS)

#include <cstring>

#include "engine/kernels/interleaved/frames_acs_x86.h"

namespace viterbi::detail {

namespace {

struct SoftTable {
  const std::uint8_t* tables[avx2::kMaxFrames] = {};

  VITERBI_AVX2 VITERBI_INLINE __m256i operator()(std::size_t f, std::size_t l) const {
    long long table;
    std::memcpy(&table, tables[f] + 8 * l, sizeof table);
    return _mm256_set1_epi64x(table);
  }
};

}  // namespace

std::size_t SoftBranchTableBytes(std::size_t steps) {
  return 8 * ((steps + 3) / 4 * 4);
}

std::size_t SoftValuesRead(std::size_t steps) {
  return 3 * ((steps + 3) / 4 * 4) + 4;
}

// Lane j of a pass holds the values of steps 2j and 2j + 1 of its four; byte
// 8i + h of the lane gets T(h) of step 2j + i: value k of that step where bit
// 2 - k of h is set, summed.
VITERBI_AVX2 void SoftBranchTablesAvx2(const std::int8_t* soft, std::size_t steps,
                                       std::uint8_t* tables) {
  __m256i pick[3];
  for (int k = 0; k < 3; ++k) {
    alignas(32) char index[32];
    for (int byte = 0; byte < 32; ++byte) {
      const int step = 2 * (byte / 16) + (byte % 16) / 8;
      const int h = byte % 8;
      index[byte] = (h >> (2 - k)) & 1 ? static_cast<char>(3 * step + k) : static_cast<char>(-128);
    }
    pick[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(index));
  }
  for (std::size_t l = 0; l < steps; l += 4) {
    const __m256i y = _mm256_broadcastsi128_si256(avx2::Load128(soft + 3 * l));
    const __m256i t = _mm256_add_epi8(
        _mm256_add_epi8(_mm256_shuffle_epi8(y, pick[0]), _mm256_shuffle_epi8(y, pick[1])),
        _mm256_shuffle_epi8(y, pick[2]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(tables + 8 * l), t);
  }
}

VITERBI_AVX2 void RunSoftAcs8Avx2Frames(const SoftAcsRun* runs, const std::uint8_t* const* tables,
                                        std::uint8_t* const* metrics, std::uint8_t* const* spare,
                                        std::size_t frames) {
  const SoftAcsRun& run = runs[0];
  avx2::FrameLoop loop = avx2::SharedLoop(run);
  SoftTable table;
  for (std::size_t f = 0; f < frames; ++f) {
    loop.metrics[f] = metrics[f];
    loop.spare[f] = spare[f];
    loop.decisions[f] = runs[f].decisions;
    table.tables[f] = tables[f];
  }
  avx2::RunFrames(loop, frames, table);
}

}  // namespace viterbi::detail

#endif  // VITERBI_X86_KERNELS
