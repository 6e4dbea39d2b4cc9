/*
 * Turns an id of kind, level and seed into a finished exercise, and a list of kinds into a sheet
 * of them. MakeExercise checks the id, starts one random stream from it, lets the maker of the
 * kind fill in the content and then adds id and title. MakeSheet runs a stream of its own that
 * yields nothing but seeds, so each exercise on a sheet passes through MakeExercise and can be
 * made again alone from its id. Refusals travel upwards as German messages inside Checked.
 */
#include "exercises/exercise.h"

#include <utility>

#include "exercises/exercise_common.h"
#include "exercises/exercise_random.h"

namespace viterbi {

namespace {

struct KindNames {
  ExerciseKind kind;
  std::string_view name;
  std::string_view title;
};

// The rows stand in the order of the enumerators, because NamesOf uses the value of the kind as
// the index. A new kind needs its row at the same position.
constexpr std::array<KindNames, 6> kKindNames = {{
    {ExerciseKind::kTable, "table", "Trellis-Tabelle"},
    {ExerciseKind::kEncode, "encode", "Kodieren"},
    {ExerciseKind::kDecode, "decode", "Dekodieren"},
    {ExerciseKind::kErrors, "errors", "Fehlermuster"},
    {ExerciseKind::kText, "text", "Textcode"},
    {ExerciseKind::kProperties, "properties", "Code-Eigenschaften"},
}};

const KindNames& NamesOf(ExerciseKind kind) {
  return kKindNames[static_cast<std::size_t>(kind)];
}

Checked<Exercise> ExerciseOfKind(ExerciseKind kind, ExerciseRandom& random, int level) {
  switch (kind) {
    case ExerciseKind::kTable:
      return detail::TableExercise(random, level);
    case ExerciseKind::kEncode:
      return detail::EncodeExercise(random, level);
    case ExerciseKind::kDecode:
      return detail::DecodeExercise(random, level);
    case ExerciseKind::kErrors:
      return detail::ErrorsExercise(random, level);
    case ExerciseKind::kText:
      return detail::TextExercise(random, level);
    case ExerciseKind::kProperties:
      return detail::PropertiesExercise(random, level);
  }
  // Reached only when `kind` holds a value outside the enumerators, since each case returns.
  return Exercise();
}

}  // namespace

std::string_view KindName(ExerciseKind kind) {
  return NamesOf(kind).name;
}

std::string_view KindTitle(ExerciseKind kind) {
  return NamesOf(kind).title;
}

// The match is exact: "Table" or an empty name gives nullopt.
std::optional<ExerciseKind> KindFromName(std::string_view name) {
  for (const KindNames& names : kKindNames) {
    if (names.name == name) {
      return names.kind;
    }
  }
  return std::nullopt;
}

std::string ExerciseIdRefusal(const ExerciseId& id) {
  // The message spells out 1 and 3, so it has to change together with kMinLevel and kMaxLevel.
  if (id.level < kMinLevel || id.level > kMaxLevel) {
    return "Bitte eine Stufe von 1 bis 3 wählen.";
  }
  if (id.seed > kMaxSeed) {
    return "Bitte eine Nummer der Übung von 0 bis " + std::to_string(kMaxSeed) + " wählen.";
  }
  return {};
}

std::string AnswerPart::Expected() const {
  std::string text;
  for (const std::string& item : items) {
    text += (text.empty() ? "" : " ") + item;
  }
  return text;
}

Checked<Exercise> MakeExercise(const ExerciseId& id) {
  if (std::string refusal = ExerciseIdRefusal(id); !refusal.empty()) {
    return Checked<Exercise>::Refused(std::move(refusal));
  }
  // The maker draws from this one stream, so adding, dropping or reordering a draw changes the
  // exercises behind numbers already handed out.
  ExerciseRandom random(static_cast<int>(id.kind), id.level, id.seed);
  Checked<Exercise> exercise = ExerciseOfKind(id.kind, random, id.level);
  if (!exercise) {
    return exercise;
  }
  exercise->id = id;
  exercise->title = std::string(KindTitle(id.kind)) + ", Stufe " + std::to_string(id.level) +
                    ", Nr. " + std::to_string(id.seed);
  return exercise;
}

Checked<std::vector<Exercise>> MakeSheet(const std::vector<ExerciseKind>& kinds, int level,
                                         std::int64_t count, std::uint64_t seed) {
  using Sheet = Checked<std::vector<Exercise>>;
  if (kinds.empty()) {
    return Sheet::Refused("Bitte mindestens eine Art von Übung wählen.");
  }
  if (count < 1 || count > kMaxSheetExercises) {
    return Sheet::Refused("Bitte 1 bis " + std::to_string(kMaxSheetExercises) +
                          " Übungen je Blatt wählen.");
  }
  if (seed > kMaxSeed) {
    return Sheet::Refused("Bitte eine Nummer des Blatts von 0 bis " + std::to_string(kMaxSeed) +
                          " wählen.");
  }
  // Count and seed have passed by now, so only the level can be refused here. The first kind
  // merely completes the id.
  if (std::string refusal = ExerciseIdRefusal({kinds.front(), level, seed}); !refusal.empty()) {
    return Sheet::Refused(std::move(refusal));
  }
  // The sheet's own stream, apart from the exercises' (kind -1).
  ExerciseRandom random(-1, level, seed);
  std::vector<Exercise> sheet;
  for (int i = 0; i < count; ++i) {
    // With the kinds encode and text, a count of 5 gives encode, text, encode, text, encode.
    const ExerciseKind kind = kinds[static_cast<std::size_t>(i) % kinds.size()];
    // kMaxSeed has 64 bits, so adding 1 gives 2^32 without wrapping and the drawn seeds cover 0 ..
    // kMaxSeed.
    Checked<Exercise> exercise = MakeExercise({kind, level, random.Below(kMaxSeed + 1)});
    if (!exercise) {
      return Sheet::Refused(exercise.why());
    }
    sheet.push_back(std::move(*exercise));
  }
  return sheet;
}

}  // namespace viterbi
