#pragma once

// Several frames of one code decoded at once, as the bit-error-rate simulation
// decodes them: hard decisions, int8 soft values such as 3-bit ones, and
// unquantised values.
//
//   InterleavedViterbi decoder(code);      // one per thread
//   std::vector<BitString> decoded(frames);
//   decoder.DecodeHard(received, decoded);  // received[i] as Decode takes it
//   decoder.DecodeSoft(soft, decoded);      // soft[i] as SoftViterbiDecoder::Decode
//   decoder.DecodeUnquantised(values, decoded);  // as SoftViterbiDecoder::DecodeUnquantised
//
// Frame i's result is exactly the single-frame decoder's information bits:
// DecodeAccepted(received[i], code, workspace).information
// (decoding.h), *SoftViterbiDecoder(code).Decode(soft[i]) or
// *SoftViterbiDecoder(code).DecodeUnquantised(values[i]) (soft_decoding.h).
// Distances are not computed.
//
// The frames go in groups of GroupSize(code). A single frame waits at every
// trellis step for the step before it (the add-compare-select latency) and
// again at every step of its traceback; the frames of a group take their
// steps in turn, so that these waits overlap. A group runs so where this CPU
// has AVX2, m >= 5 and its frames have equal numbers of trellis steps, and,
// for soft values, where 8-bit metrics hold every frame of the group (largest
// magnitude times the ones of G at most 127: 3-bit values with up to 18 ones;
// 3K counts for a G with other characters).
// Elsewhere its frames are decoded one after the other by the single-frame
// decoders.
//
// int8 soft values go in groups of SoftGroupSize(code): where that is 32 (64
// with AVX-512), one frame per byte lane of a register (kernels/lanes/soft_lanes.h), for
// groups whose frames have equal numbers of steps and whose 8-bit metrics hold
// them all (as above); other groups go as above. Unquantised values go in groups of
// UnquantisedGroupSize(code), one frame per float lane of a register
// (kernels/lanes/unquantised_lanes.h; 16 lanes for groups of more than 8), where that
// group is more than one frame and the frames have equal numbers of steps,
// else frame by frame; up to 32 frames share one traceback. In lanes the
// butterflies need no permutation, which is most of a single frame's work,
// and one vector traceback walks 32 frames at once, or the 64 of a group in
// byte lanes of 512-bit registers (kernels/lanes/lane_traceback.h).
//
// Memory: the decision rows of up to kMaxFrames frames (MaxSoftLanes() in byte
// lanes, 32 in float lanes), each as the single-frame decoder's
// (decoder_limits.h), and kept from call to call.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/bit_string.h"
#include "engine/code.h"

namespace viterbi {

namespace detail {
struct InterleavedBuffers;
}  // namespace detail

class InterleavedViterbi {
 public:
  static constexpr std::size_t kMaxFrames = 4;

  // Frames of `code` worth decoding together on this CPU: 4 for K = 6 .. 9
  // with AVX2, else 1 (one after the other).
  static std::size_t GroupSize(const Code& code);

  // int8 soft values in byte lanes of registers: 32 frames a register with
  // AVX2, 64 with AVX-512 (with its byte permutations; MaxSoftLanes() on this
  // CPU).
  static constexpr std::size_t kMaxSoftLanes = 32;
  static constexpr std::size_t kMaxWideSoftLanes = 64;
  static std::size_t MaxSoftLanes();

  // The frames of a group of int8 soft values: MaxSoftLanes() for K = 6 ..
  // kMaxSoftLanesK with AVX2, else GroupSize(code).
  static constexpr std::size_t kMaxSoftLanesK = 9;
  static std::size_t SoftGroupSize(const Code& code);

  // Unquantised values in float lanes: 8 frames a register with AVX2, 16
  // with AVX-512 (MaxUnquantisedLanes() on this CPU).
  static constexpr std::size_t kMaxUnquantisedFrames = 8;
  static constexpr std::size_t kMaxWideUnquantisedFrames = 16;
  static std::size_t MaxUnquantisedLanes();

  // The same for unquantised values: MaxUnquantisedLanes() for K = 4 ..
  // kMaxUnquantisedLanesK with AVX2, else 1.
  static constexpr std::size_t kMaxUnquantisedLanesK = 12;
  static std::size_t UnquantisedGroupSize(const Code& code);

  explicit InterleavedViterbi(const Code& code);
  ~InterleavedViterbi();
  InterleavedViterbi(InterleavedViterbi&&) noexcept;
  InterleavedViterbi& operator=(InterleavedViterbi&&) noexcept;
  InterleavedViterbi(const InterleavedViterbi&) = delete;
  InterleavedViterbi& operator=(const InterleavedViterbi&) = delete;

  // Hard decisions: each received[i] passes Code::DecodingRefusal.
  // information.size() == received.size().
  void DecodeHard(std::span<const BitString> received, std::span<BitString> information);

  // int8 soft values: each soft[i] within the decoder bound (decoder_limits.h).
  // information.size() == soft.size().
  void DecodeSoft(std::span<const std::span<const std::int8_t>> soft,
                  std::span<BitString> information);

  // Unquantised values: each values[i] within the decoder bound.
  // information.size() == values.size().
  void DecodeUnquantised(std::span<const std::span<const float>> values,
                         std::span<BitString> information);

  // For tests and benchmarks: groups of at most `frames` instead of the
  // code's group sizes: up to kMaxFrames side by side, int8 soft values in
  // byte lanes only with frames = kMaxSoftLanes or (where MaxSoftLanes() has
  // them) kMaxWideSoftLanes, unquantised values in float lanes of up to
  // MaxUnquantisedLanes(). With side_by_side false every frame one after the
  // other by the single-frame decoders.
  void SetGrouping(std::size_t frames, bool side_by_side);

  // Groups of no more than `frames` (at least 1) for every kind of value, so
  // that the decision rows stay within what a caller has room for: byte lanes
  // only where a register's lanes fit.
  void LimitGroups(std::size_t frames);

  // For tests: frames of the last call that were decoded side by side.
  std::size_t LastSideBySide() const;

 private:
  std::unique_ptr<detail::InterleavedBuffers> buffers_;
};

}  // namespace viterbi
