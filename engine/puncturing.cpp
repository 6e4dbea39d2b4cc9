#include "engine/puncturing.h"

#include <array>
#include <cstddef>

#include "engine/convolutional_encoder.h"
#include "engine/engine_messages.h"
#include "engine/generator_matrix.h"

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
  if (!CheckGeneratorMatrix(row1, row2, row3) ||
      !CheckPuncturingMatrix(puncture1, puncture2, puncture3)) {
    return {};
  }
  const BitString code = EncodeSequence(std::move(information), row1, row2, row3);
  const std::array<const BitString*, 3> rows = {&puncture1, &puncture2, &puncture3};
  const std::size_t period = puncture1.size();
  BitString sent;
  sent.reserve(code.size());
  for (std::size_t p = 0; p < code.size(); ++p) {
    const std::size_t symbol = p / 3;
    if (Sends(rows, p % 3, symbol % period)) {
      sent.push_back(code[p]);
    }
  }
  return sent;
}

BitString Depuncture(BitString received, BitString puncture1, BitString puncture2,
                     BitString puncture3) {
  if (!PuncturingSendsAnyBit(puncture1, puncture2, puncture3)) {
    return {};
  }
  const std::array<const BitString*, 3> rows = {&puncture1, &puncture2, &puncture3};
  const std::size_t period = puncture1.size();
  BitString result;
  std::size_t i = 0;
  while (i < received.size()) {
    for (std::size_t c = 0; c < period; ++c) {
      for (std::size_t r = 0; r < 3; ++r) {
        if (!Sends(rows, r, c)) {
          result.push_back('2');
        } else if (i == received.size()) {
          return result;
        } else {
          result.push_back(received[i++]);
        }
      }
    }
  }
  return result;
}

}  // namespace viterbi
