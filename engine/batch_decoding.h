#pragma once

// Decoding many received sequences that are one sequence with a few bits
// inverted, several side by side: the periodic-error trial's inner loop.
//
//   ViterbiBatch batch(code_sequence, code);        // punctured when the code is
//   batch.Reset();                                  // every lane holds code_sequence
//   batch.Invert(lane, position);                   // for each error of each lane
//   batch.Decode(lanes);
//   if (batch.Decoded(lane) == information) ...
//
// Each lane's result is that of Decode (decoding.h) of the lane's
// received sequence. Where this CPU, the code and the length allow it
// (AVX2, K <= 7, metrics that fit 8 bits, bounded decision memory), the lanes
// share vectors: byte i of every vector belongs to lane i, so one
// add-compare-select step serves all of them. Otherwise the lanes are decoded
// one after the other with a shared workspace.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/bit_string.h"
#include "engine/code.h"
#include "engine/detail/viterbi_workspace.h"

namespace viterbi {

class ViterbiBatch {
 public:
  static constexpr std::size_t kLanes = 32;

  // Decoding of sequences like `base`, whose length the code accepts
  // (Code::DecodingRefusal is empty).
  ViterbiBatch(const BitString& base, const Code& code);

  ViterbiBatch(const ViterbiBatch&) = delete;
  ViterbiBatch& operator=(const ViterbiBatch&) = delete;
  ~ViterbiBatch();

  // Whether the lanes share vectors (false: one after the other, same results).
  bool side_by_side() const { return side_by_side_; }

  // For tests and benchmarks: decode the lanes one after the other. Before the first Reset.
  void DecodeOneAtATime() { side_by_side_ = false; }

  // Every lane holds the base sequence again.
  void Reset();

  // Exchanges "0" and "1" at `position` (< base length) of `lane`; any other
  // character stays. At most once per position and lane between two Resets.
  void Invert(std::size_t lane, std::size_t position) {
    if (side_by_side_) {
      InvertSideBySide(lane, position);
    } else {
      InvertOne(lane, position);
    }
  }

  // Decodes lanes 0 .. lanes - 1 (lanes <= kLanes).
  void Decode(std::size_t lanes);

  // The information bits decoded for `lane` by the last Decode; valid until the next.
  std::string_view Decoded(std::size_t lane) const;

 private:
  void Prepare();
  void DecodeSideBySide(std::size_t lanes);
  void InvertOne(std::size_t lane, std::size_t position);

  // The received value of the lane's step changes by a fixed amount; its row
  // of reduced branch metrics (r0, d0, d1, d2) is looked up again.
  void InvertSideBySide(std::size_t lane, std::size_t position) {
    const std::uint32_t l = position_step_[position];
    if (l == kNoStep) {
      return;
    }
    std::uint8_t* symbols = symbols_.data();
    std::uint8_t* affine = affine_.data() + 4 * kLanes * l + lane;
    const auto y =
        static_cast<std::uint8_t>(symbols[kLanes * l + lane] + position_change_[position]);
    symbols[kLanes * l + lane] = y;
    const std::array<std::uint8_t, 4> row = affine_table_[y];
    affine[0] = row[0];
    affine[kLanes] = row[1];
    affine[2 * kLanes] = row[2];
    affine[3 * kLanes] = row[3];
  }

  static constexpr std::uint32_t kNoStep = ~std::uint32_t{0};

  BitString base_;
  Code code_;
  bool side_by_side_ = false;

  // Side by side.
  unsigned m_ = 0;
  std::size_t steps_ = 0;
  std::size_t kept_ = 0;
  std::uint8_t start_metric_ = 0;
  const std::array<std::uint8_t, 4>* affine_table_ = nullptr;  // per received value
  std::vector<std::uint8_t> even_symbols_, odd_symbols_;
  std::vector<std::uint8_t> base_symbols_;    // received value per step of `base`
  std::vector<std::uint32_t> position_step_;  // step of each character of `base`
  std::vector<std::int8_t> position_change_;  // change of the value when it is inverted
  std::vector<std::uint8_t> symbols_;         // [step][lane] received values
  std::vector<std::uint8_t> affine_;          // [step][r0, d0, d1, d2][lane]
  std::vector<std::uint8_t> metrics_;         // two rows of [state][lane]
  std::vector<std::uint32_t> decisions_;      // [step][state]: bit i for lane i
  std::vector<char> decoded_;                 // [lane][kept]

  // One after the other.
  std::vector<BitString> received_;
  std::vector<BitString> decoded_one_;
  ViterbiWorkspace workspace_;
};

}  // namespace viterbi
