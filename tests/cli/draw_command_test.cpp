// viterbi-cli draw: the file is the library's picture written by its SVG
// writer; refusals in English, nothing written.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/cli/cli_cases.h"
#include "tests/cli/cli_runner.h"
#include "diagrams/encoder_circuit.h"
#include "diagrams/state_diagram.h"
#include "diagrams/svg_writer.h"
#include "diagrams/trellis_form.h"
#include "engine/encoding.h"

namespace viterbi::cli {
namespace {

using testing::CaseName;
using testing::CliResult;
using testing::ReadFile;
using testing::RunViterbiCli;
using testing::TempPath;
using testing::operator<<;

// Runs the built viterbi-cli with draw and compares the file it writes with the SVG that the
// diagrams library gives for the same code and input inside the test process. Accepted and refused
// command lines each have a table of cases; the test body adds --svg with a path of its own, runs
// the program through RunViterbiCli and checks the exit status, the output streams and the file.
// The expected pictures start from Code values built by MustMake, which dereferences the result of
// MakeCode unchecked and so needs matrices that MakeCode accepts.
Code MustMake(const MatrixRows& g, const std::optional<MatrixRows>& p = std::nullopt) {
  return *MakeCode(g, p);
}

// One accepted command line, kept without --svg because the test body appends it. The name also
// becomes part of a file name, so it must not hold a slash, and two cases must not share one.
struct DrawCase {
  const char* name;
  std::vector<std::string> args;
  std::string expected;  // the SVG
};

// The leading colons are needed: inside viterbi::cli a plain testing means viterbi::cli::testing.
// The cases run as Pictures/DrawTest, while the TEST(DrawTest, ...) tests below form the plain
// suite DrawTest and have no GetParam, so a filter on DrawTest.* leaves the pictures out.
class DrawTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawTest, WritesTheLibrarysPicture) {
  // TempPath puts the process id into the path, so test processes running side by side do not
  // write to the same file. The suffixes in, out and err are taken by RunViterbiCli itself.
  const std::string path = TempPath(std::string(GetParam().name) + ".svg");
  std::vector<std::string> args = GetParam().args;
  args.insert(args.end(), {"--svg", path});
  const CliResult result = RunViterbiCli(args);
  // EXPECT instead of ASSERT lets the test go on after a failure and reach the removal of the file
  // at the end.
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  // ReadFile gives an empty string for a file that cannot be opened, so a picture that was never
  // written shows up here as a mismatch.
  EXPECT_EQ(ReadFile(path), GetParam().expected);
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  std::remove(path.c_str());
}

// K is the row length, here 3, and m = K - 1 = 2 gives 4 states, small enough for all the
// pictures. P has one row for each row of G: in 110, 101, 011 each column holds two ones, so two
// of the three output bits are kept per step.
const Code kK3 = MustMake({"111", "101", "011"});
const Code kPunctured = MustMake({"111", "101", "011"}, MatrixRows{"110", "101", "011"});
const Code kDefault = MustMake({"100111", "101011", "111101"});

// Left-out options are covered by what is expected instead: no -g means kDefault, and --info
// without --step means step 1. Step 5 of 1011 lies behind the four information bits, in the tail.
// States passes -p but expects the picture of the unpunctured kK3. For the trellis, 15 received
// digits at 3 per step make 5 steps; with P = 11, 10, 01 only 2 per step remain, so 10 digits also
// make 5. The digit 2 is accepted there because P is given.
INSTANTIATE_TEST_SUITE_P(
    Pictures, DrawTest,
    ::testing::Values(
        DrawCase{"CircuitOfTheDefault",
                 {"draw", "circuit"},
                 diagrams::WriteSvg(diagrams::EncoderCircuit(kDefault)->picture)},
        DrawCase{"CircuitStepPunctured",
                 {"draw", "circuit", "-g", "111,101,011", "-p", "110,101,011", "--info", "1011",
                  "--step", "5"},
                 diagrams::WriteSvg(
                     diagrams::EncoderCircuitStep(kPunctured, "1011", 5)->picture)},
        DrawCase{"CircuitFirstStepByDefault",
                 {"draw", "circuit", "-g", "111,101,011", "--info", "1011"},
                 diagrams::WriteSvg(diagrams::EncoderCircuitStep(kK3, "1011", 1)->picture)},
        DrawCase{"StatesWithPath",
                 {"draw", "states", "-g", "111,101,011", "--info", "1011"},
                 diagrams::WriteSvg(diagrams::StateDiagram(kK3, BitString("1011"))->picture)},
        DrawCase{"States",
                 {"draw", "states", "-g", "111,101,011", "-p", "11,10,01"},
                 diagrams::WriteSvg(diagrams::StateDiagram(kK3)->picture)},
        DrawCase{"TrellisForm",
                 {"draw", "trellis", "-g", "111,101,011", "--received", "111010110111000"},
                 diagrams::WriteSvg(diagrams::TrellisForm(kK3, "111010110111000",
                                                          diagrams::TrellisFill::kForm)
                                        ->picture)},
        DrawCase{"TrellisFilledPunctured",
                 {"draw", "trellis", "-g", "111,101,011", "-p", "11,10,01", "--received",
                  "1101102001", "--filled"},
                 diagrams::WriteSvg(
                     diagrams::TrellisForm(MustMake({"111", "101", "011"},
                                                    MatrixRows{"11", "10", "01"}),
                                           "1101102001", diagrams::TrellisFill::kFilled)
                         ->picture)},
        DrawCase{"TrellisPathOfTheInformation",
                 {"draw", "trellis", "-g", "111,101,011", "--info", "1011"},
                 diagrams::WriteSvg(diagrams::TrellisForm(kK3, *Encode("1011", kK3),
                                                          diagrams::TrellisFill::kPath)
                                        ->picture)}),
    CaseName);

TEST(DrawTest, InformationFromStandardInput) {
  const std::string path = TempPath("stdin.svg");
  // The line end after 1011 must not count as a symbol: the picture has to equal the one for
  // --info 1011.
  const CliResult result =
      RunViterbiCli({"draw", "states", "-g", "111,101,011", "--info", "-", "--svg", path},
                    std::string("1011\n"));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(path), diagrams::WriteSvg(diagrams::StateDiagram(kK3, BitString("1011"))->picture));
  std::remove(path.c_str());
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string err;  // the whole of standard error; empty: only one line checked
};

