/*
 * Checks that recording a trace leaves the decoding unchanged and that the trace is a consistent
 * trellis. The fixture decodes each case twice, with a plain workspace and with one given the
 * trace by RecordTrace. The parameterised tests then recompute the trellis from the trace itself:
 * the path from its survivors, the metrics by add-compare-select. RecordTrace has to come before
 * the decoding, and the trace object must outlive it, since the workspace is given its address.
 * The final tests fix the cost of erasures and the behaviour after a refusal.
 */
#include "engine/decoding_trace.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

#include "engine/string_functions.h"
#include "engine/puncturing.h"
#include "support/generator_matrices.h"
#include "support/message_recorder.h"

namespace viterbi {
namespace {

using testing::kDefaultG;
using testing::kSmallG;
using testing::Matrix;

struct Puncturing {
  BitString row1, row2, row3;
};

struct TraceCase {
  std::string name;
  Matrix g;
  BitString received;
  bool punctured = false;
  Puncturing p{};
};

// What the window would decode: a code sequence with a few flipped bits.
BitString WithErrors(BitString code, std::size_t every) {
  for (std::size_t i = 3; i < code.size(); i += every) {
    code[i] = code[i] == '0' ? '1' : '0';
  }
  return code;
}

std::vector<TraceCase> TraceCases() {
  std::mt19937 rng(0);
  const Matrix k9 = testing::RandomMatrix(9, rng);
  const BitString info = testing::RandomBits(60, rng);
  const Puncturing half{"11", "10", "01"};
  // The edge cases matter as much as the noisy codes: 6 characters are 2 steps, fewer than the 5
  // tail bits at K = 6; an empty sequence has no step at all; 11 and 10 characters leave a
  // remainder after 3 steps.
  return {
      {"default_received", kDefaultG,
       "111110011010111011001010111010010011000000111001111011011000000011111010111000011111010000"
       "001000100000000100001111000010"},
      {"small_code", kSmallG, WithErrors(EncodeSequence("1011001", "111", "101", "011"), 7)},
      {"k9_random", k9, WithErrors(EncodeSequence(info, k9.row1, k9.row2, k9.row3), 11)},
      {"odd_characters", kSmallG, "1a0110x1101"},
      {"shorter_than_tail", kDefaultG, "111010"},
      {"empty", kDefaultG, ""},
      {"punctured", kDefaultG,
       WithErrors(PuncturedEncode("1011000111010", kDefaultG.row1, kDefaultG.row2, kDefaultG.row3,
                                  half.row1, half.row2, half.row3),
                  9),
       true, half},
      {"punctured_with_received_erasure", kSmallG, "1102101100", true, {"1", "1", "1"}},
  };
}

class DecoderTraceTest : public ::testing::TestWithParam<TraceCase> {
 protected:
  // Decodes with and without a trace; the trace must not change the result.
  void Decode(const TraceCase& c, DecoderTrace& trace) {
    // Separate workspaces keep the traced run from sharing buffers with the reference run.
    ViterbiWorkspace plain;
    ViterbiWorkspace traced;
    traced.RecordTrace(&trace);
    if (c.punctured) {
      expected_ = PuncturedViterbiDecode(c.received, c.g.row1, c.g.row2, c.g.row3,
                                         expected_distance_, c.p.row1, c.p.row2, c.p.row3, plain);
      decoded_ = PuncturedViterbiDecode(c.received, c.g.row1, c.g.row2, c.g.row3, distance_,
                                        c.p.row1, c.p.row2, c.p.row3, traced);
    } else {
      expected_ =
          ViterbiDecode(c.received, c.g.row1, c.g.row2, c.g.row3, expected_distance_, plain);
      decoded_ = ViterbiDecode(c.received, c.g.row1, c.g.row2, c.g.row3, distance_, traced);
    }
  }

