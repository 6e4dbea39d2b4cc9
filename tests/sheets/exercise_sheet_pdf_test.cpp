// The PDF sheets read back as text: what each part holds and leaves out, the
// pages with their numbers, and text that looks like markup.

#include "sheets/exercise_sheet_pdf.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/decoding_trace.h"
#include "engine/notation.h"
#include "exercises/exercise.h"
#include "support/pdf_text.h"

namespace viterbi {
namespace {

using testing::PdfInfo;
using testing::PdfText;
using testing::Squeezed;
using testing::SqueezedLines;

// Renders exercise sheets to PDF, reads them back with pdftotext and pdfinfo, and compares the
// text with the exercises they were made from. Expected strings and page text are both squeezed,
// so the layout's spacing does not matter. One long sheet is built once and each of its two parts
// is rendered once; the tests share these results and must not change them. A last test uses a
// small exercise of its own.
struct ReadBack {
  std::string text;  // pdftotext -layout, pages separated by "\f"
  std::string info;  // pdfinfo
};

// The file is flushed and closed before the tools open it by path. Both texts are read before the
// temporary folder goes out of scope and is removed with the file.
ReadBack Read(const QByteArray& pdf) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("blatt.pdf"));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() && file.flush());
  file.close();
  return {PdfText(path.toStdString()), PdfInfo(path.toStdString())};
}

// Every kind, the longest exercises: several pages on either part.
const std::vector<Exercise>& LongSheet() {
  // Level 3, 18 exercises and number 2027 appear again as literals in the PDF call and in the
  // expected lines, so they have to be changed together.
  static const std::vector<Exercise> sheet = *MakeSheet(
      std::vector<ExerciseKind>(kExerciseKinds.begin(), kExerciseKinds.end()), 3, 18, 2027);
  return sheet;
}

// Renders a part when it is first asked for. References to map elements stay valid when the other
// part is added later.
const ReadBack& LongSheetPdf(SheetPart part) {
  static std::map<SheetPart, ReadBack> read;
  if (!read.contains(part)) {
    read[part] = Read(ExerciseSheetPdf(LongSheet(), 3, 2027, part));
  }
  return read[part];
}

// Compares whole lines, and squeezes just the line looked for; the list must already come from
// SqueezedLines.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), Squeezed(line)) != lines.end();
}

// The index counts from 0, the printed number from 1.
std::string Heading(std::size_t index, const Exercise& exercise) {
  return "Aufgabe " + std::to_string(index + 1) + ": " + exercise.title;
}

// The sheet's heading and line, and every exercise's heading and task: both
// parts hold them.
void ExpectEveryTask(const ReadBack& sheet, const std::string& heading) {
  const std::string text = Squeezed(sheet.text);
  const std::vector<std::string> lines = SqueezedLines(sheet.text);
  EXPECT_TRUE(HasLine(lines, heading));
  EXPECT_TRUE(HasLine(lines, "Stufe 3 · Blatt Nr. 2027 · 18 Aufgaben"));
  for (std::size_t i = 0; i < LongSheet().size(); ++i) {
    const Exercise& exercise = LongSheet()[i];
    EXPECT_TRUE(HasLine(lines, Heading(i, exercise))) << exercise.title;
    // The task is searched in the whole text and not line by line, so it may run over several
    // lines.
    EXPECT_NE(text.find(Squeezed(exercise.task)), std::string::npos) << exercise.title;
  }
}

TEST(ExerciseSheetPdfTest, TaskSheetHoldsEveryTaskAndAnswerLineButNoSolution) {
  const ReadBack& sheet = LongSheetPdf(SheetPart::kTasks);
  ExpectEveryTask(sheet, "Übungsblatt Kanalkodierung");
  const std::vector<std::string> lines = SqueezedLines(sheet.text);
  for (const Exercise& exercise : LongSheet()) {
    SCOPED_TRACE(exercise.title);
    for (const AnswerPart& part : exercise.parts) {
      EXPECT_TRUE(HasLine(lines, part.label + ":")) << part.label;
    }
    for (const std::string& line : SqueezedLines(exercise.solution)) {
      EXPECT_TRUE(line.size() < 10 || !HasLine(lines, line)) << line;
    }
  }
  const std::string text = Squeezed(sheet.text);
  EXPECT_EQ(text.find("Lösung"), std::string::npos);
  EXPECT_EQ(text.find("Antwort"), std::string::npos);
  // The student's line, once, before the first exercise.
  const std::size_t name = text.find("Name: Matrikelnummer:");
  EXPECT_NE(name, std::string::npos);
  EXPECT_EQ(text.find("Matrikelnummer", name + 1 + std::string("Name: ").size()),
            std::string::npos);
  EXPECT_LT(name, text.find(Squeezed(Heading(0, LongSheet()[0]))));
}

