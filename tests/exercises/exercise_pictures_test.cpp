// The pictures each kind of exercise carries, the trellis forms against the
// decoder's trace, and trellis forms cut into parts.

#include "exercises/exercise_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "diagrams/layout_check.h"
#include "diagrams/trellis_form.h"
#include "engine/decoding_trace.h"
#include "engine/notation.h"

namespace viterbi {
namespace {

std::vector<std::string> NamesOf(const std::vector<ExercisePicture>& pictures) {
  std::vector<std::string> names;
  for (const ExercisePicture& picture : pictures) {
    names.push_back(picture.name);
  }
  return names;
}

TEST(ExercisePicturesTest, EachKindCarriesItsPictures) {
  using Names = std::vector<std::string>;
  struct Case {
    ExerciseKind kind;
    Names task;
    Names solution;
  };
  const std::vector<Case> cases = {
      {ExerciseKind::kTable, {}, {"zustandsdiagramm.svg"}},
      {ExerciseKind::kEncode, {"kodiererschaltung.svg"}, {"kodiererschaltung.svg"}},
      {ExerciseKind::kDecode, {"trellis-formular.svg"}, {"trellis-loesung.svg"}},
      {ExerciseKind::kErrors, {}, {}},
      {ExerciseKind::kText, {}, {}},
      {ExerciseKind::kProperties, {}, {}},
  };
  for (const Case& c : cases) {
    for (int level = kMinLevel; level <= kMaxLevel; ++level) {
      // Level 3 decodings of more steps than a form of K = 5 holds carry none.
      for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        const Exercise exercise = *MakeExercise({c.kind, level, seed});
        SCOPED_TRACE(exercise.title);
        // Asks for a code first, as the calls after it dereference it. When the steps exceed the
        // form's limit, task and solution both go without a picture.
        const bool too_long = exercise.code && c.kind == ExerciseKind::kDecode &&
                              exercise.code->DecoderSteps(exercise.received.size()) >
                                  diagrams::MaxTrellisFormSteps(exercise.code->Memory());
        const std::vector<ExercisePicture> task = ExercisePictures(exercise, false);
        const std::vector<ExercisePicture> solution = ExercisePictures(exercise, true);
        EXPECT_EQ(NamesOf(task), too_long ? Names{} : c.task);
        EXPECT_EQ(NamesOf(solution), too_long ? Names{} : c.solution);
        for (const ExercisePicture& picture : task) {
          // Compared with an empty list instead of asking whether it is empty, so that a failure
          // prints the entries.
          EXPECT_EQ(diagrams::CheckLayout(picture.picture), std::vector<std::string>{});
          EXPECT_FALSE(picture.alt.empty());
        }
      }
    }
  }
}

// The metric written above node (l, s) of a trellis form, "" for an empty box.
std::map<std::pair<std::size_t, std::size_t>, std::string> Metrics(const ExercisePicture& form,
                                                                   std::size_t states) {
  std::map<std::pair<std::size_t, std::size_t>, std::string> metrics;
  const diagrams::Picture& picture = form.picture;
  for (std::size_t l = 0; l < form.columns.size(); ++l) {
    for (std::size_t s = 0; s < states; ++s) {
      // Nodes are stored column by column: with 4 states, node (2, 3) is entry 2 * 4 + 3 = 11.
      const diagrams::Point centre = picture.nodes[l * states + s].centre;
      EXPECT_EQ(centre.x, form.columns[l]);
      // The lookup creates the entry with "", so a box without a text is in the map too and at()
      // works for each node later.
      std::string& metric = metrics[{l, s}];
      for (const diagrams::Text& text : picture.texts) {
        // A metric is centred on exactly the node's x and sits less than 20 units above its
        // centre, y growing downwards.
        if (text.anchor == diagrams::Text::Anchor::kMiddle && text.at.x == centre.x &&
            text.at.y < centre.y && text.at.y > centre.y - 20) {
          metric = text.text;
        }
      }
    }
  }
  return metrics;
}

// The form holds the start metrics only, the solution every metric of the
// decoder's trace, the decoded path emphasised.
TEST(ExercisePicturesTest, TrellisFormsHoldTheDecodersTrace) {
  for (int level = kMinLevel; level <= kMaxLevel; ++level) {
    for (const std::uint64_t seed : {5u, 6u, 7u, 8u, 9u}) {
      const Exercise exercise = *MakeExercise({ExerciseKind::kDecode, level, seed});
      SCOPED_TRACE(exercise.title);
      const std::vector<ExercisePicture> form = ExercisePictures(exercise, false);
      const std::vector<ExercisePicture> filled = ExercisePictures(exercise, true);
      // A decoding too long for a form has no pictures, so there is nothing to compare.
      if (form.empty()) {
        continue;
      }
      // Decoded here from the received word, so the pictures are held against the engine's own
      // trace and not against anything written in the exercise's solution.
      const DecoderTrace trace = DecodeWithTrace(exercise.received, *exercise.code)->trace;
      ASSERT_EQ(filled.size(), 1u);
      // One column more than steps: one before the first step and one after each. The loops below
      // therefore run up to and including Steps().
      ASSERT_EQ(form.front().columns.size(), trace.Steps() + 1);
      const auto empty = Metrics(form.front(), trace.States());
      const auto full = Metrics(filled.front(), trace.States());
      for (std::size_t l = 0; l <= trace.Steps(); ++l) {
        for (std::size_t s = 0; s < trace.States(); ++s) {
          const std::string metric = std::to_string(trace.Metric(l, s));
          EXPECT_EQ(full.at({l, s}), metric) << l << " " << s;
          EXPECT_EQ(empty.at({l, s}), l == 0 ? metric : "") << l << " " << s;
          // Checked both ways: the path's node in column l is emphasised, and no other node of
          // that column is.
          EXPECT_EQ(filled.front().picture.nodes[l * trace.States() + s].stroke.emphasised,
                    trace.path[l] == s);
        }
      }
    }
  }
}

// Parts no wider than asked, each a sound layout with the state labels,
// together every column, a border column in both parts.
TEST(ExercisePicturesTest, SplitPictureCutsAtColumns) {
  const Code code = *MakeCode({"1011", "1101", "1111"}, std::nullopt);
  // Thirteen groups of three bits, one bit for each of the three generators.
  const BitString received(3 * 13, '1');
  ExercisePicture form;
  const auto layout = diagrams::TrellisForm(code, received, diagrams::TrellisFill::kFilled);
  form.picture = layout->picture;
  for (std::size_t l = 0; l <= layout->steps; ++l) {
    // The first node of column l serves for the whole column, as its nodes share one x.
    form.columns.push_back(form.picture.nodes[l * layout->states].centre.x);
  }
  EXPECT_EQ(SplitPicture(form, form.picture.width).size(), 1u);
  ExercisePicture uncut = form;
  // Without column positions there is nowhere to cut, so the picture comes back whole even for a
  // width of 100.
  uncut.columns.clear();
  EXPECT_EQ(SplitPicture(uncut, 100).size(), 1u);

  for (const double width : {700.0, 500.0, 300.0}) {
    SCOPED_TRACE(width);
    const std::vector<diagrams::Picture> parts = SplitPicture(form, width);
    ASSERT_GT(parts.size(), 1u);
    std::size_t columns = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const diagrams::Picture& part = parts[i];
      double caption_end = 0;
      for (const diagrams::Text& text : part.texts) {
        // The caption is the bold text; its right edge is kept for the bound below.
        caption_end = text.bold ? diagrams::TextExtent(text).right : caption_end;
      }
      // A part may exceed the asked width only to make room for its caption, with 20 units to
      // spare: at 300, a caption ending at 310 allows 330.
      EXPECT_LE(part.width, std::max(width, caption_end + 20)) << i;
      // No later part may have more columns than the first. The first has nothing before it to be
      // measured against, so it only gets the generous bound of 99.
      EXPECT_LE(part.nodes.size() / layout->states,
                i == 0 ? 99u : parts[0].nodes.size() / layout->states);
      EXPECT_EQ(diagrams::CheckLayout(part), std::vector<std::string>{});
      // Nodes come in whole columns, which also makes the divisions by the number of states exact.
      EXPECT_EQ(part.nodes.size() % layout->states, 0u);
      columns += part.nodes.size() / layout->states;
      std::size_t labels = 0;
      bool caption = false;
      for (const diagrams::Text& text : part.texts) {
        // State 7 stands for the whole set of labels: exactly one such text, anchored at its end,
        // means that the part repeats the labels once.
        labels += text.anchor == diagrams::Text::Anchor::kEnd && text.text == StateLabel(7, 3);
        caption = caption || text.text.ends_with(", Teil " + std::to_string(i + 1) + " von " +
                                                 std::to_string(parts.size()));
      }
      EXPECT_EQ(labels, 1u);
      EXPECT_TRUE(caption);
    }
    // Every column once, those between two parts twice.
    EXPECT_EQ(columns, layout->steps + 1 + parts.size() - 1);
  }
}

}  // namespace
}  // namespace viterbi
