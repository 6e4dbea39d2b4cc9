/*
 * Checks that a received sequence may be decoded, then runs the fast trellis decoder in a
 * workspace's buffers. Decode returns a refusal or passes on to DecodeAccepted, which turns the
 * characters into symbols, decodes them and labels the distance with its unit.
 */
#include "engine/decoding.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/detail/code_data.h"
#include "engine/detail/viterbi_core.h"

namespace viterbi {

std::string Distance::Text(char decimal_separator) const {
  const PathMetric half = HalfBitErrors();
  std::string text = std::to_string(half / 2);
  // An odd count leaves one half: 7 gives "3", the separator and "5".
  if (half % 2 != 0) {
    text += decimal_separator;
    text += '5';
  }
  return text;
}

Decoding DecodeAccepted(const BitString& received, const Code& code, ViterbiWorkspace& workspace) {
  assert(!code.CheckDecoding(received.size()));
  detail::DecoderBuffers& buffers = workspace.buffers();
  const detail::CodeData& data = code.Data();
  detail::UseTrellis(buffers, data.trellis);
  PathMetric start_metric = 0;
  const detail::FastBranchMetrics& branch =
      detail::ReceivedSymbols(received, code, buffers.symbols, start_metric);
  PathMetric distance = 0;
  // A path set in the buffers takes precedence over FastestAcsPath.
  BitString information = detail::DecodeTrellisFast(
      buffers, branch, start_metric, distance, buffers.path.value_or(detail::FastestAcsPath()));
  return {std::move(information), Distance(distance, code.Punctured())};
}

Checked<Decoding> Decode(const BitString& received, const Code& code, ViterbiWorkspace* workspace) {
  if (std::optional<Refusal> refusal = code.CheckDecoding(received.size())) {
    return Checked<Decoding>::Refused(std::move(*refusal));
  }
  if (workspace != nullptr) {
    return DecodeAccepted(received, code, *workspace);
  }
  // Without a caller's workspace, the buffers last for this call only.
  ViterbiWorkspace own;
  return DecodeAccepted(received, code, own);
}

}  // namespace viterbi
