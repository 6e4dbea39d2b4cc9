#include "ui/trellis_layout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/code.h"
#include "engine/decoding_trace.h"

namespace viterbi {
namespace {

// Labels as data: over codes of every size the view draws one by one,
// punctured or not, with and without errors, at the zooms of the view.
struct LayoutCase {
  const char* name;
  CodeRows code;
  std::size_t steps;
  int errors;  // bits flipped at random in the code word's place
  double zoom;
  // At least this share of the symbol labels and of the metric labels clear
  // of every branch.
  double symbols_shown;
  double metrics_clear;
};

std::ostream& operator<<(std::ostream& out, const LayoutCase& c) {
  return out << c.name;
}

// A received word of `steps` symbols: an all-zero code word with errors.
std::string Received(const LayoutCase& c, const Code& code) {
  const std::size_t length =
      code.Punctured() ? 2 * c.steps : 3 * c.steps;  // P of the table sends 4 of 6
  std::string received(length, '0');
  std::mt19937 rng(7);
  for (int i = 0; i < c.errors; ++i) {
    received[rng() % length] = '1';
  }
  return received;
}

TrellisLayoutGeometry GeometryAt(double zoom) {
  // As the diagram scales it: spacing with the zoom, text with it above 1 up to 2.
  const double text = std::clamp(zoom, 1.0, 2.0);
  TrellisLayoutGeometry g;
  g.x0 = 96;
  g.column = 64 * zoom;
  g.y0 = 58;
  g.row = 28 * zoom;
  g.label_height = 12 * text;
  g.metric_gap = 5 * text;
  g.widest_metric = 18 * text;
  g.symbol_width = 24 * text;
  g.node_radius = 4 * std::min(zoom, 2.0);
  g.path_width = 2.5 * std::min(zoom, 2.0);
  return g;
}

class TrellisLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TrellisLayoutTest, LabelsAreClearAndAtTheirOwnBranch) {
  const LayoutCase& c = GetParam();
  const Checked<Code> code = MakeCode(c.code);
  ASSERT_TRUE(code.ok());
  Checked<TracedDecoding> decoding = DecodeWithTrace(Received(c, *code), *code);
  ASSERT_TRUE(decoding.ok());
  const DecoderTrace& trace = decoding->trace;
  const std::size_t steps = trace.Steps();
  const std::size_t states = trace.States();
  const TrellisLayoutGeometry g = GeometryAt(c.zoom);
  const double text = g.label_height / 12;
  const TrellisLabelLayout layout(trace, steps, true, g, [&](std::size_t l, std::size_t s) {
    return (6.0 * static_cast<double>(std::to_string(trace.Metric(l, s)).size()) + 4) * text;
  });

  std::vector<LayoutBox> boxes;
  std::size_t clear = 0;
  for (std::size_t l = 0; l <= steps; ++l) {
    for (std::size_t s = 0; s < states; ++s) {
      const LayoutBox box = layout.MetricBox(l, s);
      SCOPED_TRACE("metric of node (" + std::to_string(l) + ", " + std::to_string(s) + ")");
      // In its node's cell.
      ASSERT_LE(std::abs(box.CentreX() - layout.NodeX(l)), g.column / 2);
      ASSERT_GE(box.top, layout.NodeY(s) - g.row / 2);
      ASSERT_LE(box.bottom, layout.NodeY(s) + g.row / 2);
      // The red path never strikes through a metric.
      for (std::size_t k = std::max<std::size_t>(1, l); k <= std::min(steps, l + 1); ++k) {
        ASSERT_FALSE(
            SegmentCrossesBox(layout.Branch(k, trace.path[k]), box.Grown(g.path_width / 2)))
            << "path into step " << k;
      }
      if (layout.MetricClear(l, s)) {
        ++clear;
        for (std::size_t k = std::max<std::size_t>(1, l); k <= std::min(steps, l + 1); ++k) {
          for (std::size_t t = 0; t < states; ++t) {
            ASSERT_FALSE(SegmentCrossesBox(layout.Branch(k, t), box))
                << "branch " << k << ", " << t;
          }
        }
      }
      boxes.push_back(box);
    }
  }
  const std::size_t metrics = boxes.size();

