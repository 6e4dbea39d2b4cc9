#pragma once

// Inside the exercises: the maker of each kind (one file each) and what they
// share, the random choice of codes and words and the texts of a task.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/bit_string.h"
#include "engine/code.h"
#include "exercises/exercise.h"
#include "exercises/exercise_random.h"

namespace viterbi::detail {

// The exercise of each kind at `level`, drawn from `random`; MakeExercise
// adds id and title. Refused only with the refusal of a code it made.
Checked<Exercise> TableExercise(ExerciseRandom& random, int level);
Checked<Exercise> EncodeExercise(ExerciseRandom& random, int level);
Checked<Exercise> DecodeExercise(ExerciseRandom& random, int level);
Checked<Exercise> ErrorsExercise(ExerciseRandom& random, int level);
Checked<Exercise> TextExercise(ExerciseRandom& random, int level);
Checked<Exercise> PropertiesExercise(ExerciseRandom& random, int level);

// A matrix by its name: "G = (111, 101, 011)".
std::string MatrixText(char name, const MatrixRows& rows);

// G and, punctured, P after it: "G = (111, 101, 011), P = (11, 10, 01)".
std::string CodeText(const Code& code);

// Groups of `group` characters, separated by spaces: "111 011 ...".
std::string Grouped(const BitString& bits, std::size_t group = 3);

// A part of one item, labelled as the part.
AnswerPart SinglePart(std::string label, AnswerType type, std::string expected);

// A plain code of constraint length K whose rows use their first and last
// columns (so that K is what it seems). With `good`, also not catastrophic
// and of free distance at least `least_distance`, as far as 400 attempts find
// one.
Checked<Code> RandomGenerator(ExerciseRandom& random, int constraint_length, bool good,
                              std::uint32_t least_distance);

// `plain` punctured with a random P of period T in which every column sends
// at least one bit and which deletes at least one: a rate between 1/3 and 1.
Checked<Code> RandomlyPunctured(ExerciseRandom& random, const Code& plain, int period);

// An information word worth encoding: at least two ones and two zeros.
BitString InformationWord(ExerciseRandom& random, int length);

// K for `level`: 3; 3 or 4; 4 or 5.
int ConstraintLengthFor(ExerciseRandom& random, int level);

// `bits` with `count` bits flipped at distinct positions, all within a window
// of 8 bits when `near` (errors close to each other).
BitString WithErrors(ExerciseRandom& random, BitString bits, int count, bool near);

// The exercise refused with the refusal of `made`.
template <class T>
Checked<Exercise> RefusedLike(const Checked<T>& made) {
  return Checked<Exercise>::Refused(made.why());
}

}  // namespace viterbi::detail
