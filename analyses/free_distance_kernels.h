#pragma once

// The vector kernel of the free-distance search and the layout of the path
// counts it reads. Internal to the search; SearchPeriod prepares the counts of
// a period once and runs the kernel over chunks of matrix indices.
//
// The free distance of a matrix is the smallest weight over a fixed set of
// paths, and a path's weight is linear in the matrix entries: it is the sum,
// over the entries that are "1", of the number of code bits the path would
// send through that entry. So each path is walked once per period to count its
// bits per entry, and every matrix's d is then the minimum over paths of a sum
// of counts.
//
// Entries are numbered like the bits of the matrix index (entry e is bit e of
// j). The 7 lowest entries are spread over 128 byte lanes: lane k holds a
// path's weight for the low entries set in k, so adding the path's weight for
// the higher entries to every lane and taking the minimum over paths gives d
// for 128 consecutive indices. The higher entries are enumerated in Gray-code
// order, so one step adds or subtracts one count per path. Weights stay below
// 3 * (L + m + 3) <= 255, so bytes suffice.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/trellis_table.h"

namespace viterbi::detail {

using Lanes = std::uint8_t __attribute__((vector_size(32)));
inline constexpr int kVectorLanes = 32;

// Lanes as they are stored. The compiler gives the vector type itself only the
// alignment the baseline instruction set needs (16), while the AVX2 kernel
// expects 32; the wrapper makes every stored vector 32-byte aligned.
struct alignas(32) LaneStore {
  Lanes v;
};
inline constexpr int kLowBits = 7;
inline constexpr int kLowLanes = 1 << kLowBits;
inline constexpr int kLowVectors = kLowLanes / kVectorLanes;

// The path counts of one period, laid out for the chunk kernel.
struct PeriodPaths {
  int entries = 0;   // 3 * period
  int low_bits = 0;  // entries spread over the lanes, min(7, entries)
  std::size_t paths = 0;
  std::size_t blocks = 0;              // vectors per entry, paths / 32 rounded up
  std::vector<LaneStore> entry_count;  // [entry * blocks + p / 32], lane p % 32: count of path p
  std::vector<LaneStore> low_weight;   // [p * 4 + k / 32], lane k % 32: weight of path p
                                       // for the low entries set in k
};

// The counts of the paths PuncturedPathWeight walks for one period (1 .. 10)
// of the code with trellis table `table` and memory m, without the paths that
// cannot lower any matrix's d.
PeriodPaths PreparePaths(const TrellisTable& table, std::uint8_t m, int period);

// d of the 2^chunk_bits matrices with indices first .. first + 2^chunk_bits - 1
// (first a multiple of 2^chunk_bits, chunk_bits >= low_bits) into out[0 ..];
// out must hold at least 128 bytes. `weights` is scratch space.
//
// Where the compiler can choose at run time (GCC-compatible, x86-64, no
// AddressSanitizer), an AVX2 build of the kernel runs on CPUs that have it and
// a baseline build elsewhere.
void ChunkDistances(const PeriodPaths& paths, int chunk_bits, std::uint32_t first,
                    std::uint8_t* out, std::vector<LaneStore>& weights);

}  // namespace viterbi::detail
