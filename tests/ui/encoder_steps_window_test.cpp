/*
 * Drives the encoder circuit window through the main window and holds what it shows against
 * pictures and refusals taken straight from the engine. A test types G and the information
 * sequence into the main window, triggers the menu action and then works the window's own buttons
 * and slider. The step is the state that ties the parts together: picture, label, slider, trellis
 * and suggested file name are checked against it. Refused input takes the same way in, but must
 * end in one message box and no visible window.
 */
#include "ui/encoder_steps_window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "diagrams/encoder_circuit.h"
#include "diagrams/svg_writer.h"
#include "ui/picture_view.h"
#include "ui/platform/edit.h"
#include "ui/platform/label.h"
#include "ui/trellis_window.h"
#include "windows_fixture.h"

namespace viterbi {
namespace {

using testing::Click;
using testing::Main;
using testing::SaveFileAnswers;

// Three rows give three code bits per step; three columns give memory m = 2, so n information bits
// make n + 2 steps.
const CodeRows kSmallCode{{"111", "101", "011"}};

class EncoderStepsWindowTest : public testing::WindowsTest {
 protected:
  // Asked anew at each use, since the pointer may still be null before a circuit has been shown;
  // tests check it before going through it.
  EncoderStepsWindow* Window() { return Main()->encoder_steps_window(); }

  // G and the information sequence typed, then the circuit from the
  // information sequence's menu.
  void Open(const CodeRows& code, const char* information) {
    // Both inputs have to stand in the main window before the action is triggered, because the
    // action takes no arguments.
    Main()->SetCode(code);
    Main()->information_->setText(QString::fromLatin1(information));
    Main()->encoder_steps_action_->trigger();
  }

  // As SVG text two pictures compare with a plain string equality.
  std::string PictureSvg() { return diagrams::WriteSvg(Window()->view_->Picture()); }
};

TEST_F(EncoderStepsWindowTest, TheInformationSequencesMenuOffersTheCircuit) {
  emit Main()->information_->customContextMenuRequested(QPoint(5, 5));
  QMenu* menu = nullptr;
  // A popup menu is a top-level widget of its own, so it is looked for among the application's
  // windows. The visibility test passes over menus that exist but are not open.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* shown = qobject_cast<QMenu*>(window); shown != nullptr && shown->isVisible()) {
      menu = shown;
    }
  }
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->actions().contains(Main()->encoder_steps_action_));
  EXPECT_GT(menu->actions().size(), 3);  // the field's own entries stay
  // Left open, the popup would outlast this test and could take the input of the next.
  menu->close();
}

TEST_F(EncoderStepsWindowTest, StepsThroughEveryStepWithTheTailMarked) {
  Open(kSmallCode, "1011");
  ASSERT_NE(Window(), nullptr);
  ASSERT_TRUE(Window()->isVisible());
  EXPECT_FALSE(Main()->isEnabled());
  EXPECT_TRUE(boxes_.requests().empty());
  const Code code = *MakeBinaryCode(kSmallCode);
  ASSERT_EQ(Window()->Steps(), 6U);  // 4 information bits, m = 2 tail bits
  // The slider counts from 1, as the steps do, so its value is the step without any shift.
  EXPECT_EQ(Window()->step_slider_->minimum(), 1);
  EXPECT_EQ(Window()->step_slider_->maximum(), 6);
  EXPECT_FALSE(Window()->step_back_button_->isEnabled());
  // Each round checks one step and then clicks forward, so round 3 sees the window after two
  // clicks.
  for (std::size_t step = 1; step <= 6; ++step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(Window()->Step(), step);
    EXPECT_EQ(Window()->step_slider_->value(), static_cast<int>(step));
    EXPECT_EQ(PictureSvg(),
              diagrams::WriteSvg(diagrams::EncoderCircuitStep(code, "1011", step)->picture));
    // With four information bits, steps 1 to 4 carry the plain label; 5 and 6 feed the tail and
    // get the suffix.
    const QString label = QStringLiteral("Schritt %1 von 6").arg(step);
    EXPECT_EQ(Window()->step_label_->text(),
              step > 4 ? label + QStringLiteral(" (Tailbit)") : label);
    EXPECT_EQ(Window()->step_forward_button_->isEnabled(), step < 6);
    // No click in the last round: the window stays at step 6, from which the back button below
    // must lead to 5.
    if (step < 6) {
      Click(Window()->step_forward_button_);
    }
  }
  Click(Window()->step_back_button_);
  EXPECT_EQ(Window()->Step(), 5U);
  Window()->step_slider_->setValue(2);
  EXPECT_EQ(Window()->Step(), 2U);
  EXPECT_EQ(PictureSvg(),
            diagrams::WriteSvg(diagrams::EncoderCircuitStep(code, "1011", 2)->picture));
  EXPECT_TRUE(boxes_.requests().empty());
  Click(Window()->close_button_);
  EXPECT_TRUE(Main()->isEnabled());
}

