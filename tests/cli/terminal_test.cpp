// Long runs on a terminal: the progress bar on standard error and Ctrl-C.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "tests/cli/cli_cases.h"
#include "tests/cli/cli_runner.h"

namespace viterbi::cli {
namespace {

using namespace std::chrono_literals;
using testing::CaseName;
using testing::CliResult;
using testing::CountLines;
using testing::operator<<;
using testing::TerminalRun;

struct InterruptCase {
  const char* name;
  std::vector<std::string> args;
  std::string bar;       // how the bar starts
  std::size_t lines_per_result;  // without --json
};

class InterruptTest : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptTest, BarShowsAndCtrlCStopsCleanly) {
  TerminalRun run(GetParam().args);
  // The bar shows once the run is under way.
  ASSERT_TRUE(run.WaitForTerminal(GetParam().bar + " [", 60s));
  ASSERT_TRUE(run.WaitForTerminal("% ", 10s));
  run.Interrupt();
  const CliResult result = run.Finish(30s);
  EXPECT_FALSE(result.signaled);
  EXPECT_EQ(result.status, 130);
  // The bar is erased before the message.
  const std::string erase_and_message = "\r\x1b[Kviterbi-cli: interrupted";
  EXPECT_NE(result.err.find(erase_and_message), std::string::npos) << result.err;
  if (GetParam().args[1] == "--json") {
    // The document is closed properly.
    const nlohmann::json document = nlohmann::json::parse(result.out);
    EXPECT_TRUE(document.begin().value().is_array()) << result.out;
  } else {
    // Only whole results.
    EXPECT_EQ(CountLines(result.out) % GetParam().lines_per_result, 0u) << result.out;
  }
}

// Runs far longer than any test may take; only Ctrl-C ends them.
INSTANTIATE_TEST_SUITE_P(
    LongRuns, InterruptTest,
    ::testing::Values(
        InterruptCase{"trial", {"trial", "--trials", "2000000000"}, "trial", 1},
        InterruptCase{"trial_json", {"trial", "--json", "--trials", "2000000000"}, "trial", 1},
        InterruptCase{"search", {"search", "--period", "10", "--threshold", "13"}, "search", 4},
        InterruptCase{"search_json",
                      {"search", "--json", "--period", "10", "--threshold", "13"},
                      "search",
                      1}),
    CaseName);

TEST(TerminalTest, ShortRunDrawsNoBar) {
  TerminalRun run({"trial", "--to", "1"});
  const CliResult result = run.Finish(60s);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(CountLines(result.out), 2u);
  EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace viterbi::cli
