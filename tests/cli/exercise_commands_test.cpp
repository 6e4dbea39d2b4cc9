// viterbi-cli exercise and check: the task, the solution, the answer's check
// and the refusals of the command line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "exercises/exercise.h"
#include "exercises/ilias_pool.h"
#include "exercises/moodle_xml.h"
#include "exercises/qti21_package.h"
#include "tests/cli/cli_cases.h"
#include "tests/cli/cli_runner.h"

namespace viterbi::cli {
namespace {

using testing::CaseName;
using testing::CliResult;
using testing::operator<<;
using testing::RunViterbiCli;

// Runs the built viterbi-cli with exercise, check and sheet and holds its results against fixed
// texts or against what the exercises library makes in the test process. The table serves command
// lines that are fully described by exit status and the two output streams; the tests after it
// parse JSON or read back written files. Comparing with the library rests on the seed: program and
// test must derive the same exercises from the same kind, level, count and seed. Files that a run
// should really write get their names from TempPath and are removed afterwards.
struct ExerciseCase {
  const char* name;
  std::vector<std::string> args;
  std::optional<std::string> input;
  int status;
  std::string out;
  std::string err;
};

// One case is one run of the program; cases share no state, so they can be added or reordered
// freely.
class ExerciseCommandTest : public ::testing::TestWithParam<ExerciseCase> {};

// Both streams are compared whole, so a case also fixes which stream a text belongs to: a refusal
// leaves standard output empty, while a wrong answer to check is a regular result on standard
// output with status 1.
TEST_P(ExerciseCommandTest, PrintsExpectedLinesAndStatus) {
  const ExerciseCase& c = GetParam();
  // Without input RunViterbiCli opens /dev/null, so a command that reads standard input unasked
  // meets the end of the file at once and does not hang the test.
  const CliResult result = RunViterbiCli(c.args, c.input);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.status, c.status);
}

// Shared by the cases task and task_with_solution. The first gives no --level and the second gives
// --level 1, so the common text also fixes 1 as the default level. The comparison is by bytes, so
// this source has to stay in the encoding the program prints.
const std::string kEncodeTask =
    "Kodieren, Stufe 1, Nr. 1\n\nKodieren Sie die Informationsfolge 10101 mit dem Code G = (001, "
    "100, 110) (K = 3). Der Kodierer beginnt im Zustand 0 und hängt 2 Nullen (Tail) an.\n\n"
    "Antwort: Kodefolge\n";

INSTANTIATE_TEST_SUITE_P(
    Exercises, ExerciseCommandTest,
    ::testing::Values(
        ExerciseCase{
            "task", {"exercise", "--kind", "encode", "--seed", "1"}, {}, 0, kEncodeTask, ""},
        ExerciseCase{"task_with_solution",
                     {"exercise", "--kind", "encode", "--level", "1", "--seed", "1", "--solution"},
                     {},
                     0,
                     kEncodeTask + "\nLösung:\nSchritt  Zustand  Eingabe  Ausgabe\n"
                                   "      1       00        1      011\n"
                                   "      2       10        0      001\n"
                                   "      3       01        1      111\n"
                                   "      4       10        0      001\n"
                                   "      5       01        1      111\n"
                                   "      6       10        0      001  (Tail)\n"
                                   "      7       01        0      100  (Tail)\n"
                                   "Kodefolge: 011 001 111 001 111 001 100\n\n"
                                   "Antwort: 011001111001111001100\n",
                     ""},
        ExerciseCase{"right",
                     {"check", "--kind", "encode", "--seed", "1", "011 001 111 001 111 001 100"},
                     {},
                     0,
                     "Richtig.\n",
                     ""},
        ExerciseCase{"wrong",
                     {"check", "--kind", "encode", "--seed", "1", "011 001 111 001 111 001 101"},
                     {},
                     1,
                     "Kodefolge: falsch ab Bit 21 (1 statt 0)\n",
                     ""},
        ExerciseCase{"answer_from_standard_input",
                     {"check", "--kind", "encode", "--seed", "1", "-"},
                     "011,001,111,001,111,001,100\n",
                     0,
                     "Richtig.\n",
                     ""},
        ExerciseCase{"check_json",
                     {"check", "--kind", "encode", "--seed", "1", "--json", "0110"},
                     {},
                     1,
                     "{\"right\":false,\"mistakes\":[\"Kodefolge: 4 Bits statt 21\"]}\n",
                     ""},
        ExerciseCase{"unknown_kind",
                     {"exercise", "--kind", "tables"},
                     {},
                     2,
                     "",
                     "viterbi-cli: --kind: 'tables' is not a kind: table, encode, decode, errors, "
                     "text, properties (see 'viterbi-cli exercise --help')\n"},
        ExerciseCase{"level_out_of_range",
                     {"check", "--kind", "text", "--level", "0", "1"},
                     {},
                     2,
                     "",
                     "viterbi-cli: --level: '0' is not a level: 1, 2 or 3 (see 'viterbi-cli check "
                     "--help')\n"},
        ExerciseCase{"seed_out_of_range",
                     {"exercise", "--kind", "text", "--seed", "4294967296"},
                     {},
                     2,
                     "",
                     "viterbi-cli: --seed: '4294967296' is not a seed from 0 to 4294967295 (see "
                     "'viterbi-cli exercise --help')\n"},
        ExerciseCase{"sheet_count_zero",
                     {"sheet", "--kinds", "encode", "--count", "0", "--moodle", "x.xml"},
                     {},
                     2,
                     "",
                     "viterbi-cli: --count: '0' is not a count from 1 to 200 (see 'viterbi-cli "
                     "sheet --help')\n"},
        ExerciseCase{"sheet_count_too_large",
                     {"sheet", "--kinds", "encode", "--count", "201", "--moodle", "x.xml"},
                     {},
                     2,
                     "",
                     "viterbi-cli: --count: '201' is not a count from 1 to 200 (see 'viterbi-cli "
                     "sheet --help')\n"},
        ExerciseCase{"sheet_unknown_kind",
                     {"sheet", "--kinds", "encode,,decode", "--moodle", "x.xml"},
                     {},
                     2,
                     "",
                     "viterbi-cli: --kinds: '' is not a kind: table, encode, decode, errors, text, "
                     "properties (see 'viterbi-cli sheet --help')\n"},
        ExerciseCase{"sheet_unwritable",
                     {"sheet", "--kinds", "encode", "--moodle", "/nonexistent-folder/blatt.xml"},
                     {},
                     1,
                     "",
                     "viterbi-cli: --moodle: cannot write '/nonexistent-folder/blatt.xml'\n"},
        // The sheet needs a file to go to, and each file once.
        ExerciseCase{"sheet_without_file",
                     {"sheet", "--kinds", "encode"},
                     {},
                     2,
                     "",
                     "viterbi-cli: a file to write is required: --pdf, --solutions, --moodle, "
                     "--qti21 or --ilias (see 'viterbi-cli sheet --help')\n"},
        ExerciseCase{"sheet_same_file_twice",
                     {"sheet", "--kinds", "encode", "--pdf", "blatt.pdf", "--moodle", "x.xml",
                      "--solutions", "./blatt.pdf"},
                     {},
                     2,
                     "",
                     "viterbi-cli: --solutions: './blatt.pdf' is also the file of --pdf (see "
                     "'viterbi-cli sheet --help')\n"},
        ExerciseCase{"sheet_same_file_for_two_formats",
                     {"sheet", "--kinds", "encode", "--qti21", "blatt_qpl.zip", "--ilias",
                      "blatt_qpl.zip"},
                     {},
                     2,
                     "",
                     "viterbi-cli: --ilias: 'blatt_qpl.zip' is also the file of --qti21 (see "
                     "'viterbi-cli sheet --help')\n"},
        // ILIAS finds the pool's files by the archive's name.
        ExerciseCase{"sheet_ilias_name_without_qpl",
                     {"sheet", "--kinds", "encode", "--ilias", "blatt.zip"},
                     {},
                     2,
                     "",
                     "viterbi-cli: --ilias: 'blatt.zip' is not named as ILIAS finds a pool: the "
                     "name must contain qpl and end in .zip, e.g. blatt_qpl.zip (see 'viterbi-cli "
                     "sheet --help')\n"},
        ExerciseCase{"sheet_ilias_name_without_zip",
                     {"sheet", "--kinds", "encode", "--ilias", "blatt_qpl.xml"},
                     {},
                     2,
                     "",
                     "viterbi-cli: --ilias: 'blatt_qpl.xml' is not named as ILIAS finds a pool: "
                     "the name must contain qpl and end in .zip, e.g. blatt_qpl.zip (see "
                     "'viterbi-cli sheet --help')\n"},
        ExerciseCase{"sheet_qti21_count_too_large",
                     {"sheet", "--kinds", "encode", "--count", "201", "--qti21", "x.zip"},
                     {},
                     2,
                     "",
                     "viterbi-cli: --count: '201' is not a count from 1 to 200 (see 'viterbi-cli "
                     "sheet --help')\n"},
        ExerciseCase{"sheet_ilias_without_kind",
                     {"sheet", "--ilias", "x_qpl.zip"},
                     {},
                     2,
                     "",
                     "viterbi-cli: --kinds is required (see 'viterbi-cli sheet --help')\n"},
        ExerciseCase{"sheet_qti21_unwritable",
                     {"sheet", "--kinds", "encode", "--qti21", "/nonexistent-folder/blatt.zip"},
                     {},
                     1,
                     "",
                     "viterbi-cli: --qti21: cannot write '/nonexistent-folder/blatt.zip'\n"},
        ExerciseCase{"negative_seed",
                     {"exercise", "--kind", "text", "--seed", "-1"},
                     {},
                     2,
                     "",
                     "viterbi-cli: --seed: '-1' is not a seed from 0 to 4294967295 (see "
                     "'viterbi-cli exercise --help')\n"}),
    CaseName);

// The JSON document carries what the exercise itself holds, for a learning
// platform; the expected answers and the solution only with --solution.
TEST(ExerciseJsonTest, HoldsTheExercise) {
  // Both rounds ask for the same exercise, so the only difference allowed between the two
  // documents is what --solution adds.
  for (const bool solution : {false, true}) {
    std::vector<std::string> args = {"exercise", "--kind", "decode", "--level",
                                     "2",        "--seed", "7",      "--json"};
    if (solution) {
      args.push_back("--solution");
    }
    const CliResult result = RunViterbiCli(args, std::nullopt);
    // ASSERT ends the test here, because parse would throw on the empty or partial output of a
    // failed run.
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json document = nlohmann::json::parse(result.out);
    // The braces hold kind, level and seed in this order, the same values as in args. The exercise
    // is built anew in the test process, so the test also shows that a seed gives the same
    // exercise in two processes.
    const Exercise exercise = *MakeExercise({ExerciseKind::kDecode, 2, 7});
    EXPECT_EQ(document["kind"], "decode");
    EXPECT_EQ(document["level"], 2);
    EXPECT_EQ(document["seed"], 7);
    EXPECT_EQ(document["title"], exercise.title);
    EXPECT_EQ(document["task"], exercise.task);
    // The loop below indexes the parts of both sides with the same i, so it may only run when the
    // counts agree.
    ASSERT_EQ(document["parts"].size(), exercise.parts.size());
    for (std::size_t i = 0; i < exercise.parts.size(); ++i) {
      EXPECT_EQ(document["parts"][i]["label"], exercise.parts[i].label);
      // The document gives the number of items in a part, not the items themselves.
      EXPECT_EQ(document["parts"][i]["items"], exercise.parts[i].items.size());
      // The presence of the key is asked with contains, because document is const and operator[]
      // on a const object needs a key that exists. Comparing with solution checks both directions:
      // there with the option, absent without it.
      EXPECT_EQ(document["parts"][i].contains("expected"), solution);
      if (solution) {
        EXPECT_EQ(document["parts"][i]["expected"], exercise.parts[i].Expected());
      }
    }
    // Without --solution a learner could otherwise read the answer from the document, so the
    // absence matters as much as the presence.
    EXPECT_EQ(document.contains("solution"), solution);
  }
}

// The Moodle file of a sheet: the sheet's exercises, written whole.
TEST(SheetCommandTest, WritesTheSheetsMoodleFile) {
  // RefusesPdfWithoutQt builds the same name within this process and expects no such file, so the
  // removal at the end of this test is needed.
  const std::string path = testing::TempPath(".xml");
  const CliResult result = RunViterbiCli({"sheet", "--kinds", "table,text", "--level", "3",
                                          "--count", "4", "--seed", "2027", "--moodle", path},
                                         std::nullopt);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "4 Übungen geschrieben: " + path + "\n");
  // The arguments after the kinds are level, count and seed, matching --level 3, --count 4 and
  // --seed 2027 above. Changing one side alone breaks the comparison.
  const std::vector<Exercise> sheet =
      *MakeSheet({ExerciseKind::kTable, ExerciseKind::kText}, 3, 4, 2027);
  // The second argument ends in the seed, so another --seed has to be changed in this text too.
  EXPECT_EQ(testing::ReadFile(path), MoodleXml(sheet, "VITERBI/Blatt 2027"));
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  std::filesystem::remove(path);
}

