// The unquantised soft decoder keeps its metrics in float; the double
// reference is what IT++ decides. On a sweep over Eb/N0 both give the same
// bit-error rate: the float decoder's count lies in the double decoder's 95 %
// interval, and the decisions that differ (float rounding turning a near-tie)
// are rare (none on this sweep of 480 000 bits).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analyses/awgn_channel.h"
#include "analyses/error_statistics.h"
#include "engine/code.h"
#include "engine/string_functions.h"
#include "engine/soft_decoding.h"

namespace viterbi {
namespace {

// Adds one decoded frame to `count`.
void Count(const BitString& information, const BitString& decoded, ErrorCount& count) {
  std::uint64_t errors = 0;
  for (std::size_t i = 0; i < information.size(); ++i) {
    errors += decoded[i] != information[i] ? 1 : 0;
  }
  count.frames += 1;
  count.frame_errors += errors > 0 ? 1 : 0;
  count.bits += information.size();
  count.bit_errors += errors;
  count.error_squares += errors * errors;
}

TEST(UnquantisedDecodingBer, FloatDecoderWithinDoubleDecodersInterval) {
  const MatrixRows rows{"1011011", "1111001", "1110101"};  // K = 7: 133, 171, 165
  const Code code = *MakeCode(rows);
  SoftViterbiDecoder decoder(code);
  constexpr std::size_t kFrames = 300;
  constexpr std::size_t kInformationBits = 400;
  std::mt19937 rng(8);
  std::uint64_t differing_bits = 0;
  std::uint64_t all_bits = 0;
  for (const double ebn0_db : {0.0, 1.0, 2.0, 3.0}) {
    ErrorCount single, twofold;
    for (std::uint64_t frame = 0; frame < kFrames; ++frame) {
      BitString information(kInformationBits, '0');
      for (char& c : information) {
        c = rng() % 2 == 0 ? '0' : '1';
      }
      const BitString sent = EncodeSequence(information, rows.row1, rows.row2, rows.row3);
      std::vector<std::uint8_t> bits(sent.size());
      for (std::size_t i = 0; i < sent.size(); ++i) {
        bits[i] = sent[i] == '1' ? 1 : 0;
      }
      ChannelNoise noise(11, std::llround(ebn0_db * 1000), frame);
      std::vector<float> received;
      TransmitBpsk(bits, NoiseSigma(ebn0_db, 1.0 / 3), noise, received);
      const BitString in_float = *decoder.DecodeUnquantised(received);
      const BitString in_double = *SoftViterbiDecodeUnquantisedReference(received, code);
      ASSERT_EQ(in_float.size(), information.size());
      Count(information, in_float, single);
      Count(information, in_double, twofold);
      for (std::size_t i = 0; i < information.size(); ++i) {
        differing_bits += in_float[i] != in_double[i] ? 1 : 0;
      }
      all_bits += information.size();
    }
    const Interval interval = ConfidenceInterval95(twofold);
    EXPECT_GE(BitErrorRate(single), interval.low) << ebn0_db << " dB";
    EXPECT_LE(BitErrorRate(single), interval.high) << ebn0_db << " dB";
    if (ebn0_db == 0.0) {
      EXPECT_GT(twofold.bit_errors, 1000u);  // the noise makes the decoders choose
    }
    const std::string point = std::to_string(static_cast<int>(ebn0_db)) + "dB";
    RecordProperty("bit_errors_float_" + point, static_cast<int>(single.bit_errors));
    RecordProperty("bit_errors_double_" + point, static_cast<int>(twofold.bit_errors));
  }
  RecordProperty("differing_bits", static_cast<int>(differing_bits));
  EXPECT_LE(differing_bits, all_bits / 10000) << "of " << all_bits;
}

}  // namespace
}  // namespace viterbi
