// Exercises: exercise (the task, and with --solution the worked solution) and
// check (a student's answer against it).

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/whole_files.h"
#include "exercises/answer_check.h"
#include "exercises/exercise.h"
#include "exercises/ilias_pool.h"
#include "exercises/moodle_xml.h"
#include "exercises/qti21_package.h"

#ifdef VITERBI_SHEET_PDF
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#include "sheets/exercise_sheet_pdf.h"
#endif

namespace viterbi::cli {

namespace {

// Registers the exercise, check and sheet subcommands and runs them. exercise and check both
// rebuild an exercise from kind, level and seed, so nothing is stored between printing a task and
// checking its answer. sheet makes a list of exercises, renders it in memory into each requested
// format and then writes the files together. The validators run during parsing, and the Run
// functions depend on them: they dereference the results of KindFromName, MakeExercise and
// MakeSheet without a test. PDF output exists only in builds with VITERBI_SHEET_PDF, where
// PdfApplication supplies the Qt application it needs.
struct ExerciseOptions {
  std::string kind;
  int level = 1;
  std::uint64_t seed = 0;
  bool solution = false;
  bool json = false;
  std::string answer;
};

// Builds the list from kExerciseKinds, so the help and the error message follow that array when a
// kind is added.
std::string KindNames() {
  std::string names;
  for (const ExerciseKind kind : kExerciseKinds) {
    names += (names.empty() ? "" : ", ") + std::string(KindName(kind));
  }
  return names;
}

// Follows CLI11's validator convention: an empty string accepts, other text is the error. The
// parameter is a non-const reference because CLI11 lets validators rewrite the text; this one
// leaves it alone.
std::string KindValidator(std::string& text) {
  return KindFromName(text) ? std::string() : "'" + text + "' is not a kind: " + KindNames();
}

// Compares the text itself, so spellings such as 01 or +1 are refused although they would convert
// to a number.
std::string LevelValidator(std::string& text) {
  return text == "1" || text == "2" || text == "3" ? std::string()
                                                   : "'" + text + "' is not a level: 1, 2 or 3";
}

// Empty when `text` is a whole number in low .. high, else the message
// "'<text>' is not a <noun> from <low> to <high>".
std::string RangeError(const std::string& text, std::uint64_t low, std::uint64_t high,
                       const char* noun) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit and accepts neither a sign nor
  // leading space here. Comparing end with the end of the text therefore refuses 12x, and error
  // covers text without digits and numbers too large for 64 bits. For the range 1 to 200, 200
  // passes while 0 and 201 fail.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
      value > high) {
    return "'" + text + "' is not a " + noun + " from " + std::to_string(low) + " to " +
           std::to_string(high);
  }
  return {};
}

// The help texts of --seed spell out the upper bound as a number, so they have to change together
// with kMaxSeed.
std::string SeedValidator(std::string& text) {
  return RangeError(text, 0, kMaxSeed, "seed");
}

// Shared by exercise and check, so the same options name the same exercise in both. The options
// are bound to the caller's struct, which must outlive parsing.
void AddExerciseOptions(CLI::App& command, ExerciseOptions& options) {
  command.add_option("--kind", options.kind, "Kind of exercise: " + KindNames())
      ->check(CLI::Validator(KindValidator, "KIND"))
      ->required();
  command
      .add_option("--level", options.level, "Level: 1 (K = 3, short), 2, 3 (K = 4 or 5, longer)")
      ->check(CLI::Validator(LevelValidator, "1..3"))
      ->capture_default_str();
  command.add_option("--seed", options.seed, "Number of the exercise, 0 to 4294967295")
      ->check(CLI::Validator(SeedValidator, "S"))
      ->capture_default_str();
  AddJsonFlag(command, options.json);
}

// The kinds are kept as the raw comma-separated text and split again in RunSheet. An empty path
// means that this file was not requested.
struct SheetOptions {
  std::string kinds;
  int level = 1;
  int count = 10;
  std::uint64_t seed = 0;
  std::string pdf;
  std::string solutions;
  std::string moodle;
  std::string qti21;
  std::string ilias;
};

// Keeps empty pieces: "a,,b" gives three parts, and an empty text gives one empty part.
// KindsValidator thus sees every piece, including the one after a trailing comma.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(',', start);
    // For the last piece end is npos, and npos - start is still longer than the rest, so substr
    // takes all that remains. In "encode,decode" the first pass takes 6 characters from 0, the
    // second everything from 7.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) {
      return parts;
    }
    start = end + 1;
  }
}

