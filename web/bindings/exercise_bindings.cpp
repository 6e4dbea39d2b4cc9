// The exercise pages' calls: an exercise made from kind, level and number, the
// answer checked part by part, the trellis step a decoding answer goes wrong
// at, and a sheet of exercises for printing and as Moodle XML. The fields are
// checked here, once, as the desktop checks them; every text is UTF-8 as the
// exercises write it. The sheet's files for the course platforms are the
// command line's, byte for byte.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exercises/answer_check.h"
#include "exercises/exercise.h"
#include "exercises/ilias_pool.h"
#include "exercises/moodle_xml.h"
#include "exercises/qti21_package.h"
#include "web/bindings/input_checks.h"
#include "web/bindings/page_values.h"
#include "web/bindings/text_conversion.h"

namespace viterbi::web {

namespace {

using emscripten::val;

val KindList() {
  val list = val::array();
  for (const ExerciseKind kind : kExerciseKinds) {
    val entry = val::object();
    entry.set("name", std::string(KindName(kind)));
    entry.set("title", std::string(KindTitle(kind)));
    list.call<void>("push", entry);
  }
  return list;
}

Checked<ExerciseKind> CheckedKind(const std::string& name) {
  if (const std::optional<ExerciseKind> kind = KindFromName(name)) {
    return *kind;
  }
  return Checked<ExerciseKind>::Refused("Unbekannte Art von Übung: '" + name + "'.");
}

// The exercise of the fields: kind, level and "Nr." as typed.
Checked<Exercise> CheckedExercise(const std::string& kind_name, int level,
                                  const std::string& seed_text) {
  const Checked<ExerciseKind> kind = CheckedKind(kind_name);
  if (!kind) {
    return Checked<Exercise>::Refused(kind.why());
  }
  const Checked<std::int64_t> seed = CheckedInteger("Nr.", seed_text);
  if (!seed) {
    return Checked<Exercise>::Refused(seed.why());
  }
  // A negative number wraps beyond kMaxSeed and is refused with the others.
  return MakeExercise({*kind, level, static_cast<std::uint64_t>(*seed)});
}

val Parts(const Exercise& exercise) {
  val parts = val::array();
  for (const AnswerPart& part : exercise.parts) {
    val entry = val::object();
    entry.set("label", part.label);
    entry.set("items", static_cast<double>(part.item_labels.size()));
    entry.set("expected", part.Expected());
    parts.call<void>("push", entry);
  }
  return parts;
}

// As the desktop's "Lösung zeigen" writes it: the worked solution, then the
// answer of every part.
std::string SolutionText(const Exercise& exercise) {
  std::string text = "Lösung:\n" + exercise.solution + "\n";
  for (const AnswerPart& part : exercise.parts) {
    text += "\n" + part.label + ": " + part.Expected();
  }
  return text;
}

// {ok, kind, level, seed, title, task, parts: [{label, items, expected}],
// solution, solutionText, decoding}: decoding, for a decoding exercise, is
// {received, rows}, the word and code the trellis page decodes; else null.
val ExerciseFor(const std::string& kind_name, int level, const std::string& seed_text) {
  const Checked<Exercise> exercise = CheckedExercise(kind_name, level, seed_text);
  if (!exercise) {
    return Refused(exercise.refusal());
  }
  val result = Accepted();
  result.set("kind", std::string(KindName(exercise->id.kind)));
  result.set("level", exercise->id.level);
  result.set("seed", static_cast<double>(exercise->id.seed));
  result.set("title", exercise->title);
  result.set("task", exercise->task);
  result.set("parts", Parts(*exercise));
  result.set("solution", exercise->solution);
  result.set("solutionText", SolutionText(*exercise));
  val decoding = val::null();
  if (exercise->id.kind == ExerciseKind::kDecode && exercise->code) {
    decoding = val::object();
    decoding.set("received", ToPage(exercise->received));
    decoding.set("rows", PageRowsOf(exercise->code->Rows()));
  }
  result.set("decoding", decoding);
  return result;
}

std::vector<std::string> Answers(const val& answers) {
  return emscripten::vecFromJSArray<std::string>(answers);
}

// {ok, right, messages}: "Richtig." is the page's when right.
val CheckExercise(const std::string& kind_name, int level, const std::string& seed_text,
                  const val& answers) {
  const Checked<Exercise> exercise = CheckedExercise(kind_name, level, seed_text);
  if (!exercise) {
    return Refused(exercise.refusal());
  }
  const CheckOutcome outcome = CheckAnswers(*exercise, Answers(answers));
  val result = Accepted();
  result.set("right", outcome.right);
  val messages = val::array();
  for (const std::string& message : outcome.messages) {
    messages.call<void>("push", message);
  }
  result.set("messages", messages);
  return result;
}

// {ok, step}: the first trellis step where a decoding answer goes wrong, or
// null when none does (the trellis then shows the last step).
val WrongStep(const std::string& kind_name, int level, const std::string& seed_text,
              const val& answers) {
  const Checked<Exercise> exercise = CheckedExercise(kind_name, level, seed_text);
  if (!exercise) {
    return Refused(exercise.refusal());
  }
  const std::optional<std::size_t> step = FirstWrongStep(*exercise, Answers(answers));
  val result = Accepted();
  result.set("step", step ? val(static_cast<double>(*step)) : val::null());
  return result;
}

// ---- Sheets.

struct SheetChoice {
  std::vector<Exercise> exercises;
  int level = 1;
  std::uint64_t seed = 0;
};

// The sheet's fields: the kinds ticked, the level, "Anzahl" and "Nr. des
// Blatts" as typed; refused as the desktop refuses them.
Checked<SheetChoice> CheckedSheet(const val& kind_names, int level, const std::string& count_text,
                                  const std::string& seed_text) {
  using Result = Checked<SheetChoice>;
  std::vector<ExerciseKind> kinds;
  for (const std::string& name : emscripten::vecFromJSArray<std::string>(kind_names)) {
    const Checked<ExerciseKind> kind = CheckedKind(name);
    if (!kind) {
      return Result::Refused(kind.why());
    }
    kinds.push_back(*kind);
  }
  const Checked<std::int64_t> count = CheckedInteger("Anzahl", count_text);
  if (!count) {
    return Result::Refused(count.why());
  }
  const Checked<std::int64_t> seed = CheckedInteger("Nr. des Blatts", seed_text);
  if (!seed) {
    return Result::Refused(seed.why());
  }
  const auto sheet_seed = static_cast<std::uint64_t>(*seed);
  Checked<std::vector<Exercise>> sheet = MakeSheet(kinds, level, *count, sheet_seed);
  if (!sheet) {
    return Result::Refused(sheet.why());
  }
  return SheetChoice{std::move(*sheet), level, sheet_seed};
}

// Characters of a UTF-8 line, for the width of a fixed-pitch block.
std::size_t Columns(std::string_view line) {
  return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) {
      return lines;
    }
    text.remove_prefix(end + 1);
  }
}

