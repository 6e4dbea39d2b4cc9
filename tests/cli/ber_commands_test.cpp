// viterbi-cli ber and ber-merge: the built binary with its arguments, its
// result files, the merge of several runs and Ctrl-C.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "analyses/ber_bounds.h"
#include "analyses/ber_results.h"
#include "analyses/ber_simulation.h"
#include "tests/cli/cli_cases.h"
#include "tests/cli/cli_runner.h"

namespace viterbi::cli {
namespace {

using namespace std::chrono_literals;
using testing::CaseName;
using testing::CliResult;
using testing::Lines;
using testing::operator<<;
using testing::RunViterbiCli;
using testing::TempPath;
using testing::TerminalRun;

// A quick sweep: short frames, few errors.
std::vector<std::string> Sweep(const std::string& ebn0, const std::string& seed,
                               std::vector<std::string> more = {},
                               const std::string& frame = "64") {
  // The bit limit of 200000 keeps a point with rare errors short. No --decision is given here, so
  // unless `more` names one the tool counts hard, soft3 and soft, in this order; tests that take
  // counts[0] for the hard decision rely on it.
  std::vector<std::string> args = {"ber", "--ebn0", ebn0, "--frame",    frame,   "--errors",
                                   "20",  "--seed", seed, "--max-bits", "200000"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// A refusal fails the test but doesn't stop it, since a helper that returns a value can't use
// ASSERT. The records come back either way, so callers check their number with ASSERT before they
// index them.
std::vector<BerRecord> Records(const std::string& text) {
  const BerRecordsRead read = ReadBerRecords(text);
  EXPECT_EQ(read.refusal, "") << text;
  return read.records;
}

// A file in the test's temporary folder, removed at the end of the test.
class TempFile {
 public:
  // Binary mode writes the text byte for byte, which the merge tests need when they compare whole
  // outputs or cut a line short. The stream is a temporary: it is flushed and closed at the end of
  // the statement, before a child process opens the path.
  TempFile(const std::string& name, const std::string& text) : path_(TempPath(name)) {
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  // The object owns the file behind its path. A copy would remove that file at its own end while
  // the other object still names it, so lists of files hold pointers.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The result records of one run with --json; the run must succeed.
std::string JsonRun(const std::vector<std::string>& args) {
  // The caller's arguments stay as they are, because several tests run the same list again as
  // plain text or with --csv.
  std::vector<std::string> json = args;
  json.push_back("--json");
  const CliResult result = RunViterbiCli(json);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  return result.out;
}

// The files go to the tool in the order given, which decides what a message calls the earlier
// record. With `more` empty the output is plain text.
CliResult Merge(const std::vector<const TempFile*>& files, std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"ber-merge"};
  for (const TempFile* file : files) {
    args.push_back(file->path());
  }
  args.insert(args.end(), more.begin(), more.end());
  return RunViterbiCli(args);
}

// Two records agree when code, frame length, seeds, point and the counts of each decision agree,
// the decisions in the same order. Points are compared through PointKey instead of as raw doubles.
bool SameCounts(const BerRecord& a, const BerRecord& b) {
  return a.code == b.code && a.frame_length == b.frame_length && a.seeds == b.seeds &&
         PointKey(a.ebn0_db) == PointKey(b.ebn0_db) && a.counts == b.counts;
}

// The three formats of one run give the same counts and the theory of
// ComputeTheory; one line, one record, or one row per decision per point.
TEST(BerCommandTest, FormatsAgreeOnCountsAndTheory) {
  // The decisions are asked for in an order unlike the default one, so the checks on counts[0] to
  // counts[2] also show that the output keeps the order of the option. 0:2:1 gives the points 0, 1
  // and 2 dB.
  const std::vector<std::string> args =
      Sweep("0:2:1", "3", {"--decision", "soft,uncoded,hard", "-g", "111,101,011"});
  const std::vector<BerRecord> records = Records(JsonRun(args));
  ASSERT_EQ(records.size(), 3u);
  const CodeRows code{{"111", "101", "011"}};
  // The theory is computed here, in the test's own process, for the same code and the same points.
  // It is the reference for what the binary writes, and theory.points[p] belongs to records[p].
  const TheoryCurves theory = ComputeTheory(*MakeCode(code), {0.0, 1.0, 2.0});
  ASSERT_EQ(theory.status, BoundsStatus::kBounds);

  std::vector<std::string> csv_args = args;
  csv_args.push_back("--csv");
  const CliResult csv = RunViterbiCli(csv_args);
  const CliResult plain = RunViterbiCli(args);
  ASSERT_EQ(csv.status, 0);
  ASSERT_EQ(plain.status, 0);
  const std::vector<std::string> rows = Lines(csv.out);
  const std::vector<std::string> lines = Lines(plain.out);
  // One header row, then three decisions at each of three points: ten rows. The plain text has one
  // line per point, with all its decisions on it.
  ASSERT_EQ(rows.size(), 1u + 3 * 3);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(rows[0],
            "ebn0_db,decision,frames,frame_errors,bits,bit_errors,ber,ci_low,ci_high,uncoded,"
            "soft_bound,hard_bound");

  // This is a second run of the same arguments. Its lines are compared with records read from the
  // first run, so the check below also needs the counts to repeat for a given seed.
  const std::vector<std::string> json_lines = Lines(JsonRun(args));
  for (std::size_t p = 0; p < records.size(); ++p) {
    const BerRecord& r = records[p];
    EXPECT_EQ(r.code, code);
    EXPECT_EQ(r.frame_length, 64u);
    EXPECT_EQ(r.seeds, std::vector<std::uint64_t>{3});
    // Exact comparison works here because 0, 1 and 2 have exact doubles.
    EXPECT_EQ(r.ebn0_db, static_cast<double>(p));
    ASSERT_EQ(r.counts.size(), 3u);
    EXPECT_EQ(r.counts[0].first, Decision::kSoft);
    EXPECT_EQ(r.counts[1].first, Decision::kUncoded);
    EXPECT_EQ(r.counts[2].first, Decision::kHard);
    const TheoryPoint& t = theory.points[p];
    // A round trip: the record read from the text, formatted again with the theory computed above,
    // must give the very line the tool wrote. A field lost in reading or a differing bound would
    // show up here.
    EXPECT_EQ(json_lines[p], FormatBerRecord(r, &t));

    for (std::size_t d = 0; d < 3; ++d) {
      const ErrorCount& c = r.counts[d].second;
      // Each decision must reach the sweep's target of 20 bit errors before the limit of 200000
      // bits cuts it off. A code or point with rarer errors would need a higher limit.
      EXPECT_GE(c.bit_errors, 20u);
      // Rows run through the decisions of a point before the next point, after the header. For p =
      // 2 and d = 1 the index is 1 + 3 * 2 + 1 = 8. Only the columns up to bit_errors are
      // compared; rfind with position 0 makes it a test of the row's start.
      const std::string row = rows[1 + 3 * p + d];
      EXPECT_EQ(
          row.rfind(std::to_string(p) + "," + DecisionName(r.counts[d].first) + "," +
                        std::to_string(c.frames) + "," + std::to_string(c.frame_errors) + "," +
                        std::to_string(c.bits) + "," + std::to_string(c.bit_errors) + ",",
                    0),
          0u)
          << row;
      EXPECT_NE(lines[p].find(std::string(DecisionName(r.counts[d].first)) + " "),
                std::string::npos);
      EXPECT_NE(lines[p].find("] " + std::to_string(c.bit_errors) + "/" + std::to_string(c.bits)),
                std::string::npos)
          << lines[p];
    }
    EXPECT_EQ(lines[p].rfind(std::to_string(p) + " dB  soft ", 0), 0u) << lines[p];
    EXPECT_NE(lines[p].find("  theory: uncoded "), std::string::npos) << lines[p];
  }
}

// Counts depend on the seed, not on the threads.
TEST(BerCommandTest, ThreadsChangeNothingAndSeedsDo) {
  // The whole outputs are compared as text, so one thread and three must agree on the counts and
  // also on the order of the records.
  const std::string one = JsonRun(Sweep("1:2:1", "5", {"--threads", "1"}));
  EXPECT_EQ(JsonRun(Sweep("1:2:1", "5", {"--threads", "3"})), one);
  EXPECT_NE(JsonRun(Sweep("1:2:1", "6", {"--threads", "1"})), one);
}

// All three rows of G are 11, so they share the factor 1 + D: an endless run of ones as
// information gives a code sequence with only a few ones. Such a code has no bounds, and each
// format says so in its own way, while the simulation itself still succeeds.
TEST(BerCommandTest, CatastrophicCodeHasNoBounds) {
  const std::vector<std::string> args =
      Sweep("1:1:1", "1", {"-g", "11,11,11", "--decision", "uncoded"});
  const CliResult plain = RunViterbiCli(args);
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out.find(", no bounds (catastrophic code)\n"), std::string::npos) << plain.out;
  std::vector<std::string> csv = args;
  csv.push_back("--csv");
  const std::vector<std::string> rows = Lines(RunViterbiCli(csv).out);
  ASSERT_EQ(rows.size(), 2u);
  // The last two columns are soft_bound and hard_bound. Both are empty, so the row ends with the
  // comma after the uncoded value and the one between the two bounds.
  EXPECT_EQ(rows[1].substr(rows[1].size() - 2), ",,") << rows[1];
  const std::string json = JsonRun(args);
  EXPECT_NE(json.find(R"("soft_bound":null,"hard_bound":null})"), std::string::npos) << json;
}

// Refusals: status 1, one line on standard error, nothing on standard output.
struct RefusalCase {
  const char* name;
  std::vector<std::string> args;
  // The message without the leading "viterbi-cli: " and the line end; the test adds both and
  // compares the whole of standard error, so a second line would fail it.
  std::string err;
};

class BerRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BerRefusalTest, SaysWhyAndWritesNothing) {
  const CliResult result = RunViterbiCli(GetParam().args);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "viterbi-cli: " + GetParam().err + "\n");
}

// The first group is refused while the tool reads its options: the message is English and names
// the option, the part or the position, counted from 1. "0:1:" has three parts, the last one
// empty, so STEP is blamed and not the number of parts. The second group is refused by the
// simulation's checks, mostly compared through the constants in messages. 40 dB is within range
// and 41 is not: the sweep from -20 to 40 in steps of 0.01 is refused for its 6001 points instead.
// 2^64 - 1 bits still parse and are refused as a value.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BerRefusalTest,
    ::testing::Values(
        // the tool's own syntax
        RefusalCase{"ebn0_two_numbers",
                    {"ber", "--ebn0", "1:2"},
                    "--ebn0: expected FROM:TO:STEP in dB, three numbers separated by colons, got "
                    "'1:2'"},
        RefusalCase{"ebn0_four_numbers",
                    {"ber", "--ebn0", "1:2:3:4"},
                    "--ebn0: expected FROM:TO:STEP in dB, three numbers separated by colons, got "
                    "'1:2:3:4'"},
        RefusalCase{"ebn0_from_not_a_number",
                    {"ber", "--ebn0", "a:2:1"},
                    "--ebn0: FROM 'a' is not a number"},
        RefusalCase{"ebn0_decimal_comma",
                    {"ber", "--ebn0", "0:2,5:0.5"},
                    "--ebn0: TO '2,5' is not a number"},
        RefusalCase{
            "ebn0_step_missing", {"ber", "--ebn0", "0:1:"}, "--ebn0: STEP '' is not a number"},
        RefusalCase{"decision_unknown",
                    {"ber", "--ebn0", "0:1:1", "--decision", "hard,medium"},
                    "--decision: unknown decision 'medium'; use uncoded, hard, soft3 or soft"},
        RefusalCase{"decision_empty_item",
                    {"ber", "--ebn0", "0:1:1", "--decision", "hard,"},
                    "--decision: unknown decision ''; use uncoded, hard, soft3 or soft"},
        RefusalCase{"generator_character",
                    {"ber", "--ebn0", "0:1:1", "-g", "12,11,11"},
                    "-g row 1: '2' at position 2; only 0 and 1 are allowed"},
        // the simulation's checks, in German, once
        RefusalCase{"generator_shape",
                    {"ber", "--ebn0", "0:1:1", "-g", "1,1,1"},
                    "Bitte Matrix G mit 2 bis 16 Spalten eingeben."},
        RefusalCase{"puncturing_sends_nothing",
                    {"ber", "--ebn0", "0:1:1", "-p", "00,00,00"},
                    "Bitte Matrix P überprüfen: sie muss mindestens eine 1 enthalten."},
        RefusalCase{"ebn0_not_finite", {"ber", "--ebn0", "nan:1:1"}, messages::kBerEbN0Range},
        RefusalCase{"ebn0_beyond_range", {"ber", "--ebn0", "0:41:1"}, messages::kBerEbN0Range},
        RefusalCase{"from_above_to", {"ber", "--ebn0", "3:2:1"}, messages::kBerFromAboveTo},
        RefusalCase{"step_zero", {"ber", "--ebn0", "0:1:0"}, messages::kBerStep},
        RefusalCase{
            "too_many_points", {"ber", "--ebn0", "-20:40:0.01"}, messages::kBerTooManyPoints},
        RefusalCase{
            "frame_zero", {"ber", "--ebn0", "0:1:1", "--frame", "0"}, messages::kBerFrameLength},
        RefusalCase{
            "errors_zero", {"ber", "--ebn0", "0:1:1", "--errors", "0"}, messages::kBerErrorTarget},
        RefusalCase{"max_bits_below_frame",
                    {"ber", "--ebn0", "0:1:1", "--frame", "100", "--max-bits", "99"},
                    messages::kBerMaxBits},
        RefusalCase{"max_bits_absurd",
                    {"ber", "--ebn0", "0:1:1", "--max-bits", "18446744073709551615"},
                    messages::kBerMaxBits},
        RefusalCase{
            "no_decision", {"ber", "--ebn0", "0:1:1", "--decision", ""}, messages::kBerNoDecision},
        RefusalCase{
            "threads", {"ber", "--ebn0", "0:1:1", "--threads", "65"}, messages::kBerThreads}),
    CaseName);

// The first argument must be the command, since the test builds the expected help hint from
// args[0]. The struct of the same name in cli_commands_test.cpp has another member; the unnamed
// namespaces keep the two apart.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;
};

