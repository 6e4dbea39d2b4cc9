// The double reference of the soft decoder on unquantised values against
// IT++'s Viterbi decoder (Convolutional_Code, tail method), bit for bit, and
// the float decoder against both.
#include <gtest/gtest.h>

#include <itpp/comm/convcode.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "analyses/awgn_channel.h"
#include "engine/string_functions.h"
#include "engine/soft_decoding.h"
#include "support/generator_matrices.h"

namespace viterbi {
namespace {

// A rate-1/3 code in IT++'s octal notation, and its rows here: the first
// character of a row taps the current information bit, the octal's highest bit.
struct PeerCode {
  const char* name;
  int k;
  int octal[3];
  testing::Matrix g;
};

std::ostream& operator<<(std::ostream& os, const PeerCode& c) {
  return os << c.name;
}

itpp::Convolutional_Code PeerOf(const PeerCode& c) {
  itpp::Convolutional_Code code;
  itpp::ivec generator(3);
  for (int i = 0; i < 3; ++i) {
    generator(i) = c.octal[i];
  }
  code.set_generator_polynomials(generator, c.k);
  code.set_method(itpp::Tail);
  code.init_encoder();
  return code;
}

class SoftViterbiPeerTest : public ::testing::TestWithParam<PeerCode> {};

// Both encoders give the same code sequence, zero tail included.
TEST_P(SoftViterbiPeerTest, SameCodeSequence) {
  const PeerCode& c = GetParam();
  itpp::Convolutional_Code peer = PeerOf(c);
  std::mt19937 rng(1);
  const BitString information = testing::RandomBits(64, rng);
  itpp::bvec bits(static_cast<int>(information.size()));
  for (std::size_t i = 0; i < information.size(); ++i) {
    bits(static_cast<int>(i)) = information[i] == '1' ? 1 : 0;
  }
  itpp::bvec encoded;
  peer.encode_tail(bits, encoded);
  const BitString code = EncodeSequence(information, c.g.row1, c.g.row2, c.g.row3);
  ASSERT_EQ(static_cast<std::size_t>(encoded.size()), code.size());
  for (std::size_t i = 0; i < code.size(); ++i) {
    EXPECT_EQ(encoded(static_cast<int>(i)) == 1, code[i] == '1') << "code bit " << i;
  }
}

// Random information with its zero tail, BPSK (bit 0 -> +1, as IT++'s BPSK) over
// AWGN at a noise that leaves decoding errors: the double reference gives IT++'s
// bits. The float decoder rounds its metrics to 24 bits; on these frames it
// gives the same bits too.
TEST_P(SoftViterbiPeerTest, SameDecisionsOnNoisyValues) {
  const PeerCode& c = GetParam();
  itpp::Convolutional_Code peer = PeerOf(c);
  const Code checked = *MakeCode(c.g);
  SoftViterbiDecoder decoder(checked);
  std::mt19937 rng(2);
  int frames_with_errors = 0;
  for (std::uint64_t frame = 0; frame < 40; ++frame) {
    const BitString information = testing::RandomBits(300, rng);
    const BitString code = EncodeSequence(information, c.g.row1, c.g.row2, c.g.row3);
    std::vector<std::uint8_t> bits(code.size());
    for (std::size_t i = 0; i < code.size(); ++i) {
      bits[i] = code[i] == '1' ? 1 : 0;
    }
    const double ebn0_db = frame % 2 == 0 ? 1.0 : 3.0;
    ChannelNoise noise(7, std::llround(ebn0_db * 1000), frame);
    std::vector<float> received;
    TransmitBpsk(bits, NoiseSigma(ebn0_db, 1.0 / 3), noise, received);

    itpp::vec peer_received(static_cast<int>(received.size()));
    for (std::size_t i = 0; i < received.size(); ++i) {
      peer_received(static_cast<int>(i)) = received[i];
    }
    itpp::bvec peer_decoded;
    peer.decode_tail(peer_received, peer_decoded);
    BitString expected(static_cast<std::size_t>(peer_decoded.size()), '0');
    for (std::size_t i = 0; i < expected.size(); ++i) {
      expected[i] = peer_decoded(static_cast<int>(i)) == 1 ? '1' : '0';
    }
    ASSERT_EQ(expected.size(), information.size());
    frames_with_errors += expected != information ? 1 : 0;
    EXPECT_EQ(*SoftViterbiDecodeUnquantisedReference(received, checked), expected)
        << "frame " << frame;
    for (const SoftPath path : SupportedSoftPaths()) {
      EXPECT_EQ(*decoder.DecodeUnquantised(received, path), expected)
          << "frame " << frame << ", " << SoftPathName(path);
    }
  }
  // The noise was strong enough to make the decoders choose, not just copy.
  EXPECT_GT(frames_with_errors, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SoftViterbiPeerTest,
    ::testing::Values(
        PeerCode{"k3_5_7_7", 3, {05, 07, 07}, {"101", "111", "111"}},
        PeerCode{"k5_25_33_37", 5, {025, 033, 037}, {"10101", "11011", "11111"}},
        PeerCode{"k7_133_145_175", 7, {0133, 0145, 0175}, {"1011011", "1100101", "1111101"}},
        PeerCode{"k7_133_165_171", 7, {0133, 0165, 0171}, {"1011011", "1110101", "1111001"}},
        PeerCode{"k9_557_663_711", 9, {0557, 0663, 0711}, {"101101111", "110110011", "111001001"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viterbi
