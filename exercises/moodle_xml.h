#pragma once

// Exercises for a Moodle question bank: Moodle XML, one "cloze" question per
// exercise, with fields Moodle grades itself and the worked solution as the
// general feedback.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exercises/exercise.h"

namespace viterbi {

// The Moodle XML document (UTF-8) of `exercises`, in their order, under the
// category `category` ("VITERBI/Dekodieren"). Every text is escaped, so that
// "<", "&" or "]]>" in a task cannot break the file.
//
// Fields per part: bits, text and fractions one short answer each (bits and
// text case-insensitively, as typed without spaces), numbers and the
// distance one numerical field per item (exact), bytes one short answer per
// byte, yes/no a choice of "ja" and "nein".
std::string MoodleXml(const std::vector<Exercise>& exercises, std::string_view category);

// The question bank's category of a sheet: "VITERBI/Blatt 2027".
std::string SheetCategory(std::uint64_t seed);

// `text` with the characters a cloze answer gives a meaning to (} # ~ / " \)
// escaped by a backslash.
std::string ClozeAnswer(std::string_view text);

}  // namespace viterbi