// The room for working under each exercise takes the task sheet onto more
// pages than the solution sheet would need without its solutions; the
// solution sheet has no line for a name.
TEST(ExerciseSheetPdfTest, TaskSheetLeavesRoomToWorkEachExercise) {
  const std::vector<Exercise> sheet = *MakeSheet({ExerciseKind::kErrors}, 1, 12, 7);
  const std::string tasks = Read(ExerciseSheetPdf(sheet, 1, 7, SheetPart::kTasks)).text;
  const std::string solutions = Read(ExerciseSheetPdf(sheet, 1, 7, SheetPart::kSolutions)).text;
  const auto pages = [](const std::string& text) {
    return std::count(text.begin(), text.end(), '\f');
  };
  // 12 short exercises with room for working need at least three pages.
  EXPECT_GE(pages(tasks), 3);
  EXPECT_EQ(Squeezed(solutions).find("Matrikelnummer"), std::string::npos);
}

// Each solution line whole on a line of its own: the widest metrics table is
// not wrapped.
TEST(ExerciseSheetPdfTest, SolutionSheetHoldsWorkedSolutionsAndAnswers) {
  const ReadBack& sheet = LongSheetPdf(SheetPart::kSolutions);
  ExpectEveryTask(sheet, "Lösungen zum Übungsblatt");
  const std::vector<std::string> lines = SqueezedLines(sheet.text);
  for (const Exercise& exercise : LongSheet()) {
    SCOPED_TRACE(exercise.title);
    for (const std::string& line : SqueezedLines(exercise.solution)) {
      EXPECT_TRUE(HasLine(lines, line)) << line;
    }
    for (const AnswerPart& part : exercise.parts) {
      // Label and expected answer must stand together on one line, unlike on the task sheet, where
      // the line ends after the colon.
      EXPECT_TRUE(HasLine(lines, part.label + ": " + part.Expected())) << part.label;
    }
  }
}

class SheetPagesTest : public ::testing::TestWithParam<SheetPart> {};

// A4 pages, each with its number of all; an exercise that fits on a page is
// not cut by a page break; one longer than a page (with its pictures) starts
// a page.
TEST_P(SheetPagesTest, EveryPageIsNumberedAndKeepsItsExercisesWhole) {
  const ReadBack& sheet = LongSheetPdf(GetParam());
  EXPECT_NE(sheet.info.find("Page size:       595 x 842 pts (A4)"), std::string::npos)
      << sheet.info;
  EXPECT_NE(sheet.info.find("Creator:         VITERBI"), std::string::npos) << sheet.info;

  std::vector<std::string> pages;
  for (std::size_t start = 0, end; (end = sheet.text.find('\f', start)) != std::string::npos;
       start = end + 1) {
    pages.push_back(Squeezed(sheet.text.substr(start, end - start)));
  }
  ASSERT_GE(pages.size(), 3u);
  EXPECT_NE(sheet.info.find("Pages:           " + std::to_string(pages.size()) + "\n"),
            std::string::npos)
      << sheet.info;
  const std::string prefix = GetParam() == SheetPart::kSolutions ? "Lösungen · " : "";
  for (std::size_t p = 0; p < pages.size(); ++p) {
    EXPECT_NE(pages[p].find(prefix + "Blatt Nr. 2027 · Seite " + std::to_string(p + 1) + " von " +
                            std::to_string(pages.size())),
              std::string::npos)
        << "page " << p + 1;
  }

  // The pages squeezed, each ended by "\f": a place's page is the number of
  // "\f" before it.
  std::string paged;
  for (const std::string& page : pages) {
    paged += page + '\f';
  }
  const auto page_at = [&paged](std::size_t place) {
    return std::count(paged.begin(), paged.begin() + static_cast<std::ptrdiff_t>(place), '\f');
  };
  for (std::size_t i = 0; i < LongSheet().size(); ++i) {
    const Exercise& exercise = LongSheet()[i];
    const AnswerPart& last = exercise.parts.back();
    const std::size_t start = paged.find(Squeezed(Heading(i, exercise)));
    const std::size_t end = paged.find(
        Squeezed(GetParam() == SheetPart::kSolutions ? last.label + ": " + last.Expected()
                                                     : last.label + ":"),
        start);
    ASSERT_NE(start, std::string::npos) << exercise.title;
    ASSERT_NE(end, std::string::npos) << exercise.title;
    if (page_at(start) == page_at(end)) {
      continue;
    }
    // Longer than a page (its pictures): it starts a page, its heading and
    // task whole on it.
    EXPECT_TRUE(start == 0 || paged[start - 1] == '\f') << exercise.title;
    EXPECT_EQ(page_at(start), page_at(paged.find(Squeezed(exercise.task), start)))
        << exercise.title;
  }
}

