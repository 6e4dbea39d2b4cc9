/*
 * Decodes a sequence while recording every step, and supplies the received characters aligned with
 * those steps. The size limit for drawing is tested first, then the decoder's own conditions,
 * since DecodeAccepted expects them to hold.
 */
#include "engine/decoding_trace.h"

#include <algorithm>
#include <utility>

#include "engine/detail/code_data.h"

namespace viterbi {

std::string TraceTooLargeMessage(std::size_t constraint_length, std::uint64_t steps) {
  const std::uint64_t states = std::uint64_t{1} << (constraint_length - 1);
  const std::uint64_t most = std::min(kMaxTracedSteps, kMaxTracedNodes / states);
  return "Die Empfangsfolge ist zu lang für das Trellis-Diagramm: mit K = " +
         std::to_string(constraint_length) + " sind höchstens " + std::to_string(most) +
         " Trellisschritte darstellbar, sie braucht " + std::to_string(steps) + ".";
}

Checked<TracedDecoding> DecodeWithTrace(const BitString& received, const Code& code) {
  const std::size_t k = code.ConstraintLength();
  const std::uint64_t steps = code.DecoderSteps(received.size());
  // Shifting the node limit avoids multiplying steps by states, which could overflow; K = 9 allows
  // 2^25 >> 8 = 131072 steps.
  if (steps > kMaxTracedSteps || steps > kMaxTracedNodes >> (k - 1)) {
    return Checked<TracedDecoding>::Refused(
        Refusal{.reason = RefusalReason::kTraceTooLarge, .constraint_length = k, .steps = steps});
  }
  if (std::optional<Refusal> refusal = code.CheckDecoding(received.size())) {
    return Checked<TracedDecoding>::Refused(std::move(*refusal));
  }

  TracedDecoding result;
  ViterbiWorkspace workspace;
  // Must be set before decoding, which fills the trace as it runs.
  workspace.RecordTrace(&result.trace);
  result.distance = DecodeAccepted(received, code, workspace).distance;
  result.shown = code.Punctured() ? detail::DepunctureWith(received, code.SentPattern()) : received;
  // Cuts an incomplete last symbol: 7 characters with 2 steps become 6.
  result.shown.resize(3 * result.trace.Steps());
  return result;
}

}  // namespace viterbi
