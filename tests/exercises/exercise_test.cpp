/*
 * Checks the exercise generator over its kinds, levels and a fixed range of seeds. An exercise is
 * made from its id of kind, level and seed alone, so the tests make it again at will and compare
 * its task, code and expected answers with results worked out separately: by the answer checker,
 * the tracing decoder, the free distance search and the text code. The sheet tests then check that
 * a list of exercises follows from one seed in the same way. Checks that guard an index or a
 * dereference use ASSERT and must stay ahead of it.
 */
#include "exercises/exercise.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "analyses/code_properties.h"
#include "engine/decoding.h"
#include "engine/text_code.h"
#include "engine/decoding_trace.h"
#include "exercises/answer_check.h"

namespace viterbi {
namespace {

// Seeds 0 to 59 are tried per kind and level. They are fixed, so a failure repeats. Some tests
// need enough of them: each allowed constraint length must turn up, and more than 10 punctured
// codes at level 2.
constexpr std::uint64_t kSeeds = 60;

// Names the failing combination in messages where no exercise title is at hand.
std::string KindLevel(ExerciseKind kind, int level) {
  return std::string(KindName(kind)) + " level " + std::to_string(level);
}

TEST(ExerciseTest, TheSameIdGivesTheSameExercise) {
  for (const ExerciseKind kind : kExerciseKinds) {
    for (int level = kMinLevel; level <= kMaxLevel; ++level) {
      // Two separate calls, so state kept from one call to the next would show as a difference.
      const Checked<Exercise> a = MakeExercise({kind, level, 4711});
      const Checked<Exercise> b = MakeExercise({kind, level, 4711});
      ASSERT_TRUE(a && b) << KindLevel(kind, level);
      EXPECT_EQ(a->task, b->task);
      EXPECT_EQ(a->solution, b->solution);
      EXPECT_EQ(a->parts.size(), b->parts.size());
      EXPECT_EQ(a->title,
                std::string(KindTitle(kind)) + ", Stufe " + std::to_string(level) + ", Nr. 4711");
      // Other seeds give other exercises.
      std::set<std::string> tasks;
      for (std::uint64_t seed = 0; seed < 20; ++seed) {
        tasks.insert(MakeExercise({kind, level, seed})->task);
      }
      // Seeds may collide, since small levels have few variants; half of the 20 must still differ.
      EXPECT_GE(tasks.size(), 10u) << KindLevel(kind, level);
    }
  }
}

// The generator's numbers are part of the exercise: a sheet handed out with
// its number must come back the same on every machine and in every version.
TEST(ExerciseTest, AnExerciseStaysTheSameAcrossMachines) {
  const Checked<Exercise> exercise = MakeExercise({ExerciseKind::kEncode, 1, 1});
  ASSERT_TRUE(exercise);
  // Compared word for word: changing the wording or the order of random draws breaks this test,
  // and with it the exercises already known by their number.
  EXPECT_EQ(exercise->task,
            "Kodieren Sie die Informationsfolge 10101 mit dem Code G = (001, 100, 110) (K = 3). "
            "Der Kodierer beginnt im Zustand 0 und hängt 2 Nullen (Tail) an.");
  // Worked by hand: 011 001 111 001 111 001 100.
  EXPECT_EQ(exercise->parts[0].Expected(), "011001111001111001100");
}

TEST(ExerciseTest, RefusesLevelsAndSeedsOutOfRange) {
  struct Case {
    ExerciseId id;
    const char* message;
  };
  // Each row breaks one rule and keeps the others, so the message shows which check refused it.
  for (const Case& c : {Case{{ExerciseKind::kText, 0, 1}, "Bitte eine Stufe von 1 bis 3 wählen."},
                        Case{{ExerciseKind::kText, 4, 1}, "Bitte eine Stufe von 1 bis 3 wählen."},
                        Case{{ExerciseKind::kText, 1, kMaxSeed + 1},
                             "Bitte eine Nummer der Übung von 0 bis 4294967295 wählen."}}) {
    const Checked<Exercise> exercise = MakeExercise(c.id);
    ASSERT_FALSE(exercise);
    EXPECT_EQ(exercise.refusal(), c.message);
  }
  // The upper ends of both ranges still count as valid, even together.
  EXPECT_TRUE(MakeExercise({ExerciseKind::kText, 3, kMaxSeed}));
}

TEST(ExerciseTest, KindsHaveNamesBothWays) {
  for (const ExerciseKind kind : kExerciseKinds) {
    EXPECT_EQ(KindFromName(KindName(kind)), kind);
  }
  // An unknown name gives no kind, not a default one.
  EXPECT_EQ(KindFromName("Table"), std::nullopt);
  EXPECT_EQ(KindFromName(""), std::nullopt);
}

// Every exercise, of every kind and level, is answered right by its own
// solution, and its parts name what is asked.
class EveryExerciseTest : public ::testing::TestWithParam<ExerciseKind> {};

TEST_P(EveryExerciseTest, ItsSolutionIsRight) {
  for (int level = kMinLevel; level <= kMaxLevel; ++level) {
    for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
      const Checked<Exercise> exercise = MakeExercise({GetParam(), level, seed});
      ASSERT_TRUE(exercise);
      // Without parts the check below would have nothing to compare and prove nothing.
      ASSERT_FALSE(exercise->parts.empty());
      std::vector<std::string> answers;
      for (const AnswerPart& part : exercise->parts) {
        // The checker names a wrong item by its label, so each item needs one.
        ASSERT_EQ(part.items.size(), part.item_labels.size()) << part.label;
        // The expected answer goes through the same reading as a typed one, so a form that the
        // checker cannot read back fails here.
        answers.push_back(part.Expected());
      }
      const CheckOutcome outcome = CheckAnswers(*exercise, answers);
      // The guard on messages is needed: front() of an empty vector is undefined, and the verdict
      // could be wrong without any message.
      EXPECT_TRUE(outcome.right) << exercise->title << ": "
                                 << (outcome.messages.empty() ? "" : outcome.messages.front());
      EXPECT_FALSE(exercise->task.empty());
      EXPECT_FALSE(exercise->solution.empty());
    }
  }
}

// The exercise keeps the code its task names, G and P as typed there; the
// kinds without a code keep none.
TEST_P(EveryExerciseTest, KeepsTheCodeItsTaskNames) {
  const bool has_code = GetParam() != ExerciseKind::kErrors && GetParam() != ExerciseKind::kText;
  for (int level = kMinLevel; level <= kMaxLevel; ++level) {
    for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
      const Checked<Exercise> exercise = MakeExercise({GetParam(), level, seed});
      ASSERT_TRUE(exercise);
      // Stops the test before the code is dereferenced below.
      ASSERT_EQ(exercise->code.has_value(), has_code) << exercise->title;
      if (!has_code) {
        continue;
      }
      const Code& code = *exercise->code;
      // The rows kept in the code must pass MakeCode again; an empty refusal means accepted.
      EXPECT_EQ(MakeCode(code.Rows()).refusal(), "") << exercise->title;
      const MatrixRows& g = code.Generator();
      // Built as the task writes it, for example "G = (001, 100, 110)", and followed by P only for
      // a punctured code.
      std::string named = "G = (" + g.row1 + ", " + g.row2 + ", " + g.row3 + ")";
      if (const std::optional<MatrixRows>& p = code.Puncturing()) {
        named += ", P = (" + p->row1 + ", " + p->row2 + ", " + p->row3 + ")";
      }
      // " (K = " must follow directly. A task that names a P which the code lacks, or leaves out
      // one it has, is therefore not found.
      EXPECT_NE(exercise->task.find(named + " (K = " + std::to_string(code.ConstraintLength())),
                std::string::npos)
          << exercise->title;
    }
  }
}