// Kept apart from DrawTest because a refusal is judged by its message and by a file that must not
// change, not by a picture.
class DrawRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// Refused: one English line, and the file there before stays as it was.
TEST_P(DrawRefusalTest, OneLineAndNothingWritten) {
  // The file gets its old content before the run. The stream is a temporary that closes at the end
  // of its statement, so the content is on disk when the program starts.
  const std::string path = TempPath(std::string(GetParam().name) + ".svg");
  { std::ofstream(path) << "before"; }
  std::vector<std::string> args = GetParam().args;
  args.insert(args.end(), {"--svg", path});
  const CliResult result = RunViterbiCli(args);
  EXPECT_EQ(result.status, GetParam().status);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(testing::CountLines(result.err), 1u) << result.err;
  // Cases with an empty err, such as UnknownPicture, are held only to their status and the single
  // line checked above.
  if (!GetParam().err.empty()) {
    EXPECT_EQ(result.err, GetParam().err);
  }
  EXPECT_EQ(ReadFile(path), "before");
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  std::remove(path.c_str());
}

// The size limits are tried one step beyond: K = 9 against 8, m = 5 against 4, 33 information bits
// against 32, period 65 against 64. The 51 digits of TrellisTooLong make 51 / 3 = 17 steps against
// 16, and 1011 with its 2 tail bits has 6 steps, so step 7 is refused. A limit raised by one
// therefore fails here. StatesBeyondM4 and TrellisBeyondM4 give no -g and meet the limit through
// the default code.
INSTANTIATE_TEST_SUITE_P(
    Arguments, DrawRefusalTest,
    ::testing::Values(
        RefusalCase{"GNotBinary", {"draw", "circuit", "-g", "111,1a1,011"}, 1,
                    "viterbi-cli: -g row 2: 'a' at position 2; only 0 and 1 are allowed\n"},
        RefusalCase{"CircuitBeyondK8", {"draw", "circuit", "-g", "111111111,101010101,110011001"},
                    1, "viterbi-cli: -g: the circuit is drawn up to K = 8; G has K = 9\n"},
        RefusalCase{"StatesBeyondM4", {"draw", "states"}, 1,
                    "viterbi-cli: -g: the state diagram is drawn up to m = 4 (16 states); G "
                    "has m = 5\n"},
        RefusalCase{"InfoNotBinary", {"draw", "states", "-g", "111,101,011", "--info", "10x"},
                    1, "viterbi-cli: --info: 'x' at position 3; only 0 and 1 are allowed\n"},
        RefusalCase{"InfoTooLongForTheSteps",
                    {"draw", "circuit", "-g", "111,101,011", "--info", std::string(33, '1')}, 1,
                    "viterbi-cli: --info: the circuit steps through at most 32 information "
                    "bits; got 33\n"},
        RefusalCase{"StepBeyondTheTail",
                    {"draw", "circuit", "-g", "111,101,011", "--info", "1011", "--step", "7"}, 1,
                    "viterbi-cli: --step: the encoding of --info has steps 1 to 6; got 7\n"},
        RefusalCase{"PeriodBeyondTheTable",
                    {"draw", "circuit", "-g", "111,101,011", "-p",
                     std::string(65, '1') + "," + std::string(65, '1') + "," +
                         std::string(65, '1')},
                    1, "viterbi-cli: -p: the circuit shows P up to period 64; P has period 65\n"},
        RefusalCase{"TrellisBeyondM4", {"draw", "trellis", "--received", "111"}, 1,
                    "viterbi-cli: -g: the trellis is drawn up to m = 4 (16 states); G has m = "
                    "5\n"},
        RefusalCase{"TrellisTooLong",
                    {"draw", "trellis", "-g", "11111,10011,11101", "--received",
                     std::string(51, '1')},
                    1,
                    "viterbi-cli: --received: the trellis of K = 5 is drawn for at most 16 "
                    "steps; got 17\n"},
        RefusalCase{"TrellisErasureWithoutP",
                    {"draw", "trellis", "-g", "111,101,011", "--received", "1121"}, 1,
                    "viterbi-cli: --received: '2' at position 3; only 0 and 1 are allowed\n"},
        RefusalCase{"TrellisWithoutSequence", {"draw", "trellis", "-g", "111,101,011"}, 1,
                    "viterbi-cli: draw trellis: --info or --received is required\n"},
        RefusalCase{"InfoAndReceived",
                    {"draw", "trellis", "-g", "111,101,011", "--info", "1", "--received", "111"},
                    2, ""},
        RefusalCase{"UnknownPicture", {"draw", "tree"}, 2, ""},
        RefusalCase{"StepWithoutInfo", {"draw", "circuit", "--step", "2"}, 2, ""}),
    CaseName);

TEST(DrawTest, SvgRequired) {
  const CliResult result = RunViterbiCli({"draw", "states", "-g", "111,101,011"});
  // Status 2 stands for a command line that is incomplete or contradictory; the message only has
  // to name the option.
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("--svg"), std::string::npos) << result.err;
}

TEST(DrawTest, FolderRefused) {
  const CliResult result =
      RunViterbiCli({"draw", "states", "-g", "111,101,011", "--svg", ::testing::TempDir()});
  // Here the option is present and its value is what fails, hence status 1 and not 2.
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("it is a folder"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace viterbi::cli
