// viterbi-cli sheet with its PDF files: the task and the solution sheet read
// back with pdftotext, and every file written or none.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "exercises/exercise.h"
#include "exercises/moodle_xml.h"
#include "support/pdf_text.h"
#include "tests/cli/cli_cases.h"
#include "tests/cli/cli_runner.h"

namespace viterbi::cli {
namespace {

using testing::CaseName;
using testing::CliResult;
using testing::operator<<;
using testing::RunViterbiCli;
using viterbi::testing::PdfText;
using viterbi::testing::Squeezed;

// A folder of its own for each test, removed after it.
class SheetFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(folder_); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string In(const std::string& name) const { return (folder_ / name).string(); }

  // Every file and folder below the test's folder with its content.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_)) {
      const std::string name = entry.path().lexically_relative(folder_).string();
      files[name] = entry.is_directory() ? "(folder)" : testing::ReadFile(entry.path().string());
    }
    return files;
  }

 private:
  std::filesystem::path folder_ = testing::TempPath("sheet_folder");
};

TEST_F(SheetFolderTest, WritesTasksSolutionsAndMoodleFile) {
  const CliResult result = RunViterbiCli(
      {"sheet", "--kinds", "decode,errors", "--level", "2", "--count", "3", "--seed", "2027",
       "--pdf", In("blatt.pdf"), "--solutions", In("loesung.pdf"), "--moodle", In("blatt.xml")});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "3 Übungen geschrieben: " + In("blatt.pdf") + ", " + In("loesung.pdf") +
                            ", " + In("blatt.xml") + "\n");
  EXPECT_EQ(result.err, "");  // no word from Qt either

  const std::vector<Exercise> sheet =
      *MakeSheet({ExerciseKind::kDecode, ExerciseKind::kErrors}, 2, 3, 2027);
  const std::string tasks = Squeezed(PdfText(In("blatt.pdf")));
  const std::string solutions = Squeezed(PdfText(In("loesung.pdf")));
  EXPECT_NE(tasks.find("Übungsblatt Kanalkodierung Stufe 2 · Blatt Nr. 2027 · 3 Aufgaben"),
            std::string::npos)
      << tasks;
  EXPECT_NE(solutions.find("Lösungen zum Übungsblatt Stufe 2 · Blatt Nr. 2027 · 3 Aufgaben"),
            std::string::npos)
      << solutions;
  for (const Exercise& exercise : sheet) {
    EXPECT_NE(tasks.find(Squeezed(exercise.task)), std::string::npos) << exercise.title;
    EXPECT_NE(solutions.find(Squeezed(exercise.solution)), std::string::npos) << exercise.title;
    EXPECT_EQ(tasks.find(Squeezed(exercise.solution)), std::string::npos) << exercise.title;
  }
  EXPECT_EQ(testing::ReadFile(In("blatt.xml")), MoodleXml(sheet, "VITERBI/Blatt 2027"));
  EXPECT_EQ(Snapshot().size(), 3u);  // no partial file left
}

struct UnwritableCase {
  const char* name;
  const char* option;   // the file that cannot be written
  const char* path;     // in the test's folder
  const char* problem;  // what the message adds to "cannot write"
};

class UnwritableSheetTest : public SheetFolderTest,
                            public ::testing::WithParamInterface<UnwritableCase> {};

// One file that cannot be written: no file is written, none left half-done,
// and the files there before keep their content.
TEST_P(UnwritableSheetTest, LeavesEveryFileAsItWas) {
  const UnwritableCase& c = GetParam();
  std::filesystem::create_directory(In("ordner"));
  std::ofstream(In("blatt.pdf")) << "altes Blatt";
  std::ofstream(In("blatt.xml")) << "alte Fragen";
  const std::map<std::string, std::string> before = Snapshot();

  std::map<std::string, std::string> paths = {{"--pdf", In("blatt.pdf")},
                                              {"--solutions", In("loesung.pdf")},
                                              {"--moodle", In("blatt.xml")}};
  paths[c.option] = In(c.path);
  std::vector<std::string> args = {"sheet", "--kinds", "encode,text", "--count", "4"};
  for (const auto& [option, path] : paths) {
    args.insert(args.end(), {option, path});
  }
  const CliResult result = RunViterbiCli(args);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "viterbi-cli: " + std::string(c.option) + ": cannot write '" + In(c.path) +
                            "'" + c.problem + "\n");
  EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnwritableSheetTest,
    ::testing::Values(
        // The first file written, a middle one, and the last after two complete ones.
        UnwritableCase{"pdf_in_missing_folder", "--pdf", "fehlt/blatt.pdf", ""},
        UnwritableCase{"solutions_over_a_folder", "--solutions", "ordner", ": it is a folder"},
        UnwritableCase{"moodle_in_missing_folder", "--moodle", "fehlt/blatt.xml", ""}),
    CaseName);

}  // namespace
}  // namespace viterbi::cli
