#include "engine/convolutional_encoder.h"

#include <algorithm>
#include <cstdint>

#include "engine/engine_messages.h"
#include "engine/generator_matrix.h"
#include "engine/trellis_table.h"

namespace viterbi {

BitString EncodeSequence(BitString information, BitString row1, BitString row2, BitString row3) {
  if (!CheckGeneratorMatrix(row1, row2, row3)) {
    return {};
  }
  if (!std::all_of(information.begin(), information.end(),
                   [](char c) { return c == '0' || c == '1'; })) {
    ReportMessage(messages::kInformationCharacters);
    return {};
  }
  const unsigned m = static_cast<unsigned>(row1.size() - 1);
  information.append(m, '0');

  TrellisTable table;
  BuildTrellisTable(table, row1, row2, row3);

  BitString code;
  code.reserve(3 * information.size());
  std::uint32_t state = 0;
  for (const char c : information) {
    const std::uint32_t previous = state;
    const std::uint32_t u = (c == '1') ? 1 : 0;
    state = ((u << m) + previous) >> 1;
    const std::uint8_t symbol = TransitionSymbol(table[state], previous);
    code.push_back((symbol & 4) ? '1' : '0');
    code.push_back((symbol & 2) ? '1' : '0');
    code.push_back((symbol & 1) ? '1' : '0');
  }
  return code;
}

}  // namespace viterbi
