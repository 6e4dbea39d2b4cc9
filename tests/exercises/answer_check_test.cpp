/*
 * Runs typed answers through the answer checker and compares its German messages and its first
 * wrong step with tables of expected results. An answer is one string with its parts separated by
 * ";": SplitAnswer cuts it, and CheckAnswers or FirstWrongStep matches the pieces by position with
 * the parts of an exercise. The exercises are built by hand here instead of being generated, so
 * the expected texts depend only on the checker. A new case is a new table row; a changed part in
 * an exercise touches the rows that answer it.
 */
#include "exercises/answer_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace viterbi {
namespace {

// Without item_labels each item takes the label of the part, so items and item_labels have the
// same length either way. Labels given by the caller are not checked for their number.
AnswerPart Part(std::string label, AnswerType type, std::vector<std::string> items,
                std::vector<std::string> item_labels = {}) {
  AnswerPart part;
  part.label = std::move(label);
  part.type = type;
  part.items = std::move(items);
  // Reads part.items and part.label, not the parameters: those have been moved from by now.
  part.item_labels = item_labels.empty() ? std::vector<std::string>(part.items.size(), part.label)
                                         : std::move(item_labels);
  return part;
}

// One exercise with a part of every type.
Exercise AllTypes() {
  Exercise exercise;
  // The order here is the order of the fields in CheckCase::answer. Messages about a whole part
  // start with its label, those about a single number or byte with the item's own label.
  exercise.parts = {
      Part("Kodefolge", AnswerType::kBits, {"110101001011"}),
      Part(
          "Pfadmetriken nach Schritt 3", AnswerType::kNumbers, {"3", "2", "4", "1"},
          {"Pfadmetrik von Zustand 00 nach Schritt 3", "Pfadmetrik von Zustand 10 nach Schritt 3",
           "Pfadmetrik von Zustand 01 nach Schritt 3", "Pfadmetrik von Zustand 11 nach Schritt 3"}),
      Part("Abstand", AnswerType::kDistance, {"2,5"}),
      Part("Trellis-Tabelle", AnswerType::kHexBytes, {"1C", "A8", "C7", "73"},
           {"Byte von Zustand 00", "Byte von Zustand 10", "Byte von Zustand 01",
            "Byte von Zustand 11"}),
      Part("Text", AnswerType::kText, {"VITERBI"}),
      Part("Katastrophal", AnswerType::kYesNo, {"nein"}),
      Part("Rate mit P", AnswerType::kFraction, {"2/3"}),
  };
  return exercise;
}

struct CheckCase {
  const char* name;
  std::string answer;  // the parts separated by ";"
  // Expected messages in the order of the parts; none means that the answer is right.
  std::vector<std::string> messages;
};

// GoogleTest prints a parameter with this operator when a case fails; the name is enough to find
// the row.
std::ostream& operator<<(std::ostream& out, const CheckCase& c) {
  return out << c.name;
}

class AnswerCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(AnswerCheckTest, NamesEachWrongPart) {
  const CheckCase& c = GetParam();
  const CheckOutcome outcome = CheckAnswers(AllTypes(), SplitAnswer(c.answer));
  EXPECT_EQ(outcome.messages, c.messages);
  // The verdict is derived from the same list, so a right answer with a message fails, as does a
  // wrong one without.
  EXPECT_EQ(outcome.right, c.messages.empty());
}

// Bits are counted from 1: 110101101011 against 110101001011 first differs at bit 7, and only that
// bit is named. A wrong count is reported in place of the single items, but an unreadable item
// comes first: "1C G8" names G8, not the two bytes. Equal values pass in other forms, such as 4 /
// 6 for 2/3. An empty part and one left off the end both read as "keine Antwort". The 23-digit
// metric exceeds 64 bits and must be refused, not wrapped.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerCheckTest,
    ::testing::Values(
        CheckCase{"right", "110101001011;3 2 4 1;2,5;1C A8 C7 73;VITERBI;nein;2/3", {}},
        CheckCase{
            "leniently_read", " 110 101\n001,011 ; 3,2,4,1 ;2.5; 1ca8c773 ;viterbi ;N;4 / 6", {}},
        CheckCase{
            "hex_with_prefixes", "110101001011;3 2 4 1;2,50;0x1C 0xa8 c7 73;VITERBI;nein;2/3", {}},
        CheckCase{"one_wrong_metric",
                  "110101001011;3 3 4 1;2,5;1C A8 C7 73;VITERBI;nein;2/3",
                  {"Pfadmetrik von Zustand 10 nach Schritt 3: 3 statt 2"}},
        CheckCase{"wrong_bit_and_byte",
                  "110101101011;3 2 4 1;2,5;1C A8 C6 73;VITERBI;nein;2/3",
                  {"Kodefolge: falsch ab Bit 7 (1 statt 0)", "Byte von Zustand 01: C6 statt C7"}},
        CheckCase{"wrong_sizes",
                  "11010100101;3 2 4;2,5;1C A8 C7 73 00;VITERBI;nein;2/3",
                  {"Kodefolge: 11 Bits statt 12", "Pfadmetriken nach Schritt 3: 3 Zahlen statt 4",
                   "Trellis-Tabelle: 5 Bytes statt 4"}},
        CheckCase{"wrong_values",
                  "110101001011;3 2 4 1;3;1C A8 C7 73;VITERBO;ja;1/2",
                  {"Abstand: 3 statt 2,5", "Text: \"VITERBO\" statt \"VITERBI\"",
                   "Katastrophal: ja statt nein", "Rate mit P: 1/2 statt 2/3"}},
        CheckCase{"malformed",
                  "1101x;3 a 4 1;zwei;1C G8;VITERBI;vielleicht;2/0",
                  {"Kodefolge: das Zeichen 'x' an Stelle 5 ist kein Bit.",
                   "Pfadmetriken nach Schritt 3: 'a' ist keine ganze Zahl.",
                   "Abstand: 'zwei' ist keine Zahl von Bitfehlern (z. B. 3 oder 2,5).",
                   "Trellis-Tabelle: 'G8' ist kein Byte in Hexadezimal.",
                   "Katastrophal: 'vielleicht' ist weder ja noch nein.",
                   "Rate mit P: '2/0' ist kein Bruch (z. B. 2/3)."}},
        CheckCase{"half_distances_only",
                  "110101001011;3 2 4 1;2,7;1C A8 C7 73;VITERBI;nein;2/3",
                  {"Abstand: '2,7' ist keine Zahl von Bitfehlern (z. B. 3 oder 2,5)."}},
        CheckCase{
            "missing_parts",
            "110101001011;;2,5",
            {"Pfadmetriken nach Schritt 3: keine Antwort", "Trellis-Tabelle: keine Antwort",
             "Text: keine Antwort", "Katastrophal: keine Antwort", "Rate mit P: keine Antwort"}},
        CheckCase{"huge_number",
                  "110101001011;3 2 4 99999999999999999999999;2,5;1C A8 C7 73;"
                  "VITERBI;nein;2/3",
                  {"Pfadmetriken nach Schritt 3: '99999999999999999999999' ist keine ganze "
                   "Zahl."}}),
    [](const auto& info) { return std::string(info.param.name); });