// Columns set by runs of spaces need a fixed pitch.
bool ColumnAligned(std::string_view line) {
  return line.starts_with(' ') || line.find("  ") != std::string_view::npos;
}

val Block(bool fixed, const std::vector<std::string_view>& lines) {
  std::string text;
  std::size_t columns = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += (i == 0 ? "" : "\n") + std::string(lines[i]);
    columns = std::max(columns, Columns(lines[i]));
  }
  val block = val::object();
  block.set("fixed", fixed);
  block.set("text", text);
  block.set("columns", static_cast<double>(columns));
  return block;
}

// The task as the printed sheet sets it: prose lines as paragraphs, runs of
// column-aligned lines as fixed-pitch blocks.
val TaskBlocks(const std::string& task) {
  val blocks = val::array();
  std::vector<std::string_view> run;
  bool aligned = false;
  for (const std::string_view line : Lines(task)) {
    if (!run.empty() && ColumnAligned(line) != aligned) {
      blocks.call<void>("push", Block(aligned, run));
      run.clear();
    }
    aligned = ColumnAligned(line);
    run.push_back(line);
  }
  blocks.call<void>("push", Block(aligned, run));
  return blocks;
}

std::string ExerciseCount(std::size_t count) {
  return count == 1 ? "1 Aufgabe" : std::to_string(count) + " Aufgaben";
}