class BerUsageTest : public ::testing::TestWithParam<UsageCase> {};

// Status 2 stands for a command line that doesn't parse, as opposed to status 1 for values that
// parse and are then refused.
TEST_P(BerUsageTest, ExitsWithTwoAndPointsToTheHelp) {
  const CliResult result = RunViterbiCli(GetParam().args);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("(see 'viterbi-cli " + GetParam().args[0] + " --help')"),
            std::string::npos)
      << result.err;
}

// 18446744073709551616 is 2^64, one more than an unsigned 64-bit seed can hold. In
// merge_json_and_csv the file "a" is never made: the clash of the two formats must be reported as
// a usage error all the same.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, BerUsageTest,
    ::testing::Values(UsageCase{"no_points", {"ber"}},
                      UsageCase{"json_and_csv", {"ber", "--ebn0", "0:1:1", "--json", "--csv"}},
                      UsageCase{"negative_frame", {"ber", "--ebn0", "0:1:1", "--frame", "-1"}},
                      UsageCase{"seed_beyond_64_bits",
                                {"ber", "--ebn0", "0:1:1", "--seed", "18446744073709551616"}},
                      UsageCase{"no_file", {"ber-merge"}},
                      UsageCase{"merge_json_and_csv", {"ber-merge", "a", "--json", "--csv"}}),
    CaseName);

