/*
 * Decodes unpunctured sequences by building a Code from the rows of G and passing it to Decode,
 * with refusals reported and answered by an empty string.
 */
#include "engine/viterbi.h"

#include <cstddef>
#include <utility>

#include "engine/code.h"
#include "engine/convolutional_code.h"
#include "engine/detail/viterbi_core.h"

namespace viterbi {

BitString ViterbiDecode(BitString received, BitString row1, BitString row2, BitString row3,
                        PathMetric& distance) {
  ViterbiWorkspace workspace;
  return ViterbiDecode(received, row1, row2, row3, distance, workspace);
}

BitString ViterbiDecode(const BitString& received, const BitString& row1, const BitString& row2,
                        const BitString& row3, PathMetric& distance, ViterbiWorkspace& workspace) {
  // Built anew on each call, so G is checked every time, before the received sequence.
  const Checked<Code> code = MakeCode(MatrixRows{row1, row2, row3});
  if (!ReportRefusal(code)) {
    return {};
  }
  Checked<Decoding> decoding = Decode(received, *code, &workspace);
  if (!ReportRefusal(decoding)) {
    return {};
  }
  // Reached only when both stages succeeded.
  distance = decoding->distance.Value();
  return std::move(decoding->information);
}

}  // namespace viterbi
