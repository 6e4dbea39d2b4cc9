#include "engine/viterbi.h"

#include <cstddef>
#include <utility>

#include "engine/code.h"
#include "engine/convolutional_code.h"
#include "engine/detail/viterbi_core.h"

namespace viterbi {

namespace {

detail::BranchMetricTable HardDecisionMetrics() {
  detail::BranchMetricTable table{};
  for (unsigned h = 0; h < 8; ++h) {
    for (unsigned y = 0; y < 256; ++y) {
      table[h][y] = SymbolDistance(static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(y));
    }
  }
  return table;
}

}  // namespace

namespace detail {
const FastBranchMetrics& HardDecisionBranchMetrics() {
  static const FastBranchMetrics metrics(HardDecisionMetrics());
  return metrics;
}
}  // namespace detail

std::uint8_t SymbolDistance(std::uint8_t a, std::uint8_t b) {
  const std::uint8_t x = a ^ b;
  return static_cast<std::uint8_t>((x >> 2) + ((x >> 1) & 1) + (x & 1));
}

BitString ViterbiDecode(BitString received, BitString row1, BitString row2, BitString row3,
                        PathMetric& distance) {
  ViterbiWorkspace workspace;
  return ViterbiDecode(received, row1, row2, row3, distance, workspace);
}

BitString ViterbiDecode(const BitString& received, const BitString& row1, const BitString& row2,
                        const BitString& row3, PathMetric& distance, ViterbiWorkspace& workspace) {
  const Checked<Code> code = MakeCode(MatrixRows{row1, row2, row3});
  if (!ReportRefusal(code)) {
    return {};
  }
  Checked<Decoding> decoding = Decode(received, *code, &workspace);
  if (!ReportRefusal(decoding)) {
    return {};
  }
  distance = decoding->distance.Value();
  return std::move(decoding->information);
}

}  // namespace viterbi
