#pragma once

// The fast pieces of one frame of the bit-error-rate simulation
// (analyses/ber_simulation.h): an encoder to bytes, block Gaussian noise,
// decisions on blocks of values and the count of bit errors.
// Each is tested against the engine's plain counterpart (Encode of
// engine/decoding.h; ChannelNoise::Gaussian and TransmitBpsk of
// analyses/awgn_channel.h, which this noise replaces in the simulation for speed).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "analyses/awgn_channel.h"
#include "engine/decoding.h"
#include "engine/encoding.h"

namespace viterbi {

// Encode(information, code) with bytes 0/1 instead of characters: the L
// information bits, the m zero tail bits, punctured when the code is. A plain code
// with m <= 8 encodes 8 bits at a time from a table of 2^(m + 8) entries.
class FrameEncoder {
 public:
  explicit FrameEncoder(const Code& code);

  // The sent code bits, bytes 0 or 1, into `sent` (resized) for `length`
  // information bits: bit t is bit t mod 64 of information[t / 64].
  void Encode(std::span<const std::uint64_t> information, std::size_t length,
              std::vector<std::uint8_t>& sent) const;

 private:
  unsigned memory_ = 0;
  std::vector<std::uint8_t> symbols_;  // output symbol of state s and bit u at 2 s + u
  Code code_;                          // its SentPattern tells which code bits are sent
  // Plain codes with m <= 8: the 24 code bits of 8 information bits b from
  // state s at 256 s + b, the first sent bit lowest.
  std::vector<std::uint32_t> octets_;
};

// Standard normal values by the Box-Muller transform in float, n at a time.
//
// The next 32 words of noise.NextBits() seed 8 xoshiro256++ generators (the
// engine's generator), word 8 j + L being word j of the state of lane L. They
// run side by side, in vectors: word k = 8 b + L of the block is output b of
// lane L. With p = ceil(n / 2), word k < p gives pair k from its low half a
// and its high half c (32 bits each),
//   r     = sqrt(-2 ln u),  u = (floor(a / 2) + 1/2) / 2^31   in (0, 1)
//   theta = 2 pi v,         v = floor(c / 2) / 2^31            in [0, 1)
// and value k is r cos(theta), value p + k (when < n) r sin(theta).
// The logarithm, sine and cosine are polynomials accurate to a few float ulps;
// values beyond 0.5 in magnitude are within a few ulps of the exact transform
// of u and v, those near 0 within 3e-5 (u near 1 has coarse float steps).
// |value| stays below 6.7 (the probability beyond is 2e-11).
class GaussianBlock {
 public:
  // n values into `out` (resized to n).
  void Draw(ChannelNoise& noise, std::size_t n, std::vector<float>& out);

 private:
  std::vector<std::uint32_t> low_;
  std::vector<std::uint32_t> high_;
};

// BPSK over AWGN as TransmitBpsk, with the noise of GaussianBlock::Draw for
// bits.size() values: received[i] = (bits[i] ? -1 : +1) + sigma * value i, in
// float.
void TransmitBpskFast(std::span<const std::uint8_t> bits, float sigma, ChannelNoise& noise,
                      GaussianBlock& block, std::vector<float>& received);

// QuantiseSoft3 with one step for many values, exactly: the seven float
// thresholds where the level rises are found once from QuantiseSoft3 itself
// (the level never falls as the value grows), then a value's level is the
// number of thresholds at or below it (with AVX2 by a binary search over
// them). NaN gives -7 (QuantiseSoft3: 1).
class Soft3Quantiser {
 public:
  explicit Soft3Quantiser(double step);

  // QuantiseSoft3(values[i], step) into `soft` (resized).
  void Quantise(std::span<const float> values, std::vector<std::int8_t>& soft) const;

 private:
  double step_;
  bool thresholds_valid_ = false;
  float thresholds_[7] = {};
};

// HardDecision(values[i]) as the characters "0"/"1" into `bits` (resized).
void HardDecisionBlock(std::span<const float> values, BitString& bits);

// HardDecision(values[i]) as soft values into `soft` (resized): -1 for bit 1,
// +1 for bit 0. The soft decoder's cost of a branch is then the number of its
// code bits that differ from the decisions, as the hard decoder counts.
void HardDecisionValues(std::span<const float> values, std::vector<std::int8_t>& soft);

// Bit errors among the first `length` decoded bits against the sent
// information (bit t is bit t mod 64 of information[t / 64]): a character
// counts as bit 1 when its lowest bit is set ("1"), and decoded bits missing
// up to `length` count as errors.
std::uint64_t CountBitErrors(std::string_view decoded, std::span<const std::uint64_t> information,
                             std::size_t length);

}  // namespace viterbi