// The name function gives each run a readable suffix, "tasks" or "solutions".
INSTANTIATE_TEST_SUITE_P(Parts, SheetPagesTest,
                         ::testing::Values(SheetPart::kTasks, SheetPart::kSolutions),
                         [](const ::testing::TestParamInfo<SheetPart>& info) {
                           return info.param == SheetPart::kTasks ? "tasks" : "solutions";
                         });

// The trellis form of a decoding read back: on the task sheet the start
// metrics, on the solution sheet every metric of the decoder's trace, row by
// row with the state's label after it (as pdftotext reads the rows).
TEST(ExerciseSheetPdfTest, TrellisFormsHoldTheDecodersMetrics) {
  const std::vector<Exercise> sheet = *MakeSheet({ExerciseKind::kDecode}, 1, 3, 2027);
  const std::string tasks =
      Squeezed(Read(ExerciseSheetPdf(sheet, 1, 2027, SheetPart::kTasks)).text);
  const std::string solutions =
      Squeezed(Read(ExerciseSheetPdf(sheet, 1, 2027, SheetPart::kSolutions)).text);
  for (const Exercise& exercise : sheet) {
    SCOPED_TRACE(exercise.title);
    const Checked<TracedDecoding> decoding = DecodeWithTrace(exercise.received, *exercise.code);
    const DecoderTrace& trace = decoding->trace;
    const MatrixRows& g = exercise.code->Generator();
    const std::string caption =
        "Trellis-Diagramm, G = (" + g.row1 + ", " + g.row2 + ", " + g.row3 + "), Abstand: ";
    // Each row after the caption (and the received symbols), in order.
    const auto expect_rows = [&](const std::string& text, const std::string& heading, bool filled) {
      std::size_t at = text.find(heading);
      ASSERT_NE(at, std::string::npos) << heading;
      for (std::size_t s = 0; s < trace.States(); ++s) {
        std::string row = std::to_string(trace.Metric(0, s));
        for (std::size_t l = 1; filled && l <= trace.Steps(); ++l) {
          row += " " + std::to_string(trace.Metric(l, s));
        }
        row += " " + StateLabel(s, trace.m);
        const std::size_t next = text.find(" " + row + " ", at);
        EXPECT_NE(next, std::string::npos) << row;
        at = next;
      }
    };
    expect_rows(tasks, caption + "–", false);
    expect_rows(solutions, caption + decoding->distance.Text(','), true);
    EXPECT_EQ(solutions.find(caption + "–"), std::string::npos);
  }
}

// Text that looks like markup stays text on both parts; one exercise is
// "1 Aufgabe" on one page.
TEST(ExerciseSheetPdfTest, MarkupInAnExerciseIsPrintedAsText) {
  Exercise exercise;
  exercise.title = "Probe <b>fett</b> &amp;";
  // Holds tags, a bare ampersand, quotes and a ready-made entity. "&lt;" must come out as these
  // four characters; a "<" in its place would mean that the text was read as markup.
  exercise.task = "Zeile <i>eins</i> & \"zwei\"\n  Spalte  <td>  &lt;\nZeile <br> drei";
  exercise.solution = "x < y && y > z\n<pre>ende</pre>";
  exercise.parts.push_back({"Teil <1>", AnswerType::kText, {"a<b&c"}, {}});
  for (const SheetPart part : {SheetPart::kTasks, SheetPart::kSolutions}) {
    const ReadBack sheet = Read(ExerciseSheetPdf({exercise}, 1, 0, part));
    const std::vector<std::string> lines = SqueezedLines(sheet.text);
    EXPECT_TRUE(HasLine(lines, "Stufe 1 · Blatt Nr. 0 · 1 Aufgabe"));
    EXPECT_TRUE(HasLine(lines, "Aufgabe 1: Probe <b>fett</b> &amp;"));
    EXPECT_TRUE(HasLine(lines, "Zeile <i>eins</i> & \"zwei\""));
    // The double blanks of the task are squeezed to one, so this checks the characters and not the
    // column spacing.
    EXPECT_TRUE(HasLine(lines, "Spalte <td> &lt;"));
    EXPECT_TRUE(HasLine(lines, "Zeile <br> drei"));
    EXPECT_NE(Squeezed(sheet.text).find("Blatt Nr. 0 · Seite 1 von 1"), std::string::npos);
    if (part == SheetPart::kSolutions) {
      EXPECT_TRUE(HasLine(lines, "x < y && y > z"));
      EXPECT_TRUE(HasLine(lines, "<pre>ende</pre>"));
      EXPECT_TRUE(HasLine(lines, "Teil <1>: a<b&c"));
    } else {
      // The label itself contains markup and must end its line, without the answer.
      EXPECT_TRUE(HasLine(lines, "Teil <1>:"));
    }
  }
}

}  // namespace
}  // namespace viterbi