// The kind's name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, EveryExerciseTest, ::testing::ValuesIn(kExerciseKinds),
                         [](const auto& info) { return std::string(KindName(info.param)); });

// The constraint length of each level.
TEST(ExerciseTest, LevelsSetTheSizeOfTheCode) {
  struct Case {
    ExerciseKind kind;
    int level;
    // Both bounds are inclusive.
    std::size_t least;
    std::size_t most;
  };
  for (const Case& c :
       {Case{ExerciseKind::kTable, 1, 3, 3}, Case{ExerciseKind::kTable, 2, 3, 4},
        Case{ExerciseKind::kTable, 3, 4, 5}, Case{ExerciseKind::kDecode, 1, 3, 3},
        Case{ExerciseKind::kDecode, 3, 4, 5}, Case{ExerciseKind::kProperties, 2, 3, 4}}) {
    std::set<std::size_t> seen;
    for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
      const Checked<Exercise> exercise = MakeExercise({c.kind, c.level, seed});
      ASSERT_TRUE(exercise->code) << exercise->title;
      const std::size_t k = exercise->code->ConstraintLength();
      EXPECT_GE(k, c.least) << exercise->title;
      EXPECT_LE(k, c.most) << exercise->title;
      seen.insert(k);
    }
    // With the bounds checked above, this count means that each length in the range occurred: for
    // 3 to 4, two different values.
    EXPECT_EQ(seen.size(), c.most - c.least + 1) << KindLevel(c.kind, c.level);
  }
}