  BitString expected_, decoded_;
  PathMetric expected_distance_ = 0, distance_ = 0;
};

TEST_P(DecoderTraceTest, TracedPathIsTheDecodedOne) {
  const TraceCase& c = GetParam();
  DecoderTrace trace;
  Decode(c, trace);
  ASSERT_TRUE(trace.filled);
  EXPECT_EQ(decoded_, expected_);
  EXPECT_EQ(distance_, expected_distance_);
  EXPECT_EQ(trace.decoded, expected_);
  EXPECT_EQ(trace.distance, expected_distance_);

  const std::size_t steps = trace.Steps();
  EXPECT_EQ(trace.m, c.g.row1.size() - 1);
  // There is one node more than there are steps, since node 0 lies before the first symbol.
  ASSERT_EQ(trace.path.size(), steps + 1);
  ASSERT_EQ(trace.path_metrics.size(), steps + 1);
  // The zero tail drives the encoder back to state 0, so the path has to end there.
  EXPECT_EQ(trace.path.back(), 0u);
  EXPECT_EQ(trace.path_metrics.back(), expected_distance_);
  // The survivor stored for the node reached must lead back to the node left, and the input bit
  // held in the state must be the decoded bit. After the decoded bits come the tail steps, whose
  // input is 0.
  for (std::size_t l = 1; l <= steps; ++l) {
    EXPECT_EQ(trace.SurvivorPredecessor(l, trace.path[l]), trace.path[l - 1]) << "step " << l;
    if (l <= expected_.size()) {
      EXPECT_EQ(trace.InputBit(trace.path[l]), static_cast<unsigned>(expected_[l - 1] - '0'));
    } else {
      EXPECT_EQ(trace.InputBit(trace.path[l]), 0u) << "tail step " << l;
    }
  }
}

// Every node's metric is the better of its two candidates, the even one on a
// tie, and the decision names the survivor; the traced path runs through the
// metrics the table holds.
TEST_P(DecoderTraceTest, MetricsAndDecisionsFollowAddCompareSelect) {
  DecoderTrace trace;
  Decode(GetParam(), trace);
  ASSERT_TRUE(trace.HasAllMetrics());
  const std::size_t states = trace.States();
  ASSERT_EQ(trace.metrics.size(), (trace.Steps() + 1) * states);
  for (std::size_t s = 0; s < states; ++s) {
    // Decoding starts in state 0; the other states carry start_metric as a handicap.
    EXPECT_EQ(trace.Metric(0, s), s == 0 ? 0 : trace.start_metric);
  }
  for (std::size_t l = 1; l <= trace.Steps(); ++l) {
    for (std::size_t s = 0; s < states; ++s) {
      const std::uint32_t even = trace.Predecessor(s, 0);
      const std::uint32_t odd = trace.Predecessor(s, 1);
      // Both candidates come from the row before, and the assertions stop at the first mismatch,
      // so a failure names the step where it arose.
      const PathMetric a = trace.Metric(l - 1, even) + trace.BranchMetric(l, s, even);
      const PathMetric b = trace.Metric(l - 1, odd) + trace.BranchMetric(l, s, odd);
      ASSERT_EQ(trace.Metric(l, s), std::min(a, b)) << "step " << l << " state " << s;
      ASSERT_EQ(trace.Decision(l, s), b < a ? 1u : 0u) << "step " << l << " state " << s;
    }
  }
  for (std::size_t l = 0; l <= trace.Steps(); ++l) {
    EXPECT_EQ(trace.Metric(l, trace.path[l]), trace.path_metrics[l]) << "step " << l;
  }
  EXPECT_EQ(trace.Metric(trace.Steps(), 0), trace.distance);
}

// Beyond the bound on kept metrics the path still carries its own.
TEST_P(DecoderTraceTest, LargeTraceKeepsOnlyThePathMetrics) {
  DecoderTrace full;
  Decode(GetParam(), full);
  DecoderTrace small;
  // For small_code, 4 states and 9 steps need 40 nodes and get room for 36. The bound has to be
  // set before decoding.
  small.max_metric_nodes = full.States() * full.Steps();  // one row short
  Decode(GetParam(), small);
  EXPECT_FALSE(small.HasAllMetrics());
  EXPECT_EQ(small.path, full.path);
  EXPECT_EQ(small.path_metrics, full.path_metrics);
  EXPECT_EQ(small.decisions, full.decisions);
  EXPECT_EQ(small.decoded, full.decoded);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecoderTraceTest, ::testing::ValuesIn(TraceCases()),
                         [](const auto& info) { return info.param.name; });

TEST(DecoderTrace, PuncturedMetricsCountHalfUnits) {
  // Depunctured with erasures; the trace reads what the decoder reads.
  DecoderTrace trace;
  ViterbiWorkspace workspace;
  workspace.RecordTrace(&trace);
  PathMetric distance = 0;
  PuncturedViterbiDecode("1101", "111", "101", "011", distance, "1", "0", "1", workspace);
  ASSERT_TRUE(trace.filled);
  EXPECT_EQ(trace.start_metric, 2u << 2);
  ASSERT_EQ(Depuncture("1101", "1", "0", "1"), "121021");
  ASSERT_EQ(trace.Steps(), 2u);
  // The symbol 1, 2, 1 is read as base 4 digits: 16 + 8 + 1 = 25. The first index of branch is the
  // expected triple: 111 matches both received bits, while 000 misses both at two half units each,
  // 2 * 2 + 1 = 5.
  EXPECT_EQ(trace.symbols[0], 16 * 1 + 4 * 2 + 1);
  EXPECT_EQ(trace.branch[0b111][trace.symbols[0]], 1);  // the erasure costs one half
  EXPECT_EQ(trace.branch[0b000][trace.symbols[0]], 5);  // two differing bits and the erasure
}

TEST(DecoderTrace, RefusedCallLeavesTraceUntouchedAndRecordingStops) {
  testing::MessageRecorder messages;
  DecoderTrace trace;
  ViterbiWorkspace workspace;
  workspace.RecordTrace(&trace);
  PathMetric distance = 7;
  EXPECT_EQ(ViterbiDecode("111000", "11", "1", "11", distance, workspace), "");
  EXPECT_EQ(messages.messages().size(), 1u);
  EXPECT_FALSE(trace.filled);
  EXPECT_EQ(distance, 7u);

  workspace.Release();  // keeps the trace to record
  ViterbiDecode("111000", "11", "10", "01", distance, workspace);
  EXPECT_TRUE(trace.filled);
  EXPECT_EQ(trace.Steps(), 2u);

  DecoderTrace untouched;
  workspace.RecordTrace(&untouched);
  // Passing nullptr switches recording off and drops the address set just before. The 9 characters
  // below make 3 steps, so a count still at 2 shows that the first trace was not written again.
  workspace.RecordTrace(nullptr);
  ViterbiDecode("111000111", "11", "10", "01", distance, workspace);
  EXPECT_FALSE(untouched.filled);
  EXPECT_EQ(trace.Steps(), 2u);
}

}  // namespace
}  // namespace viterbi
