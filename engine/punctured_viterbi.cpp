/*
 * Decodes a punctured sequence in two checked stages: the matrices become a Code, then the
 * received sequence is decoded with it. A refusal at either stage goes to ReportRefusal and ends
 * the call with an empty result. The overload without a workspace makes one for the single call
 * and forwards to the other.
 */
#include "engine/punctured_viterbi.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/code.h"
#include "engine/convolutional_code.h"
#include "engine/detail/viterbi_core.h"

namespace viterbi {

BitString PuncturedViterbiDecode(BitString received, BitString row1, BitString row2, BitString row3,
                                 PathMetric& distance, BitString puncture1, BitString puncture2,
                                 BitString puncture3) {
  ViterbiWorkspace workspace;
  return PuncturedViterbiDecode(received, row1, row2, row3, distance, puncture1, puncture2,
                                puncture3, workspace);
}

BitString PuncturedViterbiDecode(const BitString& received, const BitString& row1,
                                 const BitString& row2, const BitString& row3, PathMetric& distance,
                                 const BitString& puncture1, const BitString& puncture2,
                                 const BitString& puncture3, ViterbiWorkspace& workspace) {
  const Checked<Code> code =
      MakeCode(MatrixRows{row1, row2, row3}, MatrixRows{puncture1, puncture2, puncture3});
  // `*code` below holds a value only if the check passed, so this return must come first.
  if (!ReportRefusal(code)) {
    return {};
  }
  Checked<Decoding> decoding = Decode(received, *code, &workspace);
  if (!ReportRefusal(decoding)) {
    return {};
  }
  // Written only after both checks, which is what leaves the caller's value untouched on a
  // refusal.
  distance = decoding->distance.Value();
  return std::move(decoding->information);
}

}  // namespace viterbi