// Stops at the first bad name and returns its message. Passing means that each piece is a known
// kind, which RunSheet relies on when it splits the same text.
std::string KindsValidator(std::string& text) {
  for (std::string& name : SplitCommas(text)) {
    if (std::string error = KindValidator(name); !error.empty()) {
      return error;
    }
  }
  return {};
}

// The help of --count states its bounds as numbers, so they must change together with
// kMaxSheetExercises.
std::string CountValidator(std::string& text) {
  return RangeError(text, 1, kMaxSheetExercises, "count");
}

// The pool's name ILIAS reads from the archive's file name: without the
// folder and ".zip"; empty when the name does not end in ".zip".
std::string IliasPoolName(const std::string& path) {
  const std::filesystem::path file(path);
  // extension() is the part from the last dot and the comparison is case-sensitive:
  // out/blatt_qpl.zip gives blatt_qpl, while blatt_qpl.ZIP gives an empty name.
  return file.extension() == ".zip" ? file.stem().string() : std::string();
}

// A usage error unless the sheet goes to at least one file, each to its own.
void CheckWholeFiles(const SheetOptions& options) {
  // Holds the files seen so far in a comparable form, each with the option that named it, so that
  // a clash can name both options.
  std::vector<std::pair<const char*, std::filesystem::path>> named;
  for (const auto& [option, path] :
       {std::pair{"--pdf", &options.pdf}, std::pair{"--solutions", &options.solutions},
        std::pair{"--moodle", &options.moodle}, std::pair{"--qti21", &options.qti21},
        std::pair{"--ilias", &options.ilias}}) {
    if (path->empty()) {
      continue;
    }
    // Makes different spellings of a path comparable: blatt.xml and ./blatt.xml become the same
    // absolute path. This works on the path's text, so the file need not exist yet.
    const std::filesystem::path normal = std::filesystem::absolute(*path).lexically_normal();
    // Comparing with the earlier files is enough to test every pair once. With --pdf a --moodle a
    // the error belongs to --moodle and mentions --pdf.
    for (const auto& [other_option, other] : named) {
      if (other == normal) {
        throw CLI::ValidationError(option, "'" + *path + "' is also the file of " + other_option);
      }
    }
    named.emplace_back(option, normal);
  }
  if (named.empty()) {
    throw CLI::RequiredError(
        "a file to write is required: --pdf, --solutions, --moodle, --qti21 or --ilias",
        CLI::ExitCodes::RequiredError);
  }
  // A path that does not end in .zip reaches IsIliasPoolName as an empty name.
  if (!options.ilias.empty() && !IsIliasPoolName(IliasPoolName(options.ilias))) {
    throw CLI::ValidationError("--ilias",
                               "'" + options.ilias +
                                   "' is not named as ILIAS finds a pool: the name must contain "
                                   "qpl and end in .zip, e.g. blatt_qpl.zip");
  }
}

#ifdef VITERBI_SHEET_PDF
// Qt lays a PDF's text out with the fonts of a GUI application. When none
// runs, one runs while this object lives, on the offscreen platform, so that
// no display is needed. Qt's warnings (no XDG_RUNTIME_DIR and the like) say
// nothing about the sheet and stay off standard error meanwhile.
class PdfApplication {
 public:
  PdfApplication() {
    // Qt allows one application object per process, so an existing one is used as it is, and its
    // message handler stays in place.
    if (QCoreApplication::instance() == nullptr) {
      // Installed before the application is constructed, because its start-up already produces
      // warnings.
      previous_handler_ = qInstallMessageHandler(DropWarnings);  // Qt's own when none was set
      application_.emplace(argc_, argv_.data());
    }
  }
  ~PdfApplication() {
    // Undoes only what this object set up. The application goes first, while the filter is still
    // installed, so that messages from its shutdown are filtered too; then the earlier handler
    // returns.
    if (application_) {
      application_.reset();
      qInstallMessageHandler(previous_handler_);
    }
  }
  // argv_ points into this object's own character arrays, so a copy would point into the original.
  PdfApplication(const PdfApplication&) = delete;
  PdfApplication& operator=(const PdfApplication&) = delete;

