/*
 * Tests the layout checker itself, on which the diagram tests rely. Sound builds a small picture
 * without faults, each FaultCase spoils one aspect of it, and the line reported by Faults must
 * contain the expected words. The last test pins the text width estimate to characters and shows
 * that it decides whether a label fits.
 */
#include "diagrams/layout_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "diagram_codes.h"

namespace viterbi::diagrams {
namespace {

using testing::Faults;

// Two circles joined by a line, a label: sound.
Picture Sound() {
  Picture p{.width = 200, .height = 100};
  // The circle ends at x = 40 + 20 = 60 and the box starts at 160 - 20 = 140, exactly where the
  // line starts and ends. Moving any of these breaks the sound picture.
  p.nodes.push_back(Node{.centre = {40, 50}, .half_width = 20, .half_height = 20});
  p.nodes.push_back(Node{.shape = Node::Shape::kBox, .centre = {160, 50}, .half_width = 20,
                         .half_height = 10});
  p.lines.push_back(Line{.from = {60, 50}, .to = {140, 50}, .from_node = 0, .to_node = 1});
  p.texts.push_back(CentredText({100, 40}, "0 / 101", 9));
  return p;
}

struct FaultCase {
  const char* name;
  std::function<void(Picture&)> spoil;
  std::string fault;  // a part of the fault's line
};

class LayoutCheckTest : public ::testing::TestWithParam<FaultCase> {};

TEST(LayoutCheck, SoundPictureHasNoFault) { EXPECT_EQ(Faults(Sound()), ""); }

TEST_P(LayoutCheckTest, FindsTheFault) {
  Picture picture = Sound();
  // Each case gets a fresh picture, so no damage carries over. Further faults may be reported too;
  // only the expected part is searched for.
  GetParam().spoil(picture);
  const std::string faults = Faults(picture);
  EXPECT_NE(faults.find(GetParam().fault), std::string::npos) << faults;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LayoutCheckTest,
    ::testing::Values(
        FaultCase{"NodesOverlap", [](Picture& p) { p.nodes[1].centre.x = 70; }, "overlap"},
        FaultCase{"BoxesOverlap",
                  [](Picture& p) {
                    // Spans x = 101 to 141 and so reaches 1 into the other box, which starts at
                    // 140.
                    p.nodes[0] = Node{.shape = Node::Shape::kBox, .centre = {121, 50},
                                      .half_width = 20, .half_height = 10};
                    // The line still starts at x = 60, no longer on node 0, and would add a fault
                    // of its own.
                    p.lines.clear();
                  },
                  "nodes 0 and 1 overlap"},
        FaultCase{"LabelOutside", [](Picture& p) { p.texts[0].at.x = 190; }, "not within"},
        FaultCase{"LabelAboveTheTop", [](Picture& p) { p.texts[0].at.y = 5; }, "not within"},
        FaultCase{"LineEndsBesideItsNode", [](Picture& p) { p.lines[0].to.x = 139; },
                  "end (139"},
        FaultCase{"LineStartsInsideItsNode", [](Picture& p) { p.lines[0].from.x = 50; },
                  "start (50"},
        FaultCase{"MissingNode", [](Picture& p) { p.lines[0].to_node = 7; }, "does not exist"},
        FaultCase{"CurveLeavesThePicture",
                  [](Picture& p) {
                    p.lines[0].curved = true;
                    // Only this control point lies outside, above the top edge; both ends and
                    // control2 stay at y = 50.
                    p.lines[0].control1 = {100, -30};
                    p.lines[0].control2 = {100, 50};
                  },
                  "line 0"},
        FaultCase{"EmptyText", [](Picture& p) { p.texts[0].text.clear(); }, "empty text"},
        FaultCase{"ControlCharacter", [](Picture& p) { p.texts[0].text = "a\nb"; },
                  "control character"},
        FaultCase{"NotUtf8", [](Picture& p) { p.texts[0].text = "a\xC3"; }, "not UTF-8"},
        FaultCase{"Overlong", [](Picture& p) { p.texts[0].text = "\xC0\xBC"; }, "not UTF-8"},
        FaultCase{"NotFinite", [](Picture& p) { p.nodes[0].centre.x = NAN; }, "not finite"},
        FaultCase{"NoSize", [](Picture& p) { p.width = 0; }, "not positive"}),
    [](const auto& info) { return std::string(info.param.name); });

// The width estimate counts characters, not bytes: "Zustände" is 8.
TEST(LayoutCheck, WidthsCountCharacters) {
  // The ä takes two bytes in UTF-8, so counting bytes would give 9.
  EXPECT_EQ(CharacterCount("Zustände"), 8u);
  EXPECT_DOUBLE_EQ(TextWidth("Zustände", 10), 8 * kAdvance * 10);
  // The extra 0.01 leaves room for rounding but not for the ninth character added below.
  Picture p{.width = 8 * kAdvance * 10 + 0.01, .height = 20};
  p.texts.push_back(Text{.at = {0, 12}, .text = "Zustände", .size = 10});
  EXPECT_EQ(Faults(p), "");
  p.texts[0].text = "Zustände!";
  EXPECT_NE(Faults(p), "");
}

}  // namespace
}  // namespace viterbi::diagrams
