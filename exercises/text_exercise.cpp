// "Textcode": a short word to bits or back.

#include "engine/text_code.h"
#include "exercises/exercise_common.h"

namespace viterbi::detail {

Checked<Exercise> TextExercise(ExerciseRandom& random, int level) {
  Exercise exercise;
  // Letters, and from level 3 on also the space and the other codes.
  const std::string alphabet =
      level < 3 ? "ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "ABCDEFGHIJKLMNOPQRSTUVWXYZ @\\]^_";
  const int length = level == 1   ? random.Between(2, 3)
                     : level == 2 ? random.Between(3, 5)
                                  : random.Between(5, 8);
  std::string word;
  for (int i = 0; i < length; ++i) {
    word += alphabet[random.Below(alphabet.size())];
  }
  if (word.front() == ' ') {
    word.front() = 'A';  // a leading or trailing space reads badly on a sheet
  }
  if (word.back() == ' ') {
    word.back() = 'Z';
  }
  const BitString bits = TextToBits(word);
  const bool to_bits = level == 1 || random.Chance(50);
  const std::string code_table =
      "Jedes Zeichen wird zu 5 Bits, das höchstwertige zuerst: \"@\" 00000, \"A\" .. \"Z\" "
      "00001 .. 11010, Leerzeichen 11011, \"\\\" 11100, \"]\" 11101, \"^\" 11110, \"_\" 11111.";
  if (to_bits) {
    exercise.task = code_table + "\nGeben Sie die Bits des Textes \"" + word + "\" an.";
    exercise.parts = {SinglePart("Bitfolge", AnswerType::kBits, bits)};
  } else {
    exercise.task = code_table + "\nWelcher Text hat die Bits " + Grouped(bits, 5) + "?";
    exercise.parts = {SinglePart("Text", AnswerType::kText, word)};
  }
  for (std::size_t i = 0; i < word.size(); ++i) {
    exercise.solution += "\"" + std::string(1, word[i]) + "\" = " + bits.substr(5 * i, 5) + "\n";
  }
  exercise.solution += "Zusammen: " + Grouped(bits, 5);
  return exercise;
}

}  // namespace viterbi::detail
