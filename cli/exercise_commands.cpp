// Exercises: exercise (the task, and with --solution the worked solution) and
// check (a student's answer against it).

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "exercises/answer_check.h"
#include "exercises/exercise.h"
#include "exercises/moodle_xml.h"

namespace viterbi::cli {

namespace {

struct ExerciseOptions {
  std::string kind;
  int level = 1;
  std::uint64_t seed = 0;
  bool solution = false;
  bool json = false;
  std::string answer;
};

std::string KindNames() {
  std::string names;
  for (const ExerciseKind kind : kExerciseKinds) {
    names += (names.empty() ? "" : ", ") + std::string(KindName(kind));
  }
  return names;
}

std::string KindValidator(std::string& text) {
  return KindFromName(text) ? std::string() : "'" + text + "' is not a kind: " + KindNames();
}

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
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
      value > high) {
    return "'" + text + "' is not a " + noun + " from " + std::to_string(low) + " to " +
           std::to_string(high);
  }
  return {};
}

std::string SeedValidator(std::string& text) {
  return RangeError(text, 0, kMaxSeed, "seed");
}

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

struct SheetOptions {
  std::string kinds;
  int level = 1;
  int count = 10;
  std::uint64_t seed = 0;
  std::string moodle;
};

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(',', start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) {
      return parts;
    }
    start = end + 1;
  }
}

std::string KindsValidator(std::string& text) {
  for (std::string& name : SplitCommas(text)) {
    if (std::string error = KindValidator(name); !error.empty()) {
      return error;
    }
  }
  return {};
}

std::string CountValidator(std::string& text) {
  return RangeError(text, 1, kMaxSheetExercises, "count");
}

// Writes `content` to `path` whole or not at all: into a file beside it,
// renamed over it once complete.
void WriteWhole(const std::string& option, const std::string& path, const std::string& content) {
  const std::string partial = path + ".part";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << content;
    file.close();
    if (!file) {
      std::remove(partial.c_str());
      throw RefusedInput(option + ": cannot write '" + path + "'");
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  if (error) {
    std::remove(partial.c_str());
    throw RefusedInput(option + ": cannot write '" + path + "': " + error.message());
  }
}

int RunSheet(const SheetOptions& options, Session& session) {
  std::vector<ExerciseKind> kinds;
  for (const std::string& name : SplitCommas(options.kinds)) {
    kinds.push_back(*KindFromName(name));
  }
  // The options' checks passed: the sheet is not refused.
  const std::vector<Exercise> sheet = *MakeSheet(kinds, options.level, options.count, options.seed);
  WriteWhole("--moodle", options.moodle,
             MoodleXml(sheet, "VITERBI/Blatt " + std::to_string(options.seed)));
  session.out << sheet.size() << " Übungen geschrieben: " << options.moodle << "\n";
  return kExitSuccess;
}

Exercise MakeFor(const ExerciseOptions& options) {
  // The options' checks passed: the id is valid.
  return *MakeExercise({*KindFromName(options.kind), options.level, options.seed});
}

std::string PartLabels(const Exercise& exercise) {
  std::string labels;
  for (const AnswerPart& part : exercise.parts) {
    labels += (labels.empty() ? "" : "; ") + part.label;
  }
  return labels;
}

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
      Json entry{{"label", part.label}, {"items", part.item_labels.size()}};
      if (options.solution) {
        entry["expected"] = part.Expected();
      }
      parts.push_back(entry);
    }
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
  return outcome.right ? kExitSuccess : kExitRefused;
}

}  // namespace

void AddExerciseCommand(CLI::App& app, CommandRun& selected) {
  auto options = std::make_shared<ExerciseOptions>();
  CLI::App* command = app.add_subcommand("exercise", "Print an exercise (German) and its solution");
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
      app.add_subcommand("sheet", "Write a sheet of exercises for a Moodle question bank");
  command->add_option("--kinds", options->kinds, "Kinds of exercise, in turn: " + KindNames())
      ->type_name("LIST")
      ->check(CLI::Validator(KindsValidator, "LIST"))
      ->required();
  command->add_option("--level", options->level, "Level: 1, 2 or 3")
      ->check(CLI::Validator(LevelValidator, "1..3"))
      ->capture_default_str();
  command->add_option("--count", options->count, "Exercises on the sheet, 1 to 200")
      ->check(CLI::Validator(CountValidator, "N"))
      ->capture_default_str();
  command->add_option("--seed", options->seed, "Number of the sheet, 0 to 4294967295")
      ->check(CLI::Validator(SeedValidator, "S"))
      ->capture_default_str();
  command->add_option("--moodle", options->moodle, "Moodle XML file to write")
      ->type_name("FILE")
      ->required();
  command->footer(
      "The sheet's seed makes the sheet again: every exercise takes its own seed from\n"
      "it, the kinds in turn. The Moodle XML file holds one cloze question per\n"
      "exercise with fields Moodle grades itself and the worked solution as feedback;\n"
      "it is written whole or not at all.\n\n"
      "Example:\n"
      "  $ viterbi-cli sheet --kinds encode,decode --count 10 --seed 2027 --moodle blatt.xml\n"
      "  10 Übungen geschrieben: blatt.xml");
  SelectOnParse(*command, options, selected, RunSheet);
}

}  // namespace viterbi::cli
