/*
 * Checks how an accepted run is turned into a plan: each case's settings go through AcceptBerRun,
 * and PlanBerRun derives the rate, the number of workers and the group size from the result. The
 * plan points into the run it was made from, so the run has to outlive it. Expected values stand
 * in the case table, except the hardware's thread count, which the test works out for itself.
 */
#include "analyses/ber_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/generator_matrices.h"

namespace viterbi {
namespace {

struct PlanCase {
  const char* name;
  CodeRows code;
  std::uint64_t frame_length;
  std::vector<Decision> decisions;
  unsigned threads;
  double rate;
  unsigned workers;   // 0: the hardware's threads
  std::size_t group;  // 0: the code's, which depends on the CPU
};

// Without this gtest would print a failing case as raw bytes.
std::ostream& operator<<(std::ostream& os, const PlanCase& c) {
  return os << c.name;
}

class PlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTest, WorkersAndFramesAtOnce) {
  const PlanCase& c = GetParam();
  BerSettings settings;
  settings.frame_length = c.frame_length;
  settings.max_bits = c.frame_length;
  settings.decisions = c.decisions;
  settings.threads = c.threads;
  const Checked<BerRun> run = AcceptBerRun(testing::CodeOf(c.code), settings);
  ASSERT_TRUE(run.ok()) << run.refusal();
  const BerPlan plan = PlanBerRun(*run);
  // The plan holds addresses, not copies; run is a named local that lives to the end of the test,
  // so both stay valid.
  EXPECT_EQ(plan.code, &run->code());
  EXPECT_EQ(plan.settings, &run->settings());
  EXPECT_EQ(plan.decisions, run->decisions());
  EXPECT_EQ(plan.coded, std::any_of(c.decisions.begin(), c.decisions.end(), Coded));
  EXPECT_DOUBLE_EQ(plan.rate, c.rate);
  EXPECT_EQ(plan.steps, run->frame_steps());
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. The cap
  // means a machine with 96 threads is expected to give 64 workers.
  const unsigned hardware = std::min(std::max(1u, std::thread::hardware_concurrency()), 64u);
  EXPECT_EQ(plan.workers, c.workers == 0 ? hardware : c.workers);
  if (c.group != 0) {
    EXPECT_EQ(plan.group, c.group);
  }
  EXPECT_GE(plan.group, 1u);
}

const MatrixRows kK16{"1000000000000001", "1100000000000001", "1110000000000001"};

// In PuncturedRate the two columns of the pattern send 2 + 1 + 1 = 4 bits for 2 input bits, so the
// rate is 2/4. FramesAtTheBoundOneWorker asks for 8 threads and must be cut to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanTest,
    ::testing::Values(
        // Without the code nothing is decoded: one frame at a time, any workers.
        PlanCase{"UncodedThreeThreads",
                 {testing::kDefaultG},
                 1000,
                 {Decision::kUncoded},
                 3,
                 1.0 / 3,
                 3,
                 1},
        PlanCase{"UncodedHardwareThreads",
                 {testing::kDefaultG},
                 1000,
                 {Decision::kUncoded},
                 0,
                 1.0 / 3,
                 0,
                 1},
        PlanCase{"PuncturedRate",
                 {testing::kDefaultG, MatrixRows{"11", "10", "01"}},
                 1000,
                 {Decision::kHard, Decision::kSoft},
                 2,
                 1.0 / 2,
                 2,
                 0},
        // Frames at the decoder bound: the tables of one frame fill the bound,
        // so one worker takes one frame at a time.
        PlanCase{"FramesAtTheBoundOneWorker",
                 {kK16},
                 65441,
                 {Decision::kHard, Decision::kSoft3, Decision::kSoft},
                 8,
                 1.0 / 3,
                 1,
                 1}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viterbi