// The QTI 2.1 package and the ILIAS pool of a sheet, written whole; the pool
// named after the archive.
TEST(SheetCommandTest, WritesTheSheetsQtiAndIliasFiles) {
  const std::string qti21 = testing::TempPath("qti21.zip");
  // The name has to contain qpl and end in .zip; otherwise the command is refused with status 2
  // before anything can be compared.
  const std::string ilias = testing::TempPath("blatt_qpl.zip");
  const CliResult result =
      RunViterbiCli({"sheet", "--kinds", "decode,properties", "--level", "2", "--count", "5",
                     "--seed", "2027", "--qti21", qti21, "--ilias", ilias},
                    std::nullopt);
  EXPECT_EQ(result.status, 0) << result.err;
  // The files are listed in one line, separated by a comma and a space, and the count is that of
  // the exercises, not of the files.
  EXPECT_EQ(result.out, "5 Übungen geschrieben: " + qti21 + ", " + ilias + "\n");
  const std::vector<Exercise> sheet =
      *MakeSheet({ExerciseKind::kDecode, ExerciseKind::kProperties}, 2, 5, 2027);
  // The archives are compared byte by byte although they are built in two processes at different
  // moments, so nothing taken from the clock or the process may enter the package.
  EXPECT_EQ(testing::ReadFile(qti21), Qti21Package(sheet, 2027));
  // stem drops only the folder and the last extension: viterbi_cli_<pid>_blatt_qpl.zip gives the
  // pool name viterbi_cli_<pid>_blatt_qpl. It has to be worked out at run time because the process
  // id is part of it.
  const std::string pool_name = std::filesystem::path(ilias).stem().string();
  EXPECT_EQ(testing::ReadFile(ilias), IliasPool(sheet, 2027, pool_name));
  for (const std::string& path : {qti21, ilias}) {
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    std::filesystem::remove(path);
  }
}

