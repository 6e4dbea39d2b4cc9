#include "engine/punctured_viterbi.h"

#include <cstddef>
#include <vector>

#include "engine/decoder_limits.h"
#include "engine/engine_messages.h"
#include "engine/generator_matrix.h"
#include "engine/puncturing.h"
#include "engine/viterbi_core.h"

namespace viterbi {

namespace {

detail::BranchMetricTable ErasureMetrics() {
  detail::BranchMetricTable table{};
  for (unsigned h = 0; h < 8; ++h) {
    for (unsigned y = 0; y < 256; ++y) {
      table[h][y] =
          ErasureSymbolDistance(static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(y));
    }
  }
  return table;
}

}  // namespace

namespace detail {
const FastBranchMetrics& ErasureBranchMetrics() {
  static const FastBranchMetrics metrics(ErasureMetrics());
  return metrics;
}
}  // namespace detail

std::uint8_t ErasureSymbolDistance(std::uint8_t hypothesis, std::uint8_t received) {
  unsigned sum = 0;
  for (unsigned k = 0; k < 3; ++k) {
    const unsigned erased = (received >> (2 * k + 1)) & 1;
    const unsigned value = (received >> (2 * k)) & 1;
    const unsigned bit = (hypothesis >> k) & 1;
    sum += erased + 2 * (1 - erased) * (value ^ bit);
  }
  return static_cast<std::uint8_t>(sum);
}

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
  if (!CheckGeneratorMatrix(row1, row2, row3) ||
      !CheckPuncturingMatrix(puncture1, puncture2, puncture3)) {
    return {};
  }
  if (!received.empty() && !PuncturingSendsAnyBit(puncture1, puncture2, puncture3)) {
    ReportMessage(messages::kPuncturingWithoutOne);
    return {};
  }
  if (!CheckDecodingFits(DecoderSteps(received.size(), puncture1, puncture2, puncture3),
                         row1.size())) {
    return {};
  }
  detail::DecoderBuffers& buffers = workspace.buffers();
  detail::UseTrellis(buffers, row1, row2, row3);

  const BitString depunctured = Depuncture(received, puncture1, puncture2, puncture3);
  buffers.symbols.resize(depunctured.size() / 3);
  const char* c = depunctured.data();
  for (std::uint8_t& y : buffers.symbols) {
    y = static_cast<std::uint8_t>(16 * (c[0] - '0') + 4 * (c[1] - '0') + (c[2] - '0'));
    c += 3;
  }
  return detail::DecodeTrellisFast(buffers, detail::ErasureBranchMetrics(),
                                   PathMetric{2} << buffers.m, distance);
}

}  // namespace viterbi
