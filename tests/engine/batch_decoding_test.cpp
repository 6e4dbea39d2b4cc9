/*
 * Runs the decoder in different ways on the same random input and expects the same result. The
 * main suite fills the lanes of a batch with copies of one base sequence that differ only in
 * inverted positions, and compares each lane with the string decoder's answer for that received
 * sequence. A batch is driven in a fixed order: Reset, Invert for the errors, Decode, then Decoded
 * per lane. Two more tests check which codes a batch decodes side by side, and that a workspace
 * switched to the reference decoder gives equal bits and distances.
 */
#include "engine/batch_decoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/string_functions.h"
#include "engine/kernels/single_frame/hard_acs.h"
#include "engine/puncturing.h"
#include "support/generator_matrices.h"

namespace viterbi {
namespace {

struct BatchCase {
  const char* name;
  std::size_t k;
  bool punctured;
  // Read only when punctured is set; the plain cases leave it empty.
  testing::Matrix p;
  // Both bounds are included, and min_length must not exceed max_length or the unsigned span wraps
  // around.
  std::size_t min_length, max_length;  // of the base sequence
  bool odd_characters;                 // "2", "x" and the like in the base
};

// GoogleTest prints the parameter through this operator when a case fails.
std::ostream& operator<<(std::ostream& os, const BatchCase& c) {
  return os << c.name;
}

class ViterbiBatchLanes : public ::testing::TestWithParam<BatchCase> {};

// Each lane decodes as the decoder does on the lane's received sequence, side
// by side and one at a time.
TEST_P(ViterbiBatchLanes, DecodeLikeTheDecoder) {
  const BatchCase& c = GetParam();
  std::mt19937 rng(0);
  for (int round = 0; round < 12; ++round) {
    const testing::Matrix g = testing::RandomMatrix(c.k, rng);
    // For "K2Plain" this is 0 + rng() % 41, a length from 0 to 40, so an empty base can occur.
    const std::size_t length = c.min_length + rng() % (c.max_length - c.min_length + 1);
    BitString base = testing::RandomBits(length, rng);
    if (c.odd_characters) {
      for (char& ch : base) {
        if (rng() % 7 == 0) {
          // None of these four is '0' or '1'; '/' is the character just below '0' in ASCII.
          ch = "2x/\x7f"[rng() % 4];
        }
      }
    }
    // Between 1 and kLanes, so partly filled batches are decoded as well.
    const std::size_t lanes = 1 + rng() % ViterbiBatch::kLanes;
    for (const bool side_by_side : {true, false}) {
      ViterbiBatch batch(base,
                         *MakeCode(g, c.punctured ? std::optional<MatrixRows>(c.p) : std::nullopt));
      // The true round leaves the choice to the batch, which may still decode one lane at a time,
      // as it does for eight columns.
      if (!side_by_side) {
        batch.DecodeOneAtATime();
      }
      // Two batches in a row: Reset must undo every inversion.
      for (int pass = 0; pass < 2; ++pass) {
        batch.Reset();
        std::vector<BitString> received(lanes, base);
        for (std::size_t i = 0; i < lanes && !base.empty(); ++i) {
          std::set<std::size_t> positions;
          // At most a quarter of the positions: 40 characters allow 0 to 10 errors, fewer than 4
          // allow none.
          const std::size_t errors = rng() % (1 + base.size() / 4);
          // The set drops repeated draws; a position inverted twice would cancel itself out.
          while (positions.size() < errors) {
            positions.insert(rng() % base.size());
          }
          for (const std::size_t p : positions) {
            batch.Invert(i, p);
            char& ch = received[i][p];
            // Mirrors Invert on the plain string. Characters other than 0 and 1 stay as they are,
            // so inverting such a position must not change the lane's result.
            ch = ch == '0' ? '1' : ch == '1' ? '0' : ch;
          }
        }
        batch.Decode(lanes);
        for (std::size_t i = 0; i < lanes; ++i) {
          // Needed for the call but not compared here; the workspace test below compares
          // distances.
          PathMetric distance = 0;
          const BitString expected =
              c.punctured ? PuncturedViterbiDecode(received[i], g.row1, g.row2, g.row3, distance,
                                                   c.p.row1, c.p.row2, c.p.row3)
                          : ViterbiDecode(received[i], g.row1, g.row2, g.row3, distance);
          ASSERT_EQ(batch.Decoded(i), expected)
              << "round " << round << " lane " << i << " side by side " << side_by_side << " G "
              << g.row1 << "/" << g.row2 << "/" << g.row3 << " R " << received[i];
        }
      }
    }
  }
}

// Sends 4 bits for every 2 input bits: rows 1 and 2 in the first column, rows 1 and 3 in the
// second.
const testing::Matrix kRateHalf{"11", "10", "01"};
// Two bits per column as well, but a different pair of rows in each of the three columns.
const testing::Matrix kUneven{"110", "011", "101"};

INSTANTIATE_TEST_SUITE_P(
    Cases, ViterbiBatchLanes,
    ::testing::Values(BatchCase{"K2Plain", 2, false, {}, 0, 40, false},
                      BatchCase{"K3Plain", 3, false, {}, 1, 70, false},
                      BatchCase{"K4PlainOddCharacters", 4, false, {}, 10, 90, true},
                      BatchCase{"K5Plain", 5, false, {}, 20, 150, false},
                      BatchCase{"K6Plain", 6, false, {}, 100, 130, false},
                      BatchCase{"K6PlainOddCharacters", 6, false, {}, 100, 200, true},
                      BatchCase{"K7Plain", 7, false, {}, 15, 300, false},
                      BatchCase{"K8PlainOneAtATime", 8, false, {}, 30, 120, false},
                      BatchCase{"K3PuncturedRateHalf", 3, true, kRateHalf, 0, 60, false},
                      BatchCase{"K6PuncturedRateHalf", 6, true, kRateHalf, 60, 120, false},
                      BatchCase{"K6PuncturedUneven", 6, true, kUneven, 1, 150, false},
                      BatchCase{"K5PuncturedOddCharacters", 5, true, kUneven, 20, 100, true},
                      BatchCase{"K7PuncturedOneAtATime", 7, true, kRateHalf, 20, 100, false}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

TEST(ViterbiBatch, DefaultCodeRunsSideBySideWhereTheCpuCan) {
  const BitString base = EncodeSequence(BitString(35, '1'), "100111", "101011", "111101");
  const ViterbiBatch batch(base, *MakeCode(MatrixRows{"100111", "101011", "111101"}));
  const ViterbiBatch big(base, *MakeCode(MatrixRows{"11110101", "10110011", "11011001"}));
  // Eight columns are not decoded side by side on any CPU; the six-column default code is where
  // AVX2 and the built kernels allow it.
  EXPECT_FALSE(big.side_by_side());
#if defined(VITERBI_X86_KERNELS)
  EXPECT_EQ(batch.side_by_side(), detail::CpuHasAvx2());
#else
  EXPECT_FALSE(batch.side_by_side());
#endif
}

TEST(ViterbiWorkspace, ReferenceDecoderGivesTheSameResultsAndDistances) {
  std::mt19937 rng(0);
  for (std::size_t k = 2; k <= 12; ++k) {
    const testing::Matrix g = testing::RandomMatrix(k, rng);
    // A multiple of 3, so the plain decoding gets whole groups of three bits; 0 is possible.
    BitString received = testing::RandomBits(3 * (rng() % 200), rng);
    ViterbiWorkspace fast;
    ViterbiWorkspace reference;
    reference.UseReferenceDecoder(true);
    // Released after the switch, since the choice of decoder has to outlast the release.
    reference.Release();
    EXPECT_TRUE(reference.UsesReferenceDecoder());
    PathMetric fast_distance = 0;
    PathMetric reference_distance = 0;
    EXPECT_EQ(ViterbiDecode(received, g.row1, g.row2, g.row3, fast_distance, fast),
              ViterbiDecode(received, g.row1, g.row2, g.row3, reference_distance, reference));
    EXPECT_EQ(fast_distance, reference_distance) << "K " << k;
    // Both workspaces are used again on purpose of a second code shape: what the plain decoding
    // left in them must not show in the punctured one.
    EXPECT_EQ(PuncturedViterbiDecode(received, g.row1, g.row2, g.row3, fast_distance, "110", "011",
                                     "101", fast),
              PuncturedViterbiDecode(received, g.row1, g.row2, g.row3, reference_distance, "110",
                                     "011", "101", reference));
    EXPECT_EQ(fast_distance, reference_distance) << "K " << k;
  }
}

}  // namespace
}  // namespace viterbi
