/*
 * Decodes a received sequence while recording the trellis, and prepares the matching characters
 * for display. The size is checked before decoding, so an oversized trace is never started.
 */
#include "engine/traced_decoding.h"

#include <algorithm>
#include <utility>

#include "engine/engine_messages.h"
#include "engine/generator_matrix.h"
#include "engine/puncturing.h"
#include "engine/viterbi_workspace.h"

namespace viterbi {

std::string TraceTooLargeMessage(std::size_t constraint_length, std::uint64_t steps) {
  const std::uint64_t states = std::uint64_t{1} << (constraint_length - 1);
  // The smaller bound decides: K = 5 has 16 states and is held to 1048576 steps, K = 7 has 64 and
  // is held to 2^25 / 64 = 524288.
  const std::uint64_t most = std::min(kMaxTracedSteps, kMaxTracedNodes / states);
  return "Die Empfangsfolge ist zu lang für das Trellis-Diagramm: mit K = " +
         std::to_string(constraint_length) + " sind höchstens " + std::to_string(most) +
         " Trellisschritte darstellbar, sie braucht " + std::to_string(steps) + ".";
}

std::optional<TracedDecoding> DecodeWithTrace(const BitString& received, const CodeRows& code) {
  const MatrixRows& g = code.generator;
  if (!CheckGeneratorMatrix(g.row1, g.row2, g.row3)) {
    return std::nullopt;
  }
  const std::size_t k = g.row1.size();
  const std::uint64_t steps = DecoderSteps(received.size(), code);
  // The accepted G has K of at least 2, so the shift count cannot wrap.
  if (steps > kMaxTracedSteps || steps > kMaxTracedNodes >> (k - 1)) {
    ReportMessage(TraceTooLargeMessage(k, steps));
    return std::nullopt;
  }

  TracedDecoding result;
  ViterbiWorkspace workspace;
  // Has to precede Decode, which fills result.trace through this pointer.
  workspace.RecordTrace(&result.trace);
  result.distance = Decode(received, code, &workspace).distance;
  if (!result.trace.filled) {
    return std::nullopt;
  }
  if (const std::optional<MatrixRows>& p = code.puncturing) {
    result.shown = Depuncture(received, p->row1, p->row2, p->row3);
  } else {
    result.shown = received;
  }
  // Cuts characters beyond the last whole symbol: 11 characters make 3 steps and keep 9.
  result.shown.resize(3 * result.trace.Steps());
  return result;
}

}  // namespace viterbi