// Two half-runs equal one run with the same seeds.

TEST(BerMergeCommandTest, PointsSplitOverTwoRunsGiveTheWholeRun) {
  // The point at 2 dB is the third of the whole run and the only one of the second half-run. Equal
  // bytes therefore need a point's noise to depend on seed and point, not on its place in the
  // sweep.
  const std::string whole = JsonRun(Sweep("0:2:1", "7"));
  const TempFile low("low.jsonl", JsonRun(Sweep("0:1:1", "7")));
  const TempFile high("high.jsonl", JsonRun(Sweep("2:2:1", "7")));
  // The file order does not matter; the merge sorts by Eb/N0.
  const CliResult merged = Merge({&high, &low}, {"--json"});
  ASSERT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.err, "");
  // Byte for byte: the same counts, seeds, order and theory.
  EXPECT_EQ(merged.out, whole);
}

// Each run has the points 0, 0.5 and 1 dB, so the merge has three records too, not six: runs that
// differ only in their seed are added point by point.
TEST(BerMergeCommandTest, SeedsSplitOverRunsAddUp) {
  const std::string first = JsonRun(Sweep("0:1:0.5", "1"));
  const std::string second = JsonRun(Sweep("0:1:0.5", "2"));
  const TempFile a("seed1.jsonl", first);
  const TempFile b("seed2.jsonl", second);
  const CliResult merged = Merge({&a, &b}, {"--json"});
  ASSERT_EQ(merged.status, 0) << merged.err;
  const std::vector<BerRecord> one = Records(first);
  const std::vector<BerRecord> two = Records(second);
  const std::vector<BerRecord> sum = Records(merged.out);
  ASSERT_EQ(sum.size(), 3u);
  for (std::size_t p = 0; p < sum.size(); ++p) {
    // The expected record is the first run's with both seeds listed and the second run's counts
    // added. Points and decisions are paired by position, which works because both sweeps have the
    // same points and decisions.
    BerRecord expected = one[p];
    expected.seeds = {1, 2};
    for (std::size_t d = 0; d < expected.counts.size(); ++d) {
      expected.counts[d].second += two[p].counts[d].second;
    }
    EXPECT_TRUE(SameCounts(sum[p], expected)) << Lines(merged.out)[p];
  }

  // A merged file merges again, here with a third seed, and gives what one
  // merge of all three gives.
  const TempFile ab("seed12.jsonl", merged.out);
  const TempFile c("seed3.jsonl", JsonRun(Sweep("0:1:0.5", "3")));
  // The third seed's file comes first here and last in the merge of all three. The outputs must
  // still be equal, with the seeds in rising order.
  const CliResult again = Merge({&c, &ab}, {"--json"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, Merge({&a, &b, &c}, {"--json"}).out);
  const std::vector<BerRecord> three = Records(again.out);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[0].seeds, (std::vector<std::uint64_t>{1, 2, 3}));

  // Plain and CSV show the merged counts as ber shows its own.
  const CliResult plain = Merge({&a, &b});
  ASSERT_EQ(plain.status, 0);
  const std::vector<std::string> lines = Lines(plain.out);
  ASSERT_EQ(lines.size(), 3u);
  // sum[1] is the point at 0.5 dB and counts[0] its hard decision, the first of the default ones.
  // In the CSV below, its row is 1 + 3 * 1 + 0 = 4.
  const ErrorCount& hard = sum[1].counts[0].second;
  EXPECT_EQ(lines[1].rfind("0.5 dB  hard ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find(std::to_string(hard.bit_errors) + "/" + std::to_string(hard.bits)),
            std::string::npos);
  const std::vector<std::string> rows = Lines(Merge({&a, &b}, {"--csv"}).out);
  ASSERT_EQ(rows.size(), 1u + 3 * 3);
  EXPECT_EQ(rows[4].rfind("0.5,hard," + std::to_string(hard.frames) + ",", 0), 0u) << rows[4];
}

// Refused merges: status 1, one message naming the file, no output at all.
struct MergeRefusalCase {
  const char* name;
  // The contents of the files f1, f2, ...; made when the case runs, since the
  // result files they come from are made by runs of viterbi-cli.
  std::function<std::vector<std::string>()> texts;
  std::size_t file;    // the file the message names (0-based)
  // The reason may name a file as {f1}, {f2} and so on, because the temporary paths aren't known
  // when the table of cases is built; the test puts the paths in.
  std::string reason;  // after "FILE: "
};

// Result files of the quick sweep at 0 and 1 dB, made once.
const std::map<std::string, std::string>& Parts() {
  // The runs happen at the first call, so inside a test and not while the cases are being
  // registered. Each entry has two lines, one for 0 and one for 1 dB. Most variants carry seed 2,
  // so that merged with seed1 they differ in one property only and aren't refused for a repeated
  // seed.
  static const std::map<std::string, std::string> parts = {
      {"seed1", JsonRun(Sweep("0:1:1", "1"))},
      {"seed2", JsonRun(Sweep("0:1:1", "2"))},
      {"seed1_soft", JsonRun(Sweep("0:1:1", "1", {"--decision", "soft"}))},
      {"seed2_frame32", JsonRun(Sweep("0:1:1", "2", {}, "32"))},
      {"seed2_other_g", JsonRun(Sweep("0:1:1", "2", {"-g", "111,101,011"}))},
      {"seed2_punctured", JsonRun(Sweep("0:1:1", "2", {"-p", "11,10,01"}))},
  };
  return parts;
}

// Returns a copy, so a case may cut or change its text without touching the shared one. A name
// that isn't in the map throws.
std::string Part(const std::string& name) {
  return Parts().at(name);
}

class BerMergeRefusalTest : public ::testing::TestWithParam<MergeRefusalCase> {};

TEST_P(BerMergeRefusalTest, NamesTheFileAndWritesNothing) {
  // TempFile can be neither copied nor moved, so the vector owns the files through pointers. The
  // addresses in `list` stay valid while the vector grows.
  std::vector<std::unique_ptr<TempFile>> files;
  std::vector<const TempFile*> list;
  const std::vector<std::string> texts = GetParam().texts();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    files.push_back(std::make_unique<TempFile>("f" + std::to_string(i + 1), texts[i]));
    list.push_back(files.back().get());
  }
  // Plain text, JSON and CSV must all refuse with the same message, and none may write a header or
  // a first record before the refusal.
  for (const std::vector<std::string>& format :
       {std::vector<std::string>{}, {"--json"}, {"--csv"}}) {
    const CliResult result = Merge(list, format);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    std::string expected = GetParam().reason;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string name = "{f" + std::to_string(i + 1) + "}";
      // Each pass replaces one placeholder and searches again, so a reason may name the same file
      // more than once. The braces keep {f1} apart from a name such as {f10}.
      for (std::size_t at; (at = expected.find(name)) != std::string::npos;) {
        expected.replace(at, name.size(), list[i]->path());
      }
    }
    EXPECT_EQ(result.err, "viterbi-cli: " + list[GetParam().file]->path() + ": " + expected + "\n");
  }
}