TEST_F(EncoderStepsWindowTest, AnEmptySequenceShowsTheTailAlone) {
  Open(kSmallCode, "");
  ASSERT_NE(Window(), nullptr);
  ASSERT_TRUE(Window()->isVisible());
  // No information bits plus m = 2 leaves two steps, so step 1 already belongs to the tail.
  EXPECT_EQ(Window()->Steps(), 2U);
  EXPECT_EQ(Window()->step_label_->text(), QStringLiteral("Schritt 1 von 2 (Tailbit)"));
}

TEST_F(EncoderStepsWindowTest, FollowsTheTrellisOfTheSameInformation) {
  // Puncturing drops sent bits but no trellis steps, so both rounds expect the same six steps.
  for (const bool punctured : {false, true}) {
    SCOPED_TRACE(punctured);
    CodeRows code = kSmallCode;
    if (punctured) {
      code.puncturing = MatrixRows{"11", "10", "01"};
    }
    Open(code, "1011");
    ASSERT_NE(Window(), nullptr);
    // Moved off the first step before the trellis opens, to show that the trellis takes over the
    // circuit's step.
    Window()->GoToStep(3);
    Click(Window()->trellis_button_);
    TrellisWindow* trellis = Window()->trellis_window();
    ASSERT_NE(trellis, nullptr);
    ASSERT_TRUE(trellis->isVisible());
    EXPECT_FALSE(Window()->isEnabled());
    EXPECT_EQ(trellis->Diagram().Steps(), 6U);
    EXPECT_EQ(trellis->Diagram().Step(), 3U);
    // From here the trellis leads: its buttons and slider must move the circuit window behind it,
    // although that window is disabled.
    Click(trellis->step_forward_button_);
    EXPECT_EQ(Window()->Step(), 4U);
    Click(trellis->end_button_);
    EXPECT_EQ(Window()->Step(), 6U);
    EXPECT_EQ(Window()->step_label_->text(), QStringLiteral("Schritt 6 von 6 (Tailbit)"));
    trellis->step_slider_->setValue(0);  // no step drawn yet: the circuit at its first
    EXPECT_EQ(Window()->Step(), 1U);
    // Closed from the inside out, since the circuit window is disabled while the trellis is open.
    // The second round needs the main window free again.
    Click(trellis->close_button_);
    EXPECT_TRUE(Window()->isEnabled());
    Click(Window()->close_button_);
    EXPECT_TRUE(boxes_.requests().empty());
  }
}

struct RefusedCase {
  const char* name;
  CodeRows code;
  const char* information;
};

// GoogleTest prints the parameter with this; without it a failure would show the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& os, const RefusedCase& c) {
  return os << c.name;
}

const RefusedCase kRefusedCases[] = {
    {"g_not_binary", {{"1x1", "101", "011"}}, "1011"},
    {"k9", {{"111101011", "101110001", "110011101"}}, "1011"},
    {"information_not_binary", kSmallCode, "10a1"},
    {"information_too_long", kSmallCode, "101100111000111100001111000011110"},  // 33 bits
};

class EncoderStepsRefusedTest : public EncoderStepsWindowTest,
                                public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(EncoderStepsRefusedTest, ShowsTheRefusalOnceAndStaysClosed) {
  const RefusedCase& c = GetParam();
  Open(c.code, c.information);
  ASSERT_EQ(boxes_.requests().size(), 1U);
  std::string expected;
  // The message comes from the stage that refuses: a G that makes no code gives its own refusal,
  // otherwise the first encoder step gives it. "10a1" comes with the valid kSmallCode and so takes
  // the second way.
  if (const Checked<Code> made = MakeBinaryCode(c.code); !made) {
    expected = made.refusal();
  } else {
    expected = diagrams::EncoderStep(*made, c.information, 1).refusal();
  }
  // Guards the comparison below, which an empty box text would otherwise pass against an empty
  // refusal.
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(boxes_.requests()[0].text.toStdString(), expected);
  EXPECT_TRUE(Window() == nullptr || !Window()->isVisible());
  EXPECT_TRUE(Main()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Inputs, EncoderStepsRefusedTest, ::testing::ValuesIn(kRefusedCases),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                           // The name becomes part of the test's name, so it has to be unique and
                           // made of letters, digits and underscores.
                           return info.param.name;
                         });

TEST_F(EncoderStepsWindowTest, SavesTheStepShown) {
  Open(kSmallCode, "1011");
  ASSERT_NE(Window(), nullptr);
  Window()->GoToStep(5);
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("schritt.svg"));
  // Has to be in place before the click, which asks for the file name at once.
  SaveFileAnswers answers(name);
  Click(Window()->save_image_button_);
  ASSERT_EQ(answers.requests().size(), 1U);
  // The suggestion ends in .png while the answer ends in .svg; the file must then hold SVG, so the
  // chosen name decides the format.
  EXPECT_EQ(answers.requests()[0].suggested_name,
            QStringLiteral("kodiererschaltung-schritt-5.png"));
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(),
            diagrams::WriteSvg(
                diagrams::EncoderCircuitStep(*MakeBinaryCode(kSmallCode), "1011", 5)->picture));
}

}  // namespace
}  // namespace viterbi