// A file that cannot be written leaves none written, the others' old
// contents kept.
TEST(SheetCommandTest, WritesAllFormatsOrNone) {
  // The two good targets cover both situations: keep.xml exists before the run and must keep its
  // content, none.zip does not exist and must not appear.
  const std::string moodle = testing::TempPath("keep.xml");
  const std::string qti21 = testing::TempPath("none.zip");
  // The temporary stream is closed at the end of this statement, so the old content is on disk
  // before the program starts.
  std::ofstream(moodle) << "alt";
  // The pool's name satisfies the rule for ILIAS archives, so the run gets past the check of the
  // command line and fails only on the folder, with status 1 and not 2.
  const CliResult result =
      RunViterbiCli({"sheet", "--kinds", "text", "--moodle", moodle, "--qti21", qti21, "--ilias",
                     "/nonexistent-folder/blatt_qpl.zip"},
                    std::nullopt);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "viterbi-cli: --ilias: cannot write '/nonexistent-folder/blatt_qpl.zip'\n");
  EXPECT_EQ(testing::ReadFile(moodle), "alt");
  EXPECT_FALSE(std::filesystem::exists(qti21));
  // A leftover with the ending .part would also count as something written, so it is looked for
  // beside both good targets.
  EXPECT_FALSE(std::filesystem::exists(qti21 + ".part"));
  EXPECT_FALSE(std::filesystem::exists(moodle + ".part"));
  // Only the file made by the test itself is left to remove; the checks above expect the others
  // not to exist.
  std::filesystem::remove(moodle);
}

#ifndef VITERBI_SHEET_PDF
// Without Qt there are no PDF sheets; nothing is written.
TEST(SheetCommandTest, RefusesPdfWithoutQt) {
  // This test is compiled only where VITERBI_SHEET_PDF is not defined. The Moodle file needs no Qt
  // and serves as the witness that the refusal stops the whole command.
  const std::string xml = testing::TempPath(".xml");
  // Each of the two PDF options is tried alone, so each must bring the refusal and be named in its
  // own message.
  for (const char* option : {"--pdf", "--solutions"}) {
    const CliResult result = RunViterbiCli(
        {"sheet", "--kinds", "text", option, testing::TempPath(".pdf"), "--moodle", xml});
    // The command line itself is well formed, so the refusal has status 1. The table's case
    // sheet_same_file_twice uses the same options and expects status 2 in this build too, so the
    // check for a repeated file has to come before this one.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "viterbi-cli: " + std::string(option) + ": PDF sheets need the build with Qt\n");
    // Checked within the loop, so a file written in the first round is reported for --pdf; it
    // would still be there in the second round, as nothing removes it.
    EXPECT_FALSE(std::filesystem::exists(xml));
  }
}
#endif

}  // namespace
}  // namespace viterbi::cli