std::string FirstLine(const std::string& text) {
  // The line end is included, so the result can be appended as a whole line. Without a line end,
  // npos + 1 wraps to 0 and the result is empty.
  return text.substr(0, text.find('\n') + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BerMergeRefusalTest,
    ::testing::Values(
        MergeRefusalCase{
            "malformed_line",
            [] {
              return std::vector<std::string>{Part("seed1"), Part("seed2") + "{\"generator\":\n"};
            },
            1, "line 3: not JSON"},
        MergeRefusalCase{"truncated_last_line",
                         [] {
                           // Cutting 20 bytes takes the line end and the tail of the second
                           // record. A broken last line without its line end is reported as
                           // truncated, unlike the malformed line above.
                           return std::vector<std::string>{
                               Part("seed1"), Part("seed2").substr(0, Part("seed2").size() - 20)};
                         },
                         1,
                         "line 2: truncated: the last line ends before its record does (not JSON)"},
        MergeRefusalCase{"counts_changed_by_hand",
                         [] {
                           // The search text "bits": with its quotes is 7 characters long, so the
                           // position plus 7 is the first digit of the count. With 100 frames of
                           // 64 bits, say, 6400 would become 9400, no longer the product.
                           return std::vector<std::string>{
                               Part("seed1").replace(Part("seed1").find("\"bits\":") + 7, 1, "9")};
                         },
                         0, "line 1: \"bits\" is not \"frames\" times \"frame_length\""},
        MergeRefusalCase{"no_record",
                         [] {
                           return std::vector<std::string>{Part("seed1"), ""};
                         },
                         1, "no result record"},
        MergeRefusalCase{"other_generator",
                         [] {
                           // Both files are valid on their own; the second is refused at its first
                           // line because its code differs from that of the first record read.
                           return std::vector<std::string>{Part("seed1"), Part("seed2_other_g")};
                         },
                         1,
                         "line 1: a different code (G 111,101,011, P none) than {f1} line 1 "
                         "(G 100111,101011,111101, P none)"},
        MergeRefusalCase{"punctured",
                         [] {
                           return std::vector<std::string>{Part("seed1"), Part("seed2_punctured")};
                         },
                         1,
                         "line 1: a different code (G 100111,101011,111101, P 11,10,01) than {f1} "
                         "line 1 (G 100111,101011,111101, P none)"},
        MergeRefusalCase{"other_frame_length",
                         [] {
                           return std::vector<std::string>{Part("seed1"), Part("seed2_frame32")};
                         },
                         1, "line 1: a different frame length (32) than {f1} line 1 (64)"},
        MergeRefusalCase{"other_decisions",
                         [] {
                           // The soft-only file comes second and has the other seed, so the
                           // decisions are all that differ. The message lists those of both sides.
                           return std::vector<std::string>{Part("seed2"), Part("seed1_soft")};
                         },
                         1, "line 1: other decisions (soft) than {f1} line 1 (hard,soft3,soft)"},
        MergeRefusalCase{
            "seed_twice_in_one_file",
            [] { return std::vector<std::string>{Part("seed1") + FirstLine(Part("seed1"))}; }, 0,
            "line 3: seed 1 at 0 dB is counted already ({f1} line 1)"},
        MergeRefusalCase{
            "seed_twice_across_files",
            [] {
              // The first and the last file are the same run. Adding its counts twice would make
              // them look like more evidence than there is, so a seed may count once per point.
              return std::vector<std::string>{Part("seed1"), Part("seed2"), Part("seed1")};
            },
            2, "line 1: seed 1 at 0 dB is counted already ({f1} line 1)"}),
    CaseName);

// The readable file comes first. Nothing of it may be written before the second one is found
// missing.
TEST(BerMergeCommandTest, UnreadableFileIsNamedAndNothingIsWritten) {
  const TempFile good("good.jsonl", JsonRun(Sweep("0:0:1", "1")));
  const std::string missing = TempPath("missing.jsonl");
  const CliResult result = RunViterbiCli({"ber-merge", good.path(), missing});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "viterbi-cli: " + missing + ": cannot read (No such file or directory)\n");
}

