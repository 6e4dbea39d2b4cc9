#include "analyses/code_tree.h"

namespace viterbi {

namespace {

// Symbol of the transition from `state` into `next`; a next state outside the table reads as 0.
std::uint8_t ChildSymbol(const TrellisTable& table, std::uint8_t state, std::uint8_t next) {
  return next < table.size() ? TransitionSymbol(table[next], state) : 0;
}

}  // namespace

void BuildCodeTree(CodeTreeNode*& slot, std::uint8_t state, std::uint8_t output,
                   const TrellisTable& table, std::uint8_t m, std::uint8_t depth) {
  slot = new CodeTreeNode{state, output, nullptr, nullptr};
  CodeTreeNode* const node = slot;

  const std::uint8_t next0 = state >> 1;
  // 2^(m-1) in 8 bits: the place where a new information bit enters the state.
  const std::uint8_t top = (m >= 1 && m <= 8) ? static_cast<std::uint8_t>(1u << (m - 1)) : 0;
  const std::uint8_t next1 = static_cast<std::uint8_t>(next0 + top);
  const auto remaining = static_cast<std::int8_t>(depth);
  const auto memory = static_cast<std::int8_t>(m);
  const auto child_depth = static_cast<std::uint8_t>(depth - 1);

  if (remaining >= 1) {
    BuildCodeTree(node->child0, next0, ChildSymbol(table, state, next0), table, m, child_depth);
  }
  if (remaining >= 1 && remaining > memory) {
    BuildCodeTree(node->child1, next1, ChildSymbol(table, state, next1), table, m, child_depth);
  }
}

void FreeCodeTree(CodeTreeNode*& slot) {
  CodeTreeNode* const node = slot;
  if (node == nullptr) {
    return;
  }
  FreeCodeTree(node->child0);
  FreeCodeTree(node->child1);
  delete node;
}

}  // namespace viterbi