 private:
  // Qt takes a plain function pointer as handler, so this is static and finds the earlier handler
  // in a static member. Critical and fatal messages are passed on; debug, info and warning
  // messages are dropped.
  static void DropWarnings(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
      previous_handler_(type, context, message);
    }
  }

  // Qt keeps argc and argv for the application's life and takes out the
  // arguments it has read.
  char program_[12] = "viterbi-cli";
  char platform_option_[10] = "-platform";
  char platform_[10] = "offscreen";
  // The closing null ends the list as in main's argv and is not counted in argc_, which is 3.
  std::array<char*, 4> argv_{program_, platform_option_, platform_, nullptr};
  // QGuiApplication takes argc by reference, so this has to be a modifiable member that lives as
  // long as the application.
  int argc_ = 3;
  static inline QtMessageHandler previous_handler_ = nullptr;
  // Declared last, so it is destroyed before the argument arrays it refers to. Empty when another
  // application was already running.
  std::optional<QGuiApplication> application_;
};

std::string SheetPdf(const std::vector<Exercise>& sheet, const SheetOptions& options,
                     SheetPart part) {
  const QByteArray pdf = ExerciseSheetPdf(sheet, options.level, options.seed, part);
  // The length is passed explicitly because a PDF may contain zero bytes, at which a copy from the
  // pointer alone would end.
  return std::string(pdf.constData(), static_cast<std::size_t>(pdf.size()));
}
#endif

std::vector<WholeFile> WholeFiles(const std::vector<Exercise>& sheet, const SheetOptions& options) {
  std::vector<WholeFile> files;
#ifdef VITERBI_SHEET_PDF
  // One application serves both PDF files and lives until the function returns. It starts only
  // when a PDF is requested, so the other formats do not need it, and emplace builds it in place
  // because the class cannot be copied.
  std::optional<PdfApplication> application;
  if (!options.pdf.empty() || !options.solutions.empty()) {
    application.emplace();
  }
  if (!options.pdf.empty()) {
    files.push_back({"--pdf", options.pdf, SheetPdf(sheet, options, SheetPart::kTasks)});
  }
  if (!options.solutions.empty()) {
    files.push_back(
        {"--solutions", options.solutions, SheetPdf(sheet, options, SheetPart::kSolutions)});
  }
#else
  // Without Qt the request is refused before any content is built. When both PDF options are
  // given, the message names --pdf.
  if (!options.pdf.empty() || !options.solutions.empty()) {
    throw RefusedInput(std::string(options.pdf.empty() ? "--solutions" : "--pdf") +
                       ": PDF sheets need the build with Qt");
  }
#endif
  if (!options.moodle.empty()) {
    files.push_back({"--moodle", options.moodle,
                     MoodleXml(sheet, SheetCategory(options.seed))});
  }
  if (!options.qti21.empty()) {
    files.push_back({"--qti21", options.qti21, Qti21Package(sheet, options.seed)});
  }
  if (!options.ilias.empty()) {
    // The pool's name is derived from the path exactly as CheckWholeFiles tested it, so content
    // and file name agree.
    files.push_back({"--ilias", options.ilias,
                     IliasPool(sheet, options.seed, IliasPoolName(options.ilias))});
  }
  return files;
}

int RunSheet(const SheetOptions& options, Session& session) {
  std::vector<ExerciseKind> kinds;
  for (const std::string& name : SplitCommas(options.kinds)) {
    // KindsValidator has accepted every piece of this text, so the optional has a value. The order
    // of the list and any repeated kinds are kept.
    kinds.push_back(*KindFromName(name));
  }
  // The options' checks passed: the sheet is not refused.
  const std::vector<Exercise> sheet = *MakeSheet(kinds, options.level, options.count, options.seed);
  // All contents are built before the first write, so a refusal while rendering one format leaves
  // none of the files written.
  const std::vector<WholeFile> files = WholeFiles(sheet, options);
  WriteAllWhole(files);
  std::string paths;
  for (const WholeFile& file : files) {
    // Lists the files in the order WholeFiles added them, not in the order of the command line.
    paths += (paths.empty() ? "" : ", ") + file.path;
  }
  session.out << sheet.size() << " Übungen geschrieben: " << paths << "\n";
  return kExitSuccess;
}

// The id of kind, level and seed determines the exercise completely, so check obtains the very
// exercise that was printed without reading a file.
Exercise MakeFor(const ExerciseOptions& options) {
  // The options' checks passed: the id is valid.
  return *MakeExercise({*KindFromName(options.kind), options.level, options.seed});
}

// Joins with the semicolon that separates the parts of an answer given to check, so the printed
// line shows the student the form to follow: labels A and B give "A; B".
std::string PartLabels(const Exercise& exercise) {
  std::string labels;
  for (const AnswerPart& part : exercise.parts) {
    labels += (labels.empty() ? "" : "; ") + part.label;
  }
  return labels;
}

