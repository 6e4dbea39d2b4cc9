// The chunk kernel of the free-distance search. It is written with vector
// types, so it builds on every platform; on x86-64 the compiler also emits an
// AVX2 clone through a target attribute and picks one when the program loads.
// The rest of the program stays at the baseline instruction set.

#include "analyses/free_distance_kernels.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace viterbi::detail {

namespace {

// Compiled for AVX2 as well where the compiler can pick at run time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#define VITERBI_SEARCH_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define VITERBI_SEARCH_KERNEL
#endif

// The clones stay local to this file, behind the plain ChunkDistances below:
// for a target_clones function with external linkage, Clang 14 emits either the
// AVX2 build alone, without the run-time choice (inside a namespace), or no
// symbol that other files can call.
VITERBI_SEARCH_KERNEL
void ClonedChunkDistances(const PeriodPaths& paths, int chunk_bits, std::uint32_t first,
                          std::uint8_t* out, std::vector<LaneStore>& weights) {
  const std::size_t blocks = paths.blocks;
  weights.assign(blocks, LaneStore{});
  LaneStore* const w = weights.data();
  for (int e = chunk_bits; e < paths.entries; ++e) {
    if ((first >> e) & 1) {
      const LaneStore* count = &paths.entry_count[e * blocks];
      for (std::size_t b = 0; b < blocks; ++b) {
        w[b].v += count[b].v;
      }
    }
  }

  const std::uint8_t* weight = reinterpret_cast<const std::uint8_t*>(w);
  const LaneStore* low = paths.low_weight.data();
  const std::size_t n = paths.paths;
  const int low_bits = paths.low_bits;
  const std::uint32_t steps = std::uint32_t{1} << (chunk_bits - low_bits);
  const std::size_t stored = std::min<std::size_t>(kLowLanes, std::size_t{1} << chunk_bits);
  for (std::uint32_t h = 0; h < steps; ++h) {
    const std::uint32_t gray = h ^ (h >> 1);
    if (h != 0) {
      const int bit = std::countr_zero(h);
      const LaneStore* count = &paths.entry_count[(low_bits + bit) * blocks];
      if ((gray >> bit) & 1) {
        for (std::size_t b = 0; b < blocks; ++b) {
          w[b].v += count[b].v;
        }
      } else {
        for (std::size_t b = 0; b < blocks; ++b) {
          w[b].v -= count[b].v;
        }
      }
    }
    static_assert(kLowVectors == 4);
    Lanes best0 = Lanes{} + 0xFF, best1 = best0, best2 = best0, best3 = best0;
    for (std::size_t p = 0; p < n; ++p) {
      const Lanes high = Lanes{} + weight[p];
      const LaneStore* path_low = low + p * kLowVectors;
      const Lanes sum0 = path_low[0].v + high;
      const Lanes sum1 = path_low[1].v + high;
      const Lanes sum2 = path_low[2].v + high;
      const Lanes sum3 = path_low[3].v + high;
      best0 = best0 < sum0 ? best0 : sum0;
      best1 = best1 < sum1 ? best1 : sum1;
      best2 = best2 < sum2 ? best2 : sum2;
      best3 = best3 < sum3 ? best3 : sum3;
    }
    LaneStore best[kLowVectors] = {{best0}, {best1}, {best2}, {best3}};
    std::memcpy(out + (std::size_t{gray} << low_bits), best, stored);
  }
}

}  // namespace

void ChunkDistances(const PeriodPaths& paths, int chunk_bits, std::uint32_t first,
                    std::uint8_t* out, std::vector<LaneStore>& weights) {
  ClonedChunkDistances(paths, chunk_bits, first, out, weights);
}

}  // namespace viterbi::detail
