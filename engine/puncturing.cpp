#include "engine/puncturing.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/convolutional_code.h"
#include "engine/detail/code_data.h"
#include "engine/engine_messages.h"

namespace viterbi {

bool PuncturingMatrixFits(const BitString& row1, const BitString& row2, const BitString& row3) {
  return !row1.empty() && row2.size() >= row1.size() && row3.size() >= row1.size();
}

bool CheckPuncturingMatrix(const BitString& row1, const BitString& row2, const BitString& row3) {
  if (!PuncturingMatrixFits(row1, row2, row3)) {
    ReportMessage(messages::kPuncturingShape);
    return false;
  }
  return true;
}

bool PuncturingSendsAnyBit(const BitString& row1, const BitString& row2, const BitString& row3) {
  const std::vector<std::uint8_t> sent = detail::SentPattern(row1, row2, row3);
  return std::find(sent.begin(), sent.end(), 1) != sent.end();
}

BitString PuncturedEncode(BitString information, BitString row1, BitString row2, BitString row3,
                          BitString puncture1, BitString puncture2, BitString puncture3) {
  return Encode(information, CodeRows{{std::move(row1), std::move(row2), std::move(row3)},
                                      MatrixRows{std::move(puncture1), std::move(puncture2),
                                                 std::move(puncture3)}});
}

BitString Depuncture(BitString received, BitString puncture1, BitString puncture2,
                     BitString puncture3) {
  if (!PuncturingSendsAnyBit(puncture1, puncture2, puncture3)) {
    return {};
  }
  return detail::DepunctureWith(received, detail::SentPattern(puncture1, puncture2, puncture3));
}

}  // namespace viterbi