// Joined like the labels, so the solution's answer line matches the label line part by part.
std::string ExpectedAnswer(const Exercise& exercise) {
  std::string answer;
  for (const AnswerPart& part : exercise.parts) {
    answer += (answer.empty() ? "" : "; ") + part.Expected();
  }
  return answer;
}

int RunExercise(const ExerciseOptions& options, Session& session) {
  const Exercise exercise = MakeFor(options);
  if (options.json) {
    Json parts = Json::array();
    for (const AnswerPart& part : exercise.parts) {
      // The entry always gives the number of items, so a reader of the JSON knows how many values
      // a part takes even without the solution.
      Json entry{{"label", part.label}, {"items", part.item_labels.size()}};
      // Expected values appear only with --solution; otherwise the JSON of a task would give its
      // answers away.
      if (options.solution) {
        entry["expected"] = part.Expected();
      }
      parts.push_back(entry);
    }
    // Kind, level and seed are repeated in the document so that it carries all that check needs to
    // find the exercise again.
    Json document{{"kind", options.kind},    {"level", options.level}, {"seed", options.seed},
                  {"title", exercise.title}, {"task", exercise.task},  {"parts", parts}};
    if (options.solution) {
      document["solution"] = exercise.solution;
    }
    WriteJson(session.out, document);
    return kExitSuccess;
  }
  session.out << exercise.title << "\n\n"
              << exercise.task << "\n\nAntwort: " << PartLabels(exercise) << "\n";
  if (options.solution) {
    session.out << "\nLösung:\n"
                << exercise.solution << "\n\nAntwort: " << ExpectedAnswer(exercise) << "\n";
  }
  return kExitSuccess;
}

int RunCheck(const ExerciseOptions& options, Session& session) {
  const Exercise exercise = MakeFor(options);
  std::string name = "ANSWER";
  const std::string answer = ResolveArgument(options.answer, name, session);
  // The answer is split into its parts first, then compared with the rebuilt exercise. The outcome
  // holds the verdict and the messages, and both output forms draw on it.
  const CheckOutcome outcome = CheckAnswers(exercise, SplitAnswer(answer));
  if (options.json) {
    WriteJson(session.out, Json{{"right", outcome.right}, {"mistakes", outcome.messages}});
  } else if (outcome.right) {
    session.out << "Richtig.\n";
  } else {
    for (const std::string& message : outcome.messages) {
      session.out << message << '\n';
    }
  }
  // A wrong answer sets the exit status in JSON mode as well, so a script can go by the status
  // without reading the output.
  return outcome.right ? kExitSuccess : kExitRefused;
}

}  // namespace

void AddExerciseCommand(CLI::App& app, CommandRun& selected) {
  auto options = std::make_shared<ExerciseOptions>();
  CLI::App* command = app.add_subcommand("exercise", "Print an exercise (German) and its solution");
  // The bindings refer to fields of the shared struct, which the callback registered by
  // SelectOnParse keeps alive.
  AddExerciseOptions(*command, *options);
  command->add_flag("--solution", options->solution, "Also print the worked solution");
  command->footer(
      "Kind, level and seed determine the exercise: the same three give the same exercise\n"
      "on every machine. Kinds: table (trellis table), encode, decode (information,\n"
      "distance, the path metrics after a step), errors (error pattern), text (text code),\n"
      "properties (free distance, paths, catastrophic, rate). The last line names the\n"
      "parts of the answer, separated by \";\" as check takes them.\n"
      "JSON: {\"kind\": ..., \"level\": ..., \"seed\": ..., \"title\": ..., \"task\": ...,\n"
      "\"parts\": [{\"label\": ..., \"items\": N, \"expected\": ...}], \"solution\": ...}\n"
      "(expected and solution with --solution only)\n\n"
      "Example:\n"
      "  $ viterbi-cli exercise --kind encode --level 1 --seed 1\n"
      "  Kodieren, Stufe 1, Nr. 1\n"
      "  ...");
  SelectOnParse(*command, options, selected, RunExercise);
}

