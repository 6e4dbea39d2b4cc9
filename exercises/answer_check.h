#pragma once

// Reading a student's answer leniently and comparing it with an exercise's,
// part by part.
//
//   const CheckOutcome outcome = CheckAnswers(exercise, SplitAnswer("1011; 1,5; 3 2 2 3"));
//   outcome.right;     // false
//   outcome.messages;  // {"Pfadmetrik von Zustand 10 nach Schritt 3: 2 statt 3"}

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exercises/exercise.h"

namespace viterbi {

struct CheckOutcome {
  bool right = false;
  // One German line for every wrong, missing or unreadable part or item,
  // naming it: "Kodefolge: 21 Bits statt 24", "Abstand: 'x' ist keine Zahl."
  std::vector<std::string> messages;
};

// The parts of an answer typed on one line: separated by ";".
std::vector<std::string> SplitAnswer(std::string_view answer);

// Compares `answers`, one text per part of `exercise` (missing ones count as
// not given), with the exercise's parts. Never refuses: a malformed part is
// one message naming it.
CheckOutcome CheckAnswers(const Exercise& exercise, const std::vector<std::string>& answers);

// For a decoding exercise: the first trellis step at which `answers` goes
// wrong, where the trellis shows what the student missed. A wrong bit i of the
// information (counted from 0) goes wrong at step i + 1, wrong metrics at the
// asked step, a wrong distance at the last step; the earliest counts. Parts
// left blank count as not given. Nothing when no given part is wrong, and for
// other kinds of exercise.
std::optional<std::size_t> FirstWrongStep(const Exercise& exercise,
                                          const std::vector<std::string>& answers);

}  // namespace viterbi
