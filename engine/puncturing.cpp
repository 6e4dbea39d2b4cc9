#include "engine/puncturing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/convolutional_code.h"
#include "engine/detail/code_data.h"
#include "engine/engine_messages.h"

namespace viterbi {

namespace {

// Entry of row r (0..2) in column c; a missing entry deletes like "0".
bool Sends(const std::array<const BitString*, 3>& rows, std::size_t r, std::size_t c) {
  return c < rows[r]->size() && (*rows[r])[c] == '1';
}

}  // namespace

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
  const std::array<const BitString*, 3> rows = {&row1, &row2, &row3};
  for (std::size_t c = 0; c < row1.size(); ++c) {
    for (std::size_t r = 0; r < 3; ++r) {
      if (Sends(rows, r, c)) {
        return true;
      }
    }
  }
  return false;
}

BitString PuncturedEncode(BitString information, BitString row1, BitString row2, BitString row3,
                          BitString puncture1, BitString puncture2, BitString puncture3) {
  return Encode(information, CodeRows{{std::move(row1), std::move(row2), std::move(row3)},
                                      MatrixRows{std::move(puncture1), std::move(puncture2),
                                                 std::move(puncture3)}});
}

BitString Depuncture(BitString received, BitString puncture1, BitString puncture2,
                     BitString puncture3) {
  const std::vector<std::uint8_t> sent = detail::SentPattern(puncture1, puncture2, puncture3);
  if (std::find(sent.begin(), sent.end(), 1) == sent.end()) {
    return {};
  }
  return detail::DepunctureWith(received, sent);
}

}  // namespace viterbi
