/*
 * Builds code trees from trellis tables and checks their shape, the state and output stored in the
 * nodes, and their release. The tests get a table from a generator matrix, or write one by hand,
 * pass it to BuildCodeTree, and then either measure the tree recursively or read chosen nodes. The
 * path test goes furthest: it compares the symbols along each root-to-leaf path with the encoder's
 * result for the same bits. A tree belongs to the test that built it and must be given to
 * FreeCodeTree exactly once, which the Tree wrapper does on leaving scope.
 */
#include "analyses/code_tree.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/string_functions.h"
#include "engine/trellis_table.h"
#include "support/generator_matrices.h"

namespace viterbi {
namespace {

using testing::kDefaultG;
using testing::kSmallG;
using testing::Matrix;

TrellisTable TableOf(const Matrix& g) {
  TrellisTable table;
  BuildTrellisTable(table, g.row1, g.row2, g.row3);
  return table;
}

// Owns a tree for the length of a test.
struct Tree {
  Tree(const TrellisTable& table, int m, int depth) {
    BuildCodeTree(root, 0, 0, table, static_cast<std::uint8_t>(m),
                  static_cast<std::uint8_t>(depth));
  }
  ~Tree() { FreeCodeTree(root); }
  // A copy would hold the same root, and both destructors would free it.
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  CodeTreeNode* root = nullptr;
};

// Totals that Measure adds up over one walk. Start each walk with a fresh Shape, because nothing
// resets the counters.
struct Shape {
  int nodes = 0;
  int leaves = 0;
  int one_children = 0;  // nodes with only child0
  std::vector<int> leaf_depths;
  std::vector<int> leaf_states;
  bool child1_without_child0 = false;
};

// Visits the nodes in preorder, child0 before child1, with depth counting the edges from the root.
// The node must not be null, so each recursive call is made only after its child has been checked.
void Measure(const CodeTreeNode* node, int depth, Shape& shape) {
  ++shape.nodes;
  if (node->child0 == nullptr && node->child1 == nullptr) {
    ++shape.leaves;
    shape.leaf_depths.push_back(depth);
    shape.leaf_states.push_back(node->state);
    return;
  }
  // A node with only child1 breaks the tree's rule that bit 0 can be taken from every inner node.
  // The walk records it and stops there, so the node counts no longer cover what lies below.
  if (node->child0 == nullptr) {
    shape.child1_without_child0 = true;
    return;
  }
  if (node->child1 == nullptr) {
    ++shape.one_children;
  }
  Measure(node->child0, depth + 1, shape);
  if (node->child1 != nullptr) {
    Measure(node->child1, depth + 1, shape);
  }
}

struct ShapeCase {
  const char* name;
  int m;
  int depth;
  int nodes;
  int leaves;
};

std::ostream& operator<<(std::ostream& os, const ShapeCase& c) {
  return os << c.name;
}

class CodeTreeShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CodeTreeShapeTest, CountsNodesAndLeaves) {
  const ShapeCase& c = GetParam();
  // The fixed seed makes the matrix the same on each run. The expected counts depend only on m and
  // the depth, so a random matrix serves as well as a chosen one.
  std::mt19937 rng(0);
  const TrellisTable table = TableOf(testing::RandomMatrix(c.m + 1, rng));
  Tree tree(table, c.m, c.depth);
  Shape shape;
  Measure(tree.root, 0, shape);
  EXPECT_EQ(shape.nodes, c.nodes);
  EXPECT_EQ(shape.leaves, c.leaves);
  EXPECT_FALSE(shape.child1_without_child0);
  // Repeats the narrowing to signed 8 bits, so that the expectation follows the depth the tree
  // sees. A negative depth leaves the root as the only leaf, at depth 0.
  const int signed_depth = static_cast<std::int8_t>(c.depth);
  const int expected_depth = signed_depth < 0 ? 0 : signed_depth;
  for (std::size_t l = 0; l < shape.leaf_depths.size(); ++l) {
    EXPECT_EQ(shape.leaf_depths[l], expected_depth);
    EXPECT_EQ(shape.leaf_states[l], 0) << "a leaf of a tree from state 0 is in state 0";
  }
  // Every branching level adds one single-child chain of m nodes per branch.
  if (signed_depth > c.m) {
    EXPECT_EQ(shape.one_children, c.leaves * c.m);
  }
}

// The numbers after the name are m, depth, nodes and leaves. For memory1 the formula gives (1 + 2)
// * 2^(4 - 1) - 1 = 23 nodes and 2^3 = 8 leaves.
INSTANTIATE_TEST_SUITE_P(
    Depths, CodeTreeShapeTest,
    ::testing::Values(
        // A single leaf, and chains through child0 only while depth <= m.
        ShapeCase{"depth0", 5, 0, 1, 1}, ShapeCase{"chain_depth1", 5, 1, 2, 1},
        ShapeCase{"chain_depth_m", 5, 5, 6, 1},
        // (m + 2) * 2^(D - m) - 1 nodes, 2^(D - m) leaves.
        ShapeCase{"first_branch", 5, 6, 13, 2}, ShapeCase{"period1_default", 5, 8, 55, 8},
        ShapeCase{"period2_default", 5, 9, 111, 16}, ShapeCase{"period3_default", 5, 10, 223, 32},
        ShapeCase{"period4_default", 5, 11, 447, 64}, ShapeCase{"memory1", 1, 4, 23, 8},
        ShapeCase{"memory7_period10", 7, 19, 36863, 4096},
        // Depths are signed 8-bit: 200 reads as -56, a leaf.
        ShapeCase{"negative_depth", 5, 200, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CodeTree, RootChildrenOfDefaultMatrix) {
  const TrellisTable table = TableOf(kDefaultG);
  Tree tree(table, 5, 8);
  ASSERT_NE(tree.root->child0, nullptr);
  ASSERT_NE(tree.root->child1, nullptr);
  EXPECT_EQ(tree.root->state, 0);
  EXPECT_EQ(tree.root->output, 0);
  EXPECT_EQ(tree.root->child0->state, 0);
  EXPECT_EQ(tree.root->child0->output, 0);
  // The new bit enters at the top of the 5-bit state: 0 >> 1 plus 1 << 4 is 16.
  EXPECT_EQ(tree.root->child1->state, 16);
  EXPECT_EQ(tree.root->child1->output, 7);  // first column of G: 1 1 1
}

TEST(CodeTree, RootKeepsStateAndOutputItIsGiven) {
  const TrellisTable table = TableOf(kSmallG);
  CodeTreeNode* root = nullptr;
  // Depth 3 is greater than m = 2, so the root still branches and both children can be read below.
  BuildCodeTree(root, 3, 5, table, 2, 3);
  EXPECT_EQ(root->state, 3);
  EXPECT_EQ(root->output, 5);
  // From state 3 (odd): bit 0 enters state 1 with symbol 010, bit 1 state 3 with 100.
  EXPECT_EQ(root->child0->state, 1);
  EXPECT_EQ(root->child0->output, 2);
  EXPECT_EQ(root->child1->state, 3);
  EXPECT_EQ(root->child1->output, 4);
  FreeCodeTree(root);
}

TEST(CodeTree, OddStatesReadBitsFourToTwoEvenStatesSevenToFive) {
  // m = 1: both states are entered from predecessors 0 (even) and 1 (odd).
  const TrellisTable table = {0b101'011'00, 0b110'001'11};
  CodeTreeNode* even = nullptr;
  CodeTreeNode* odd = nullptr;
  BuildCodeTree(even, 0, 0, table, 1, 2);
  BuildCodeTree(odd, 1, 0, table, 1, 2);
  // The table is indexed by the state entered, so child0 reads entry 0 and child1 entry 1, while
  // the parent's parity picks the bit field. The two lowest bits differ between the entries (00
  // and 11) and must not show up in any output.
  EXPECT_EQ(even->child0->output, 0b101);
  EXPECT_EQ(even->child1->output, 0b110);
  EXPECT_EQ(odd->child0->output, 0b011);
  EXPECT_EQ(odd->child1->output, 0b001);
  FreeCodeTree(even);
  FreeCodeTree(odd);
}

// Every root-to-leaf path reads, below the root, the symbols the encoder gives
// for its free bits followed by the m zero tail bits.
struct PathCase {
  const char* name;
  Matrix g;
  int free_bits;
};

std::ostream& operator<<(std::ostream& os, const PathCase& c) {
  return os << c.name;
}

class CodeTreePathTest : public ::testing::TestWithParam<PathCase> {};

// Writes the three low bits with the most significant first, so 6 becomes "110".
std::string SymbolBits(int symbol) {
  return {static_cast<char>('0' + ((symbol >> 2) & 1)),
          static_cast<char>('0' + ((symbol >> 1) & 1)), static_cast<char>('0' + (symbol & 1))};
}

TEST_P(CodeTreePathTest, EveryPathMatchesTheEncoder) {
  const PathCase& c = GetParam();
  const int m = static_cast<int>(c.g.row1.size()) - 1;
  const TrellisTable table = TableOf(c.g);
  Tree tree(table, m, m + c.free_bits);
  int paths = 0;
  // A std::function lets the lambda call itself. Both strings are passed by value, so what is
  // appended for child0 does not leak into the walk through child1.
  std::function<void(const CodeTreeNode*, BitString, std::string)> walk =
      [&](const CodeTreeNode* node, BitString information, std::string code) {
        // Testing child0 alone is enough to find a leaf, since a node never has child1 without
        // child0.
        if (node->child0 == nullptr) {
          ASSERT_EQ(information.size(), static_cast<std::size_t>(c.free_bits + m));
          information.resize(c.free_bits);  // the encoder appends the tail itself
          EXPECT_EQ(code, EncodeSequence(information, c.g.row1, c.g.row2, c.g.row3))
              << "information " << information;
          ++paths;
          return;
        }
        walk(node->child0, information + '0', code + SymbolBits(node->child0->output));
        if (node->child1 != nullptr) {
          walk(node->child1, information + '1', code + SymbolBits(node->child1->output));
        }
      };
  // Starts with empty strings because the root's own output belongs to no transition.
  walk(tree.root, "", "");
  EXPECT_EQ(paths, 1 << c.free_bits);
}

// Eight columns mean m = 7, so with 5 free bits the tree is 12 levels deep.
Matrix RandomK8() {
  std::mt19937 rng(0);
  return testing::RandomMatrix(8, rng);
}

INSTANTIATE_TEST_SUITE_P(Matrices, CodeTreePathTest,
                         ::testing::Values(PathCase{"default", kDefaultG, 6},
                                           PathCase{"small", kSmallG, 7},
                                           PathCase{"memory1", {"11", "10", "01"}, 6},
                                           PathCase{"random_k8", RandomK8(), 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CodeTree, FreeLeavesNullSlotAlone) {
  CodeTreeNode* slot = nullptr;
  FreeCodeTree(slot);
  EXPECT_EQ(slot, nullptr);
}

TEST(CodeTree, FreeReleasesChildrenBeforeParentAndKeepsSlot) {
  // Built and released repeatedly; the sanitizer build reports any node
  // released twice or never.
  const TrellisTable table = TableOf(kDefaultG);
  // Depths 0 to 5 give a leaf or a plain chain, and 6 to 12 give branching trees, up to 7 * 2^7 -
  // 1 = 895 nodes.
  for (int depth = 0; depth <= 12; ++depth) {
    CodeTreeNode* slot = nullptr;
    BuildCodeTree(slot, 0, 0, table, 5, static_cast<std::uint8_t>(depth));
    CodeTreeNode* const root = slot;
    FreeCodeTree(slot);
    EXPECT_EQ(slot, root) << "the slot itself is not reset";
  }
}

}  // namespace
}  // namespace viterbi
