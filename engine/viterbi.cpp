#include "engine/viterbi.h"

#include <cstddef>

#include "engine/decoder_limits.h"
#include "engine/generator_matrix.h"
#include "engine/viterbi_core.h"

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
  if (!CheckGeneratorMatrix(row1, row2, row3) ||
      !CheckDecodingFits(DecoderSteps(received.size()), row1.size())) {
    return {};
  }
  detail::DecoderBuffers& buffers = workspace.buffers();
  detail::UseTrellis(buffers, row1, row2, row3);
  buffers.symbols.resize(received.size() / 3);
  const char* c = received.data();
  for (std::uint8_t& y : buffers.symbols) {
    y = static_cast<std::uint8_t>(4 * (c[0] - '0') + 2 * (c[1] - '0') + (c[2] - '0'));
    c += 3;
  }
  return detail::DecodeTrellisFast(buffers, detail::HardDecisionBranchMetrics(),
                                   PathMetric{1} << buffers.m, distance);
}

}  // namespace viterbi
