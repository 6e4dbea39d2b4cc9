/*
 * Turns information bits into sent code bits by walking the trellis one step per bit, looking each
 * output symbol up in the code's table instead of computing parities. Input is checked before any
 * output is built, so a refusal carries no partial frame.
 */
#include "engine/encoding.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace viterbi {

Checked<BitString> Encode(const BitString& information, const Code& code) {
  return Encode(information, code, Termination::kZeroTail);
}

Checked<BitString> Encode(const BitString& information, const Code& code,
                          Termination termination) {
  if (!std::all_of(information.begin(), information.end(),
                   [](char c) { return c == '0' || c == '1'; })) {
    return Checked<BitString>::Refused(Refusal{.reason = RefusalReason::kInformationCharacters});
  }
  const unsigned m = code.Memory();
  // The priming loop below relies on this check: with fewer than m bits, its unsigned start index
  // would wrap.
  if (termination == Termination::kTailBiting && information.size() < m) {
    return Checked<BitString>::Refused(Refusal{.reason = RefusalReason::kTailBitingTooShort,
                                               .constraint_length = code.ConstraintLength(),
                                               .steps = information.size()});
  }
  const TrellisTable& table = code.Table();
  const std::vector<std::uint8_t>& pattern = code.SentPattern();
  const bool punctured = code.Punctured();
  const std::size_t steps = FrameSteps(information.size(), m, termination);
  BitString sent;
  sent.reserve(3 * steps);
  std::uint32_t state = 0;
  if (termination == Termination::kTailBiting) {
    for (std::size_t l = information.size() - m; l < information.size(); ++l) {
      // Replays the last m bits without output, so the frame starts in the state it will end in.
      state = ((std::uint32_t{information[l] == '1'} << m) + state) >> 1;
    }
  }
  std::size_t column = 0;  // 3 (l mod T)
  for (std::size_t l = 0; l < steps; ++l) {
    const std::uint32_t previous = state;
    // Steps past the information feed the zero tail bits.
    const std::uint32_t u = (l < information.size() && information[l] == '1') ? 1 : 0;
    // The new bit enters at position m - 1 and the oldest drops out: with m = 2, state 2 and u =
    // 1, (4 + 2) >> 1 = 3.
    state = ((u << m) + previous) >> 1;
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
    // Equality suffices only while the pattern length is a multiple of 3.
    if (column == pattern.size()) {
      column = 0;
    }
  }
  return sent;
}

}  // namespace viterbi
