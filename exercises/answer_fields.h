#pragma once

// The fields a course platform grades an exercise by, one per item the
// answer checker reads: bits, text, distance, fraction and yes/no one field a
// part, numbers and bytes one field per item. Each field lists the spellings
// a platform can match exactly; the tool's own checker (answer_check.h) reads
// more leniently.
//
//   for (const AnswerField& field : AnswerFields(exercise)) {
//     field.spellings.front();  // the canonical answer: "111011001", "2,5", "1C", "ja"
//   }

#include <cstddef>
#include <string>
#include <vector>

#include "exercises/exercise.h"

namespace viterbi {

struct AnswerField {
  std::string label;  // the part's label, or the item's for numbers and bytes
  AnswerType type = AnswerType::kBits;
  std::size_t part = 0;  // the exercise's part the field belongs to
  // The right answers as typed, the canonical one first, all distinct:
  //   bits:      without spaces, then in groups of three ("111011001", "111 011 001")
  //   numbers:   the number ("6")
  //   distance:  with a comma and with a point ("2,5", "2.5"; "3", "3,0", "3.0")
  //   hex bytes: the byte, and with the prefix 0x ("1C", "0x1C")
  //   text:      the word ("VITERBI")
  //   yes/no:    "ja" or "nein"
  //   fraction:  the fraction as the exercise gives it, reduced ("2/3")
  std::vector<std::string> spellings;
  // Hex bytes and text: upper and lower case alike.
  bool case_insensitive = false;
};

// The fields of `exercise`, in the order of its parts and items.
std::vector<AnswerField> AnswerFields(const Exercise& exercise);

// The width of an entry box for `field`, in characters: its longest spelling
// and two to spare.
std::size_t EntryWidth(const AnswerField& field);

}  // namespace viterbi
