#include "engine/decoder_limits.h"

#include <algorithm>
#include <cstddef>

#include "engine/detail/code_data.h"
#include "engine/engine_messages.h"
#include "engine/puncturing.h"

namespace viterbi {

namespace {

// Received symbol, three depunctured characters and the traced-back bit.
constexpr std::uint64_t kStepOverheadBytes = 5;

}  // namespace

std::uint64_t DecoderSteps(std::uint64_t received_length) {
  return received_length / 3;
}

std::uint64_t DecoderSteps(std::uint64_t received_length, const BitString& puncture1,
                           const BitString& puncture2, const BitString& puncture3) {
  if (!PuncturingMatrixFits(puncture1, puncture2, puncture3)) {
    return 0;
  }
  return detail::PuncturedDecoderSteps(received_length,
                                       detail::SentPattern(puncture1, puncture2, puncture3));
}

std::uint64_t DecoderBytesPerStep(std::size_t constraint_length) {
  const std::size_t m = std::clamp<std::size_t>(constraint_length, 2, 16) - 1;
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

bool CheckDecodingFits(std::uint64_t steps, std::size_t constraint_length) {
  if (DecodingFits(steps, constraint_length)) {
    return true;
  }
  ReportMessage(DecoderTooLongMessage(constraint_length, steps));
  return false;
}

}  // namespace viterbi