void AddCheckCommand(CLI::App& app, CommandRun& selected) {
  // Uses the same struct as exercise; --solution is not offered here, so that field keeps its
  // false, and the answer is filled instead.
  auto options = std::make_shared<ExerciseOptions>();
  CLI::App* command = app.add_subcommand("check", "Check an answer to an exercise");
  AddExerciseOptions(*command, *options);
  command
      ->add_option("ANSWER", options->answer,
                   "The answer's parts separated by \";\"; - reads a line of standard input")
      ->required();
  command->footer(
      "Bits, numbers and bytes may be separated by spaces or commas; hexadecimal in\n"
      "upper or lower case, a distance as 2,5 or 2.5, yes/no as ja/nein. Prints\n"
      "\"Richtig.\" and exits with 0, or names every wrong part (German) and exits with 1.\n"
      "JSON: {\"right\": true|false, \"mistakes\": [...]}\n\n"
      "Example:\n"
      "  $ viterbi-cli check --kind encode --seed 1 \"011 001 111 001 111 001 100\"\n"
      "  Richtig.");
  SelectOnParse(*command, options, selected, RunCheck);
}

void AddSheetCommand(CLI::App& app, CommandRun& selected) {
  auto options = std::make_shared<SheetOptions>();
  CLI::App* command =
      app.add_subcommand("sheet",
                         "Write a sheet of exercises: PDF to print, Moodle XML, QTI 2.1, ILIAS");
  command->add_option("--kinds", options->kinds, "Kinds of exercise, in turn: " + KindNames())
      ->type_name("LIST")
      ->check(CLI::Validator(KindsValidator, "LIST"))
      ->required();
  // Level and seed are registered again here because AddExerciseOptions would also add a required
  // single --kind and --json.
  command->add_option("--level", options->level, "Level: 1, 2 or 3")
      ->check(CLI::Validator(LevelValidator, "1..3"))
      ->capture_default_str();
  command->add_option("--count", options->count, "Exercises on the sheet, 1 to 200")
      ->check(CLI::Validator(CountValidator, "N"))
      ->capture_default_str();
  command->add_option("--seed", options->seed, "Number of the sheet, 0 to 4294967295")
      ->check(CLI::Validator(SeedValidator, "S"))
      ->capture_default_str();
  // None of the file options is required by itself; that at least one is given is a rule across
  // all five, which CheckWholeFiles tests.
  command->add_option("--pdf", options->pdf, "PDF file of the tasks to write (A4, German)")
      ->type_name("FILE");
  command
      ->add_option("--solutions", options->solutions,
                   "PDF file of the tasks with worked solutions and answers to write")
      ->type_name("FILE");
  command->add_option("--moodle", options->moodle, "Moodle XML file to write")->type_name("FILE");
  command
      ->add_option("--qti21", options->qti21,
                   "QTI 2.1 content package (ZIP) to write: OpenOlat, OPAL/ONYX, Inspera, TAO")
      ->type_name("FILE");
  command
      ->add_option("--ilias", options->ilias,
                   "ILIAS question pool (ZIP) to write; the name contains qpl: blatt_qpl.zip")
      ->type_name("FILE");
  command->footer(
      "At least one of --pdf, --solutions, --moodle, --qti21 and --ilias. The sheet's\n"
      "seed makes the sheet again: every exercise takes its own seed from it, the kinds\n"
      "in turn. The PDF files (A4) hold the tasks with a line for each answer, or the\n"
      "tasks with the worked solutions and the answers; their heading names level, seed\n"
      "and count. The Moodle XML file holds one cloze question per exercise with fields\n"
      "Moodle grades itself and the worked solution as feedback. The QTI 2.1 package\n"
      "(imsmanifest.xml, one item per exercise, a test listing them) and the ILIAS\n"
      "question pool (cloze questions; ILIAS finds the pool by the file's name, which\n"
      "must contain qpl) hold the same fields, graded by the platform, and the solution\n"
      "as feedback after the attempt. The files are written all or none, each whole.\n\n"
      "Example:\n"
      "  $ viterbi-cli sheet --kinds encode,decode --count 10 --seed 2027 \\\n"
      "      --pdf blatt.pdf --solutions loesung.pdf --moodle blatt.xml\n"
      "  10 Übungen geschrieben: blatt.pdf, loesung.pdf, blatt.xml");
  // Runs once the options of sheet have been read, so CheckWholeFiles sees all paths together. Its
  // exceptions are CLI11's own parse errors and are thus reported like other usage errors, before
  // any exercise is made. Capturing the shared pointer by value keeps the options alive for the
  // callback.
  command->parse_complete_callback([options] { CheckWholeFiles(*options); });
  SelectOnParse(*command, options, selected, RunSheet);
}

}  // namespace viterbi::cli
