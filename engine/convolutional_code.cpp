/*
 * Encodes information bits by walking the trellis from state 0, and decodes received characters
 * with the fast trellis decoder in a workspace's buffers. The overloads taking a Code return a
 * refusal to the caller. Those taking CodeRows build a Code on each call, pass refusals to
 * ReportRefusal and fall back to an empty result. Decode checks the length before it calls
 * DecodeAccepted, which only asserts it.
 */
#include "engine/convolutional_code.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/decoder_limits.h"
#include "engine/detail/code_data.h"
#include "engine/detail/viterbi_core.h"
#include "engine/engine_messages.h"
#include "engine/generator_matrix.h"
#include "engine/puncturing.h"
#include "engine/viterbi_workspace.h"

namespace viterbi {

Checked<BitString> Encode(const BitString& information, const Code& code) {
  // The loop below tests only for '1', so without this check another character would be encoded as
  // 0.
  if (!std::all_of(information.begin(), information.end(),
                   [](char c) { return c == '0' || c == '1'; })) {
    return Checked<BitString>::Refused(messages::kInformationCharacters);
  }
  const unsigned m = code.Memory();
  const TrellisTable& table = code.Table();
  const std::vector<std::uint8_t>& pattern = code.SentPattern();
  const bool punctured = code.Punctured();
  // The m extra steps feed zeros, which shift the state back to 0.
  const std::size_t steps = information.size() + m;
  BitString sent;
  sent.reserve(3 * steps);
  std::uint32_t state = 0;
  std::size_t column = 0;  // 3 (l mod T)
  for (std::size_t l = 0; l < steps; ++l) {
    const std::uint32_t previous = state;
    const std::uint32_t u = (l < information.size() && information[l] == '1') ? 1 : 0;
    // The new bit enters at bit m - 1 and the oldest drops out: m = 2, previous = 01, u = 1 gives
    // (4 + 1) >> 1 = 2, state 10.
    state = ((u << m) + previous) >> 1;
    // The table is indexed by the state entered; the state left selects the branch.
    const std::uint8_t symbol = TransitionSymbol(table[state], previous);
    const char bits[3] = {(symbol & 4) ? '1' : '0', (symbol & 2) ? '1' : '0',
                          (symbol & 1) ? '1' : '0'};
    if (!punctured) {
      sent.append(bits, 3);
      continue;
    }
    for (std::size_t r = 0; r < 3; ++r) {
      if (pattern[column + r]) {
        sent.push_back(bits[r]);
      }
    }
    column += 3;
    // Restarting at 0 repeats P every T symbols; `column` stays a multiple of 3.
    if (column == pattern.size()) {
      column = 0;
    }
  }
  return sent;
}

BitString Encode(const BitString& information, const CodeRows& code) {
  const Checked<Code> made = MakeCode(code);
  if (!ReportRefusal(made)) {
    return {};
  }
  Checked<BitString> sent = Encode(information, *made);
  if (!ReportRefusal(sent)) {
    return {};
  }
  return std::move(*sent);
}

std::string Distance::Text(char decimal_separator) const {
  const PathMetric half = HalfBitErrors();
  std::string text = std::to_string(half / 2);
  // 7 half bit errors give 7 / 2 = 3, then the separator and 5.
  if (half % 2 != 0) {
    text += decimal_separator;
    text += '5';
  }
  return text;
}

Decoding DecodeAccepted(const BitString& received, const Code& code, ViterbiWorkspace& workspace) {
  assert(code.DecodingRefusal(received.size()).empty());
  detail::DecoderBuffers& buffers = workspace.buffers();
  const detail::CodeData& data = code.Data();
  detail::UseTrellis(buffers, data.trellis);
  PathMetric start_metric = 0;
  // Must precede the decoder call, which takes the symbols and start metric set here.
  const detail::FastBranchMetrics& branch =
      detail::ReceivedSymbols(received, code, buffers.symbols, start_metric);
  PathMetric distance = 0;
  BitString information = detail::DecodeTrellisFast(buffers, branch, start_metric, distance);
  return {std::move(information), Distance(distance, code.Punctured())};
}

Checked<Decoding> Decode(const BitString& received, const Code& code, ViterbiWorkspace* workspace) {
  std::string refusal = code.DecodingRefusal(received.size());
  if (!refusal.empty()) {
    return Checked<Decoding>::Refused(std::move(refusal));
  }
  if (workspace != nullptr) {
    return DecodeAccepted(received, code, *workspace);
  }
  ViterbiWorkspace own;
  return DecodeAccepted(received, code, own);
}

Decoding Decode(const BitString& received, const CodeRows& code, ViterbiWorkspace* workspace) {
  const Checked<Code> made = MakeCode(code);
  if (!ReportRefusal(made)) {
    // The unit comes from the typed rows, as a refused MakeCode leaves no Code to ask.
    return {{}, Distance(0, code.Punctured())};
  }
  Checked<Decoding> decoding = Decode(received, *made, workspace);
  if (!ReportRefusal(decoding)) {
    return {{}, Distance(0, code.Punctured())};
  }
  return std::move(*decoding);
}

std::uint64_t DecoderSteps(std::uint64_t received_length, const CodeRows& code) {
  if (const std::optional<MatrixRows>& p = code.puncturing) {
    return DecoderSteps(received_length, p->row1, p->row2, p->row3);
  }
  return DecoderSteps(received_length);
}

}  // namespace viterbi