// The help's example of ber-merge: the ber runs it shows write their files,
// then the merge prints what the help says.
TEST(BerMergeCommandTest, HelpExampleHolds) {
  // The test plays the part of the shell for the lines that start with the prompt. It runs them in
  // the order shown, since the merge reads files that the ber runs above it wrote.
  const CliResult help = RunViterbiCli({"ber-merge", "--help"});
  ASSERT_EQ(help.status, 0);
  const std::vector<std::string> lines = Lines(help.out);
  std::map<std::string, std::unique_ptr<TempFile>> files;
  int merges = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string prompt = "  $ viterbi-cli ";
    if (lines[i].rfind(prompt, 0) != 0) {
      continue;
    }
    std::istringstream words(lines[i].substr(prompt.size()));
    std::vector<std::string> args;
    std::optional<std::string> output;
    for (std::string word; words >> word;) {
      if (word == ">") {
        // The word after > is the output's name, not an argument. Later on, a word equal to such a
        // name is replaced by the path of the temporary file that holds the output.
        words >> word;
        output = word;
      } else if (files.count(word)) {
        args.push_back(files.at(word)->path());
      } else {
        args.push_back(word);
      }
    }
    const CliResult run = RunViterbiCli(args);
    ASSERT_EQ(run.status, 0) << lines[i] << "\n" << run.err;
    if (output) {
      files[*output] = std::make_unique<TempFile>(*output, run.out);
      continue;
    }
    std::string expected;
    // The expected output is the block of lines indented by two spaces right after the command. It
    // ends at the first line without that indent, so the help needs an empty line after the
    // merge's output.
    for (std::size_t j = i + 1; j < lines.size() && lines[j].rfind("  ", 0) == 0; ++j) {
      expected += lines[j].substr(2) + "\n";
    }
    EXPECT_EQ(run.out, expected) << lines[i];
    ++merges;
  }
  // Every command without a redirection counts as a merge. If the prompt's form in the help
  // changed, no line would match and this check would fail instead of passing on nothing.
  EXPECT_EQ(merges, 1) << help.out;
}

