// Truncated and tail-biting frames and the stream decoder against IT++
// (Convolutional_Code with the Trunc and Tailbite methods): the same code
// sequences, and the same decoded words on noisy unquantised values, where
// no tie decides (AWGN values in float make ties as good as impossible).
#include <gtest/gtest.h>

#include <itpp/comm/convcode.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "analyses/awgn_channel.h"
#include "engine/code.h"
#include "engine/encoding.h"
#include "engine/soft_decoding.h"
#include "engine/termination.h"
#include "support/generator_matrices.h"

namespace viterbi {
namespace {

struct PeerCode {
  const char* name;
  int k;
  int octal[3];
  MatrixRows g;
};

std::ostream& operator<<(std::ostream& os, const PeerCode& c) {
  return os << c.name;
}

itpp::Convolutional_Code PeerOf(const PeerCode& c, itpp::CONVOLUTIONAL_CODE_METHOD method) {
  itpp::Convolutional_Code code;
  itpp::ivec generator(3);
  for (int i = 0; i < 3; ++i) {
    generator(i) = c.octal[i];
  }
  code.set_generator_polynomials(generator, c.k);
  code.set_method(method);
  code.set_start_state(0);
  code.init_encoder();
  return code;
}

itpp::bvec PeerBits(const BitString& bits) {
  itpp::bvec out(static_cast<int>(bits.size()));
  for (std::size_t i = 0; i < bits.size(); ++i) {
    out(static_cast<int>(i)) = bits[i] == '1' ? 1 : 0;
  }
  return out;
}

BitString FromPeer(const itpp::bvec& bits) {
  BitString out(static_cast<std::size_t>(bits.size()), '0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = bits(static_cast<int>(i)) == 1 ? '1' : '0';
  }
  return out;
}

// BPSK over AWGN at `ebn0_db`, bit 0 -> +1 as IT++'s BPSK.
std::vector<float> Noisy(const BitString& code, double ebn0_db, std::uint64_t frame) {
  std::vector<std::uint8_t> bits(code.size());
  for (std::size_t i = 0; i < code.size(); ++i) {
    bits[i] = code[i] == '1' ? 1 : 0;
  }
  ChannelNoise noise(40, std::llround(ebn0_db * 1000), frame);
  std::vector<float> received;
  TransmitBpsk(bits, NoiseSigma(ebn0_db, 1.0 / 3), noise, received);
  return received;
}

itpp::vec PeerValues(const std::vector<float>& values) {
  itpp::vec out(static_cast<int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) {
    out(static_cast<int>(i)) = values[i];
  }
  return out;
}

class TerminationPeerTest : public ::testing::TestWithParam<PeerCode> {};

TEST_P(TerminationPeerTest, SameCodeSequences) {
  const PeerCode& c = GetParam();
  const Code code = *MakeCode(c.g);
  std::mt19937 rng(3);
  for (const std::size_t length : {static_cast<std::size_t>(c.k - 1), static_cast<std::size_t>(c.k), std::size_t{100}}) {
    const BitString information = testing::RandomBits(length, rng);
    itpp::Convolutional_Code trunc = PeerOf(c, itpp::Trunc);
    EXPECT_EQ(FromPeer(trunc.encode_trunc(PeerBits(information))),
              *Encode(information, code, Termination::kTruncated));
    itpp::Convolutional_Code tailbite = PeerOf(c, itpp::Tailbite);
    EXPECT_EQ(FromPeer(tailbite.encode_tailbite(PeerBits(information))),
              *Encode(information, code, Termination::kTailBiting));
  }
}

// Tail-biting frames of 40 and 120 bits at 1 and 3 dB: IT++ tries every
// start state; both searches here give its words.
TEST_P(TerminationPeerTest, SameTailBitingDecisions) {
  const PeerCode& c = GetParam();
  const Code code = *MakeCode(c.g);
  std::mt19937 rng(4);
  int frames = 0;
  int frames_with_errors = 0;
  for (std::uint64_t frame = 0; frame < 24; ++frame) {
    const BitString information = testing::RandomBits(frame % 3 == 0 ? 40 : 120, rng);
    const std::vector<float> received =
        Noisy(*Encode(information, code, Termination::kTailBiting), frame % 2 ? 3.0 : 1.0, frame);
    itpp::Convolutional_Code peer = PeerOf(c, itpp::Tailbite);
    const BitString expected = FromPeer(peer.decode_tailbite(PeerValues(received)));
    ASSERT_EQ(expected.size(), information.size());
    frames_with_errors += expected != information ? 1 : 0;
    for (const TailBitingSearch search :
         {TailBitingSearch::kEveryStartState, TailBitingSearch::kWrapAround}) {
      EXPECT_EQ(*SoftDecodeFrameUnquantised(received, code, Termination::kTailBiting, search),
                expected)
          << "frame " << frame;
    }
    ++frames;
  }
  EXPECT_EQ(frames, 24);
  EXPECT_GT(frames_with_errors, 0);
}

// IT++'s truncated decoder is a stream decoder: with truncation length D it
// puts out the bit of step l once step l + D is in, traced back from the best
// state; the last D bits stay inside. Those it puts out are the stream
// decoder's.
TEST_P(TerminationPeerTest, SameStreamDecisions) {
  const PeerCode& c = GetParam();
  const Code code = *MakeCode(c.g);
  std::mt19937 rng(5);
  int frames_with_errors = 0;
  for (std::uint64_t frame = 0; frame < 12; ++frame) {
    const std::size_t depth = static_cast<std::size_t>(frame % 3 == 0 ? 5 * c.k : (frame % 3 == 1 ? c.k : 2 * c.k));
    const BitString information = testing::RandomBits(400, rng);
    const std::vector<float> received =
        Noisy(*Encode(information, code, Termination::kTruncated), frame % 2 ? 3.0 : 1.0, frame);
    itpp::Convolutional_Code peer = PeerOf(c, itpp::Trunc);
    peer.set_truncation_length(static_cast<int>(depth));
    const BitString expected = FromPeer(peer.decode_trunc(PeerValues(received)));
    ASSERT_EQ(expected.size(), information.size() - depth);
    const Checked<BitString> decoded =
        SoftDecodeStreamUnquantised(received, code, depth, Termination::kTruncated);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->substr(0, expected.size()), expected)
        << "frame " << frame << ", D " << depth << ", " << expected.size() << " bits";
    frames_with_errors += expected != information.substr(0, expected.size()) ? 1 : 0;
  }
  EXPECT_GT(frames_with_errors, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, TerminationPeerTest,
    ::testing::Values(PeerCode{"k3_5_7_7", 3, {05, 07, 07}, {"101", "111", "111"}},
                      PeerCode{"k5_25_33_37", 5, {025, 033, 037}, {"10101", "11011", "11111"}},
                      PeerCode{"k7_133_165_171", 7, {0133, 0165, 0171},
                               {"1011011", "1110101", "1111001"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viterbi
