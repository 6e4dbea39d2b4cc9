#pragma once

#include <cstdint>

#include "engine/trellis_table.h"

namespace viterbi {

// One node of the code tree: the trellis of a rate-1/3 code unrolled from one
// encoder state into an explicit tree of limited depth. A node stands for the
// encoder state reached after a sequence of information bits and carries the
// output symbol (0..7, bit 2 from row 1 of G) of the transition into it.
//
// A node owns both children; the whole tree is owned through its root pointer
// and released with FreeCodeTree. Nodes are never shared.
struct CodeTreeNode {
  std::uint8_t state;
  std::uint8_t output;
  CodeTreeNode* child0;  // reached with information bit 0, or null
  CodeTreeNode* child1;  // reached with information bit 1, or null
};

// Allocates a node with `state` and `output`, stores it into `slot` and then
// builds its subtree from `table` (2^m bytes, read only). With c the remaining
// depth of a node (compared with m as signed 8-bit values):
//   c > m       both children, each with remaining depth c - 1;
//   1 <= c <= m only child0 (the zero-input continuation), depth c - 1;
//   c <= 0      a leaf.
// So for depth D > m every root-to-leaf path is D - m free information bits
// followed by m zero bits, and the tree has (m + 2) * 2^(D - m) - 1 nodes; for
// 0 <= D <= m it is a chain of D + 1 nodes. Nodes are created depth-first in
// pre-order, the input-0 subtree before the input-1 subtree. The child symbol
// for next state n is read from table[n]: bits 7..5 when this node's state is
// even, bits 4..2 when it is odd.
//
// Intended range: 1 <= m <= 7 and depth <= 127. A next state outside the table
// reads as symbol 0; nothing else is checked.
void BuildCodeTree(CodeTreeNode*& slot, std::uint8_t state, std::uint8_t output,
                   const TrellisTable& table, std::uint8_t m, std::uint8_t depth);

// Releases the node in `slot` and its whole subtree, children before their
// parent (child0's subtree, then child1's, then the node). A null slot is left
// alone. The slot itself keeps its (now dangling) value until the next
// BuildCodeTree overwrites it.
void FreeCodeTree(CodeTreeNode*& slot);

}  // namespace viterbi