// n separators give n + 1 parts, so even the empty string gives one. Dropping the empty part of
// "a;;b" would shift "b" to the wrong part of the exercise. Blanks and line breaks stay for the
// checker to read.
TEST(SplitAnswerTest, KeepsEmptyParts) {
  EXPECT_EQ(SplitAnswer("a;;b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitAnswer(""), (std::vector<std::string>{""}));
  EXPECT_EQ(SplitAnswer("1 0\n1"), (std::vector<std::string>{"1 0\n1"}));
}


// A decoding exercise by hand: K = 3, four information bits (six steps), the
// metrics asked after step 3.
Exercise Decoding() {
  Exercise exercise;
  // FirstWrongStep depends on this kind. The seed has no effect, as the parts below are set by
  // hand.
  exercise.id = {ExerciseKind::kDecode, 1, 0};
  exercise.code = *MakeCode(MatrixRows{"111", "101", "011"});
  // A wrong metric is dated to this step.
  exercise.step = 3;
  exercise.parts = {Part("Informationsfolge", AnswerType::kBits, {"1011"}),
                    Part("Abstand", AnswerType::kDistance, {"1"}),
                    Part("Pfadmetriken nach Schritt 3", AnswerType::kNumbers, {"3", "2", "4", "1"})};
  return exercise;
}

struct StepCase {
  const char* name;
  std::string answer;
  // No value when no given part is wrong.
  std::optional<std::size_t> step;
};

std::ostream& operator<<(std::ostream& out, const StepCase& c) {
  return out << c.name;
}

class FirstWrongStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(FirstWrongStepTest, IsTheEarliestStepOfAWrongPart) {
  const StepCase& c = GetParam();
  EXPECT_EQ(FirstWrongStep(Decoding(), SplitAnswer(c.answer)), c.step);
}

// A wrong or unreadable bit counts at its own position, a missing one at the first gap (101 gives
// 4) and a surplus one just after the end (10110 gives 5). Wrong metrics count at step 3, and a
// wrong distance at step 6, the last of four information bits and two tail bits. The earliest
// wins: 1010 with distance 2 and a wrong metric gives min(4, 6, 3) = 3. Blank parts are passed
// over, so an unanswered exercise has no wrong step.
INSTANTIATE_TEST_SUITE_P(
    Answers, FirstWrongStepTest,
    ::testing::Values(StepCase{"right", "1 0 1 1; 1; 3 2 4 1", std::nullopt},
                      StepCase{"nothing_given", " ; ;", std::nullopt},
                      StepCase{"wrong_bit", "1111; 1; 3 2 4 1", 2},
                      StepCase{"wrong_last_bit", "1010; 1; 3 2 4 1", 4},
                      StepCase{"bit_missing", "101; 1; 3 2 4 1", 4},
                      StepCase{"bit_too_many", "10110; 1; 3 2 4 1", 5},
                      StepCase{"not_a_bit", "1x11", 2},
                      StepCase{"wrong_metrics", "1011; 1; 3 2 4 2", 3},
                      StepCase{"unreadable_metrics", "; ; 3 zwei", 3},
                      StepCase{"wrong_distance", "1011; 2; 3 2 4 1", 6},
                      StepCase{"earliest_counts", "1010; 2; 3 2 4 2", 3},
                      StepCase{"only_distance_given", ";1,5", 6}),
    [](const auto& info) { return std::string(info.param.name); });

// "0000" is wrong for the expected 1011, so the missing step comes from the kind alone.
TEST(FirstWrongStepTest, IsNothingForOtherKinds) {
  Exercise exercise = Decoding();
  exercise.id.kind = ExerciseKind::kEncode;
  EXPECT_EQ(FirstWrongStep(exercise, {"0000"}), std::nullopt);
}

}  // namespace
}  // namespace viterbi
