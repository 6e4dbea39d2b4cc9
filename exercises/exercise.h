#pragma once

// Exercises on the steps the tool computes, as data: a kind, a level and a
// seed determine the exercise completely, on every machine, so that a sheet
// or a student's variant can be made again from its number.
//
//   const Checked<Exercise> exercise = MakeExercise({ExerciseKind::kEncode, 1, 4711});
//   exercise->task;      // German, UTF-8: the code, the information word, what to give
//   exercise->parts;     // the answer's parts, each with its expected value
//   const CheckOutcome outcome = CheckAnswers(*exercise, {"111 011 ..."});  // answer_check.h

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bit_string.h"
#include "engine/code.h"

namespace viterbi {

enum class ExerciseKind {
  kTable,       // "Trellis-Tabelle": the table's bytes of a small G
  kEncode,      // "Kodieren": the code sequence with the zero tail, punctured or not
  kDecode,      // "Dekodieren": information, distance, the metrics after a step
  kErrors,      // "Fehlermuster": code sequence, error pattern, received sequence
  kText,        // "Textcode": a short word to bits or back
  kProperties,  // "Code-Eigenschaften": d_free, paths at d_free, catastrophic, rate
};

inline constexpr std::array<ExerciseKind, 6> kExerciseKinds = {
    ExerciseKind::kTable,  ExerciseKind::kEncode, ExerciseKind::kDecode,
    ExerciseKind::kErrors, ExerciseKind::kText,   ExerciseKind::kProperties};

// The command line's name ("table", "encode", "decode", "errors", "text",
// "properties") and the German title ("Trellis-Tabelle", ...).
std::string_view KindName(ExerciseKind kind);
std::string_view KindTitle(ExerciseKind kind);
std::optional<ExerciseKind> KindFromName(std::string_view name);

inline constexpr int kMinLevel = 1;
inline constexpr int kMaxLevel = 3;
inline constexpr std::uint64_t kMaxSeed =
    4294967295;  // 2^32 - 1: room for any matriculation number

struct ExerciseId {
  ExerciseKind kind = ExerciseKind::kTable;
  int level = 1;
  std::uint64_t seed = 0;
  friend bool operator==(const ExerciseId&, const ExerciseId&) = default;
};

// A level outside 1 .. 3 or a seed beyond kMaxSeed, as a German message;
// empty when the id is valid.
std::string ExerciseIdRefusal(const ExerciseId& id);

// How a part of an answer is read (answer_reader.h).
enum class AnswerType {
  kBits,      // 0 and 1; spaces, commas and line breaks between them are ignored
  kNumbers,   // whole numbers, one per item
  kDistance,  // a number of bit errors, a half as ",5" or ".5"
  kHexBytes,  // bytes in hexadecimal, one per item, upper or lower case
  kText,      // a word of the text code
  kYesNo,     // "ja" or "nein"
  kFraction,  // "2/3"; any equal fraction is right
};

// One part of the answer the student gives, with the expected value in the
// form the solution shows it. A part of several items (kNumbers, kHexBytes)
// names each item, so that a check can say which one is wrong.
struct AnswerPart {
  std::string label;  // "Pfadmetriken nach Schritt 3"
  AnswerType type = AnswerType::kBits;
  std::vector<std::string> items;        // one, or one per number or byte
  std::vector<std::string> item_labels;  // "Pfadmetrik von Zustand 10 nach Schritt 3"

  // The expected answer as one line: the items separated by spaces.
  std::string Expected() const;
};

struct Exercise {
  ExerciseId id;
  std::string title;  // "Dekodieren, Stufe 2, Nr. 4711"
  std::string task;   // German, UTF-8, lines separated by "\n"
  std::vector<AnswerPart> parts;
  std::string solution;  // the worked solution, German, UTF-8
  // The code the task names, checked when the exercise was made; none for
  // the kinds without a code (errors, text).
  std::optional<Code> code;
  // Decoding exercises: the received word (as sent, punctured when P is
  // given) and the step whose path metrics are asked; otherwise empty and 0.
  BitString received;
  std::size_t step = 0;
};

// The exercise of `id`; refused with ExerciseIdRefusal, or with MakeCode's
// refusal of a code it drew (the codes drawn are all accepted). Every
// exercise is solvable within the decoder's and the text code's limits.
Checked<Exercise> MakeExercise(const ExerciseId& id);

inline constexpr int kMaxSheetExercises = 200;

// A sheet of `count` exercises of `level` from one `seed`: the kinds in turn,
// each exercise with a seed drawn from the sheet's, so that the sheet's seed
// alone makes the sheet again. Refused, in this order: no kind, a count
// outside 1 .. kMaxSheetExercises, a seed beyond kMaxSeed, a level outside
// 1 .. 3 (German messages); then as the first refused exercise.
Checked<std::vector<Exercise>> MakeSheet(const std::vector<ExerciseKind>& kinds, int level,
                                         std::int64_t count, std::uint64_t seed);

}  // namespace viterbi