  std::size_t shown = 0;
  for (std::size_t l = 1; l <= steps; ++l) {
    for (std::size_t s = 0; s < states; ++s) {
      const std::optional<LayoutBox> box = layout.SymbolBox(l, s);
      if (!box) {
        continue;
      }
      ++shown;
      SCOPED_TRACE("symbol of the branch into (" + std::to_string(l) + ", " + std::to_string(s) +
                   ")");
      const LayoutSegment own = layout.Branch(l, s);
      const double mine = DistanceToSegment(box->CentreX(), box->CentreY(), own);
      // Between the columns, within the rows.
      ASSERT_GE(box->left, layout.NodeX(l - 1));
      ASSERT_LE(box->right, layout.NodeX(l));
      ASSERT_GE(box->top, layout.NodeY(0) - g.row / 2);
      ASSERT_LE(box->bottom, layout.NodeY(states - 1) + g.row / 2);
      // Beside its branch or, off the red path, on it: no other line runs
      // through it.
      if (layout.BranchOnPath(l, s)) {
        ASSERT_FALSE(SegmentCrossesBox(own, box->Grown(g.path_width / 2))) << "on the path";
      }
      for (std::size_t t = 0; t < states; ++t) {
        const LayoutSegment branch = layout.Branch(l, t);
        if (t != s) {
          ASSERT_FALSE(SegmentCrossesBox(branch, *box)) << "crossed by the branch into " << t;
          ASSERT_GT(DistanceToSegment(box->CentreX(), box->CentreY(), branch), mine)
              << "nearer the branch into " << t;
        }
      }
      boxes.push_back(*box);
    }
  }
  // No label over another.
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      ASSERT_FALSE(boxes[i].Overlaps(boxes[j])) << i << " and " << j;
    }
  }
  const double symbol_share = static_cast<double>(shown) / static_cast<double>(steps * states);
  const double clear_share = static_cast<double>(clear) / static_cast<double>(metrics);
  if (std::getenv("VITERBI_LAYOUT_SHARES") != nullptr) {
    std::printf("%s: symbols %.2f, metrics clear %.2f\n", c.name, symbol_share, clear_share);
  }
  EXPECT_GE(symbol_share, c.symbols_shown);
  if (states > TrellisLabelLayout::kMaxSymbolStates) {
    EXPECT_EQ(shown, 0u) << "too dense to tell a symbol's branch";
  }
  EXPECT_GE(clear_share, c.metrics_clear);
}

const MatrixRows kP{"11", "10", "01"};

INSTANTIATE_TEST_SUITE_P(
    Codes, TrellisLayoutTest,
    ::testing::Values(
        LayoutCase{"k2", {{"11", "10", "11"}, std::nullopt}, 12, 3, 1, 1, 1},
        LayoutCase{"k3", {{"111", "101", "011"}, std::nullopt}, 16, 4, 1, 1, 0.7},
        LayoutCase{"k3_punctured", {{"111", "101", "011"}, kP}, 16, 2, 1, 0.75, 0.7},
        LayoutCase{"k4", {{"1011", "1101", "1111"}, std::nullopt}, 20, 5, 1, 0.5, 0.45},
        LayoutCase{"k4_zoomed", {{"1011", "1101", "1111"}, std::nullopt}, 20, 5, 2.5, 0.9, 0.95},
        LayoutCase{"k5_punctured", {{"10011", "11101", "10111"}, kP}, 20, 3, 1, 0.35, 0.2},
        LayoutCase{"k6", {{"100111", "101011", "111101"}, std::nullopt}, 40, 1, 1, 0.25, 0.15},
        LayoutCase{
            "k6_zoomed", {{"100111", "101011", "111101"}, std::nullopt}, 40, 6, 4, 0.65, 0.6},
        LayoutCase{"k6_punctured", {{"100111", "101011", "111101"}, kP}, 30, 2, 1, 0.25, 0.15},
        LayoutCase{"k7", {{"1011011", "1100101", "1111101"}, std::nullopt}, 14, 3, 1, 0, 0.12},
        LayoutCase{
            "k7_no_errors", {{"1011011", "1100101", "1111101"}, std::nullopt}, 14, 0, 1, 0, 0.12}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viterbi