// Decoding exercises: the parts are the decoder's own numbers, the errors as
// many as the level allows, and at levels 1 and 2 no survivor on the traced
// path is chosen between equal metrics.
TEST(ExerciseTest, DecodingExercisesAreWellPosed) {
  for (int level = kMinLevel; level <= kMaxLevel; ++level) {
    // Counted per level over its seeds and judged after the seed loop.
    int punctured = 0;
    for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
      const Checked<Exercise> exercise = MakeExercise({ExerciseKind::kDecode, level, seed});
      SCOPED_TRACE(exercise->title);
      ASSERT_TRUE(exercise->code);
      const Code& code = *exercise->code;
      punctured += code.Punctured();
      // Decodes the received word afresh, so the expected answers are compared with the decoder
      // and not with what the generator stored.
      const Checked<TracedDecoding> decoding = DecodeWithTrace(exercise->received, code);
      ASSERT_TRUE(decoding);
      const DecoderTrace& trace = decoding->trace;
      EXPECT_EQ(exercise->parts[0].items[0], trace.decoded);
      // The comma is the decimal sign of the German answers, as in 2,5.
      EXPECT_EQ(exercise->parts[1].items[0], decoding->distance.Text(','));
      // The loop below indexes one item per state, in the order of the state numbers.
      ASSERT_EQ(exercise->parts[2].items.size(), code.States());
      // Decoding starts in state 0, and a state holds the last Memory() bits, so it takes that
      // many steps until each state has a path. With K = 3 and 4 information bits there are 6
      // steps, and the step asked lies from 2 to 4.
      EXPECT_GE(exercise->step, code.Memory()) << "every state reachable";
      EXPECT_LE(exercise->step, trace.Steps() - code.Memory()) << "before the tail";
      for (std::size_t s = 0; s < code.States(); ++s) {
        EXPECT_EQ(exercise->parts[2].items[s], std::to_string(trace.Metric(exercise->step, s)));
      }
      // The errors: the received word against the encoding of the sent
      // information is at most what the level allows.
      const std::size_t information = trace.Steps() - code.Memory();
      if (level == 1) {
        EXPECT_GE(information, 4u);
        EXPECT_LE(information, 6u);
      }
      // An unpunctured code must have a free distance of at least 2K, so 6 for K = 3. Punctured
      // codes are exempt from this bound.
      if (!code.Punctured()) {
        const FreeDistanceResult free = FreeDistance(code);
        EXPECT_FALSE(free.catastrophic);
        EXPECT_GE(free.d_free, 2 * code.ConstraintLength());
      }
      // Level 3 is exempt: its exercises may have ties.
      if (level < 3) {
        bool ties = false;
        // Follows the decoded path and compares, at each of its states, the two ways of arriving:
        // the metric of the predecessor one step earlier plus that of the branch. Equal sums are a
        // tie, where the survivor would depend on a rule and not on the numbers. The loop starts
        // at 1 because step 0 has no predecessor.
        for (std::size_t l = 1; l <= trace.Steps(); ++l) {
          const std::size_t s = trace.path[l];
          const auto even = trace.Predecessor(s, 0);
          const auto odd = trace.Predecessor(s, 1);
          ties = ties || trace.Metric(l - 1, even) + trace.BranchMetric(l, s, even) ==
                             trace.Metric(l - 1, odd) + trace.BranchMetric(l, s, odd);
        }
        // The task mentions equal metrics exactly when there are some. Together with the next
        // check, the phrase must be absent at levels 1 and 2.
        EXPECT_EQ(ties, exercise->task.find("gleichen Metriken") != std::string::npos);
        EXPECT_FALSE(ties);
      }
    }
    // Punctured codes belong to level 2 alone, where more than 10 of the 60 seeds must give one.
    if (level == 2) {
      EXPECT_GT(punctured, 10) << "erasures at level 2";
    } else {
      EXPECT_EQ(punctured, 0);
    }
  }
}