// {ok, heading, solutionsHeading, line, sheetName, exercises: [{heading,
// blocks: [{fixed, text, columns}], parts: [{label, expected}], solution,
// solutionColumns}]}: the printed sheet's texts, as the desktop's PDF has them.
val SheetFor(const val& kind_names, int level, const std::string& count_text,
             const std::string& seed_text) {
  const Checked<SheetChoice> sheet = CheckedSheet(kind_names, level, count_text, seed_text);
  if (!sheet) {
    return Refused(sheet.refusal());
  }
  const std::string sheet_name = "Blatt Nr. " + std::to_string(sheet->seed);
  val result = Accepted();
  result.set("heading", std::string("Übungsblatt Kanalkodierung"));
  result.set("solutionsHeading", std::string("Lösungen zum Übungsblatt"));
  result.set("line", "Stufe " + std::to_string(sheet->level) + " · " + sheet_name + " · " +
                         ExerciseCount(sheet->exercises.size()));
  result.set("sheetName", sheet_name);
  val exercises = val::array();
  int number = 0;
  for (const Exercise& exercise : sheet->exercises) {
    val entry = val::object();
    entry.set("heading", "Aufgabe " + std::to_string(++number) + ": " + exercise.title);
    entry.set("blocks", TaskBlocks(exercise.task));
    entry.set("parts", Parts(exercise));
    entry.set("solution", exercise.solution);
    std::size_t columns = 0;
    for (const std::string_view line : Lines(exercise.solution)) {
      columns = std::max(columns, Columns(line));
    }
    entry.set("solutionColumns", static_cast<double>(columns));
    exercises.call<void>("push", entry);
  }
  result.set("exercises", exercises);
  return result;
}

// {ok, xml, fileName}: the Moodle question bank of the sheet, as
// `viterbi-cli sheet --moodle` writes it.
val MoodleFor(const val& kind_names, int level, const std::string& count_text,
              const std::string& seed_text) {
  const Checked<SheetChoice> sheet = CheckedSheet(kind_names, level, count_text, seed_text);
  if (!sheet) {
    return Refused(sheet.refusal());
  }
  val result = Accepted();
  result.set("xml", MoodleXml(sheet->exercises, SheetCategory(sheet->seed)));
  result.set("fileName", "blatt-" + std::to_string(sheet->seed) + ".xml");
  return result;
}

// A file of bytes for the page to save: {ok, bytes (a Uint8Array, a copy),
// fileName}.
val BinaryFile(const std::string& bytes, const std::string& file_name) {
  val result = Accepted();
  result.set("bytes", val::global("Uint8Array")
                          .new_(emscripten::typed_memory_view(
                              bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()))));
  result.set("fileName", file_name);
  return result;
}

// The QTI 2.1 content package of the sheet, as `viterbi-cli sheet --qti21`
// writes it, named as the desktop names it: "blatt-2027-qti21.zip".
val Qti21For(const val& kind_names, int level, const std::string& count_text,
             const std::string& seed_text) {
  const Checked<SheetChoice> sheet = CheckedSheet(kind_names, level, count_text, seed_text);
  if (!sheet) {
    return Refused(sheet.refusal());
  }
  return BinaryFile(Qti21Package(sheet->exercises, sheet->seed),
                    "blatt-" + std::to_string(sheet->seed) + "-qti21.zip");
}

// The ILIAS question pool of the sheet, as `viterbi-cli sheet --ilias
// blatt-2027_qpl.zip` writes it: ILIAS finds the pool by the archive's name.
val IliasFor(const val& kind_names, int level, const std::string& count_text,
             const std::string& seed_text) {
  const Checked<SheetChoice> sheet = CheckedSheet(kind_names, level, count_text, seed_text);
  if (!sheet) {
    return Refused(sheet.refusal());
  }
  const std::string pool = "blatt-" + std::to_string(sheet->seed) + "_qpl";
  return BinaryFile(IliasPool(sheet->exercises, sheet->seed, pool), pool + ".zip");
}

}  // namespace

EMSCRIPTEN_BINDINGS(exercises) {
  using namespace emscripten;
  function("exerciseKinds", &KindList);
  function("exercise", &ExerciseFor);
  function("checkExercise", &CheckExercise);
  function("wrongStep", &WrongStep);
  function("exerciseSheet", &SheetFor);
  function("moodleSheet", &MoodleFor);
  function("qti21Sheet", &Qti21For);
  function("iliasSheet", &IliasFor);
}

}  // namespace viterbi::web