// Ctrl-C on a terminal: the points finished stay, whole, and the run ends with 130.
class BerInterruptTest : public ::testing::TestWithParam<bool> {};

TEST_P(BerInterruptTest, KeepsTheFinishedPoints) {
  const bool json = GetParam();
  // -20 dB finishes at once; at 10 dB the decoders never reach 20 errors.
  std::vector<std::string> args = {"ber",      "--ebn0", "-20:40:30",  "--frame",      "1000",
                                   "--errors", "20",     "--max-bits", "1000000000000"};
  if (json) {
    args.push_back("--json");
  }
  TerminalRun run(args);
  // The order of the waits matters: first the bar on the terminal, then a line end on standard
  // output, which shows that the first point is written. Interrupting earlier could leave no
  // finished point to check.
  ASSERT_TRUE(run.WaitForTerminal("ber [", 60s));
  ASSERT_TRUE(run.WaitForTerminal("% ", 10s));
  // The bar can show before the first point is written, on a busy machine.
  ASSERT_TRUE(run.WaitForOutput("\n", 60s));
  run.Interrupt();
  const CliResult result = run.Finish(30s);
  // The program must handle the signal and exit by itself. 130 is 128 plus 2, the number of
  // SIGINT, as shells report it.
  EXPECT_FALSE(result.signaled);
  EXPECT_EQ(result.status, 130);
  // Carriage return and ESC [ K go to the start of the line and erase it, so the message takes the
  // place of the progress bar.
  EXPECT_NE(result.err.find("\r\x1b[Kviterbi-cli: interrupted"), std::string::npos) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 1u) << result.out;
  if (json) {
    const std::vector<BerRecord> records = Records(result.out);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].ebn0_db, -20.0);
  } else {
    EXPECT_EQ(lines[0].rfind("-20 dB  hard ", 0), 0u) << lines[0];
  }
}

// Bool runs the test with false and true; the names tell the formats apart in the test list.
INSTANTIATE_TEST_SUITE_P(Formats, BerInterruptTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "json" : "plain"; });

}  // namespace
}  // namespace viterbi::cli
