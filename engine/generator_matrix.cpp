/*
 * Turns the length rules for G into a message, where an empty string means accepted; the reporting
 * check builds on that result.
 */
#include "engine/generator_matrix.h"

#include "engine/engine_messages.h"

namespace viterbi {

std::string GeneratorMatrixRefusal(const BitString& row1, const BitString& row2,
                                   const BitString& row3) {
  if (row1.size() != row2.size() || row2.size() != row3.size()) {
    return messages::kUnequalRows;
  }
  // The rows are equally long here, so row1 gives K; three empty rows are refused at this point.
  if (row1.size() < kMinConstraintLength || row1.size() > kMaxConstraintLength) {
    return messages::kConstraintLength;
  }
  return {};
}

bool CheckGeneratorMatrix(const BitString& row1, const BitString& row2, const BitString& row3) {
  const std::string refusal = GeneratorMatrixRefusal(row1, row2, row3);
  if (!refusal.empty()) {
    ReportMessage(refusal);
    return false;
  }
  return true;
}

}  // namespace viterbi