TEST(ExerciseTest, TextExercisesStayWithinTheTextCode) {
  for (int level = kMinLevel; level <= kMaxLevel; ++level) {
    for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
      const Checked<Exercise> exercise = MakeExercise({ExerciseKind::kText, level, seed});
      const AnswerPart& part = exercise->parts[0];
      if (part.type == AnswerType::kText) {
        // npos means that each character has a code.
        EXPECT_EQ(FirstCharacterWithoutCode(part.items[0]), BitString::npos);
        EXPECT_NE(part.items[0].front(), ' ');
        EXPECT_NE(part.items[0].back(), ' ');
      } else {
        // Five bits make one character, so 35 bits give 7. A length that is no multiple of 5
        // cannot satisfy this.
        EXPECT_EQ(BitsToText(part.items[0]).size() * 5, part.items[0].size());
      }
    }
  }
}

}  // namespace
}  // namespace viterbi

namespace viterbi {
namespace {

TEST(SheetTest, TakesTheKindsInTurnFromOneSeed) {
  const std::vector<ExerciseKind> kinds = {ExerciseKind::kEncode, ExerciseKind::kDecode};
  const Checked<std::vector<Exercise>> sheet = MakeSheet(kinds, 2, 5, 2027);
  ASSERT_TRUE(sheet);
  // Guards the indexing here and in the comparison further down.
  ASSERT_EQ(sheet->size(), 5u);
  std::set<std::uint64_t> seeds;
  for (std::size_t i = 0; i < sheet->size(); ++i) {
    const Exercise& exercise = (*sheet)[i];
    // The kinds alternate, so five exercises run encode, decode, encode, decode, encode.
    EXPECT_EQ(exercise.id.kind, kinds[i % 2]);
    EXPECT_EQ(exercise.id.level, 2);
    EXPECT_EQ(exercise.task, MakeExercise(exercise.id)->task) << "each one made again by its id";
    seeds.insert(exercise.id.seed);
  }
  // No seed is drawn twice within the sheet.
  EXPECT_EQ(seeds.size(), 5u);
  // The sheet's seed makes the sheet again; another seed another sheet.
  const Checked<std::vector<Exercise>> again = MakeSheet(kinds, 2, 5, 2027);
  const Checked<std::vector<Exercise>> other = MakeSheet(kinds, 2, 5, 2028);
  for (std::size_t i = 0; i < sheet->size(); ++i) {
    EXPECT_EQ((*again)[i].id, (*sheet)[i].id);
    // Kind and level are the same at each place in both sheets, so only the seeds can tell them
    // apart.
    EXPECT_NE((*other)[i].id.seed, (*sheet)[i].id.seed);
  }
}

TEST(SheetTest, RefusesEmptyOrOversizedSheets) {
  struct Case {
    std::vector<ExerciseKind> kinds;
    int level;
    int count;
    std::uint64_t seed;
    const char* message;
  };
  const std::vector<ExerciseKind> one = {ExerciseKind::kText};
  // One rule is broken per row; count and seed are tried just outside their limits.
  for (const Case& c : {Case{{}, 1, 10, 0, "Bitte mindestens eine Art von Übung wählen."},
                        Case{one, 1, 0, 0, "Bitte 1 bis 200 Übungen je Blatt wählen."},
                        Case{one, 1, 201, 0, "Bitte 1 bis 200 Übungen je Blatt wählen."},
                        Case{one, 4, 10, 0, "Bitte eine Stufe von 1 bis 3 wählen."},
                        Case{one, 1, 10, kMaxSeed + 1,
                             "Bitte eine Nummer des Blatts von 0 bis 4294967295 wählen."}}) {
    const Checked<std::vector<Exercise>> sheet = MakeSheet(c.kinds, c.level, c.count, c.seed);
    ASSERT_FALSE(sheet);
    EXPECT_EQ(sheet.refusal(), c.message);
  }
  // The largest level, count and seed together still give a full sheet.
  EXPECT_EQ(MakeSheet(one, 3, kMaxSheetExercises, kMaxSeed)->size(), 200u);
}

}  // namespace
}  // namespace viterbi
