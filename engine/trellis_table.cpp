#include "engine/trellis_table.h"

#include <array>
#include <cstddef>

namespace viterbi {

namespace {

// Tap j of a row, as its character code minus 48 in 8 bits; a missing tap is "0".
std::uint8_t Tap(const BitString& row, std::size_t j) {
  return j < row.size() ? static_cast<std::uint8_t>(row[j] - '0') : 0;
}

}  // namespace

void BuildTrellisTable(TrellisTable& table, BitString row1, BitString row2, BitString row3) {
  table.clear();
  const std::size_t k = row1.size();
  if (k == 0 || k > 16) {
    return;
  }
  const unsigned m = static_cast<unsigned>(k - 1);
  table.assign(std::size_t{1} << m, 0);
  if (m == 0) {
    return;
  }
  const std::array<const BitString*, 3> rows = {&row1, &row2, &row3};
  const std::uint32_t half = std::uint32_t{1} << (m - 1);
  for (std::uint32_t i = 0; i < half; ++i) {
    const std::uint32_t even = 2 * i;
    const std::uint32_t odd = 2 * i + 1;
    std::array<std::uint8_t, 3> a{};  // accumulators for the even predecessor
    std::array<std::uint8_t, 3> b{};  // accumulators for the odd predecessor
    for (unsigned j = 1; j <= m; ++j) {
      const unsigned t = m - j;
      for (std::size_t r = 0; r < 3; ++r) {
        const std::uint8_t tap = Tap(*rows[r], j);
        a[r] ^= static_cast<std::uint8_t>(tap * ((even >> t) & 1));
        b[r] ^= static_cast<std::uint8_t>(tap * ((odd >> t) & 1));
      }
    }
    auto pack = [](const std::array<std::uint8_t, 3>& x, const std::array<std::uint8_t, 3>& y) {
      return static_cast<std::uint8_t>(128 * x[0] + 64 * x[1] + 32 * x[2] + 16 * y[0] + 8 * y[1] +
                                       4 * y[2]);
    };
    table[i] = pack(a, b);
    // Entered with bit 1: every accumulator also holds the row's tap 0.
    for (std::size_t r = 0; r < 3; ++r) {
      a[r] ^= Tap(*rows[r], 0);
      b[r] ^= Tap(*rows[r], 0);
    }
    table[half + i] = static_cast<std::uint8_t>(pack(a, b) + 3);
  }
}

}  // namespace viterbi
