#include "engine/generator_matrix.h"

#include "engine/engine_messages.h"

namespace viterbi {

bool CheckGeneratorMatrix(const BitString& row1, const BitString& row2, const BitString& row3) {
  if (row1.size() != row2.size() || row2.size() != row3.size()) {
    ReportMessage(messages::kUnequalRows);
    return false;
  }
  if (row1.size() < kMinConstraintLength || row1.size() > kMaxConstraintLength) {
    ReportMessage(messages::kConstraintLength);
    return false;
  }
  return true;
}

}  // namespace viterbi
