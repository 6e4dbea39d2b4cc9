// Long runs on a terminal: the progress bar on standard error and Ctrl-C.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"

namespace viterbi::cli {
namespace {

using namespace std::chrono_literals;
using testing::CliResult;
using testing::RunViterbiCli;
using testing::TerminalRun;

int CountLines(const std::string& text) {
  int lines = 0;
  for (const char c : text) {
    lines += c == '\n';
  }
  return lines;
}

TEST(TerminalTest, TrialDrawsProgressBarAndErasesIt) {
  const std::vector<std::string> args = {"trial", "--to", "3", "--trials", "150000"};
  TerminalRun run(args);
  const CliResult result = run.Finish(120s);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.err.find("trial ["), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("% "), std::string::npos) << result.err;
  // The last thing on the terminal erases the bar.
  const std::string erase = "\r\x1b[K";
  ASSERT_GE(result.err.size(), erase.size());
  EXPECT_EQ(result.err.substr(result.err.size() - erase.size()), erase);
  // The lines are those of a run without a terminal.
  EXPECT_EQ(result.out, RunViterbiCli(args).out);
}

TEST(TerminalTest, SearchDrawsProgressBarAndErasesIt) {
  const std::vector<std::string> args = {"search", "--period", "8", "--threshold", "14"};
  TerminalRun run(args);
  const CliResult result = run.Finish(300s);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.err.find("search ["), std::string::npos) << result.err;
  const std::string erase = "\r\x1b[K";
  ASSERT_GE(result.err.size(), erase.size());
  EXPECT_EQ(result.err.substr(result.err.size() - erase.size()), erase);
  EXPECT_EQ(result.out, "");
}

struct InterruptCase {
  const char* name;
  std::vector<std::string> args;
  int lines_per_result;  // without --json
};

class InterruptTest : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptTest, CtrlCStopsCleanly) {
  TerminalRun run(GetParam().args);
  // The bar shows once the run is under way.
  ASSERT_TRUE(run.WaitForTerminal("[", 60s));
  run.Interrupt();
  const CliResult result = run.Finish(30s);
  EXPECT_FALSE(result.signaled);
  EXPECT_EQ(result.status, 130);
  EXPECT_NE(result.err.find("viterbi-cli: interrupted"), std::string::npos) << result.err;
  if (GetParam().args[1] == "--json") {
    // The document is closed properly.
    const nlohmann::json document = nlohmann::json::parse(result.out);
    EXPECT_TRUE(document.begin().value().is_array()) << result.out;
  } else {
    // Only whole results.
    EXPECT_EQ(CountLines(result.out) % GetParam().lines_per_result, 0) << result.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    LongRuns, InterruptTest,
    ::testing::Values(InterruptCase{"trial", {"trial", "--trials", "100000000"}, 1},
                      InterruptCase{"trial_json", {"trial", "--json", "--trials", "100000000"}, 1},
                      InterruptCase{"search", {"search", "--period", "10", "--threshold", "13"}, 4},
                      InterruptCase{"search_json", {"search", "--json", "--period", "10"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viterbi::cli
