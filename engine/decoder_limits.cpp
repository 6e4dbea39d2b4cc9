/*
 * Estimates the table memory a decoding needs per trellis step and turns the fixed budget into a
 * step limit for each constraint length.
 */
#include "engine/decoder_limits.h"

#include <algorithm>
#include <cstddef>


namespace viterbi {

namespace {

// Received symbol, three depunctured characters and the traced-back bit.
constexpr std::uint64_t kStepOverheadBytes = 5;

}  // namespace

std::uint64_t DecoderBytesPerStep(std::size_t constraint_length) {
  // Clamping keeps m in 1 .. 15, so the shift below stays defined.
  const std::size_t m = std::clamp<std::size_t>(constraint_length, 2, 16) - 1;
  // K = 3 has 4 states and 4 / 8 is 0, hence the minimum of 1; K = 16 gives 4096 + 5 = 4101.
  return std::max<std::uint64_t>(1, (std::uint64_t{1} << m) / 8) + kStepOverheadBytes;
}

std::uint64_t MaxDecoderSteps(std::size_t constraint_length) {
  return kMaxDecoderBytes / DecoderBytesPerStep(constraint_length);
}

bool DecodingFits(std::uint64_t steps, std::size_t constraint_length) {
  return steps <= MaxDecoderSteps(constraint_length);
}

std::string DecoderTooLongMessage(std::size_t constraint_length, std::uint64_t steps) {
  return "Die Empfangsfolge ist zu lang zum Dekodieren: mit K = " +
         std::to_string(constraint_length) + " sind höchstens " +
         std::to_string(MaxDecoderSteps(constraint_length)) +
         " Trellisschritte möglich, sie braucht " + std::to_string(steps) + ".";
}

}  // namespace viterbi
