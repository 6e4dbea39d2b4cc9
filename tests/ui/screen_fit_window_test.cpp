// Every window as the user opens it, on the one screen this process has
// (VITERBI_TEST_SCREEN at the display size QT_SCALE_FACTOR gives): it opens
// inside the screen's available area, keeps its designed size where it fits,
// and lets every control be reached where it does not.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "ui/ber_window.h"
#include "ui/code_pictures_window.h"
#include "ui/code_properties_window.h"
#include "ui/encoder_steps_window.h"
#include "ui/exercise_sheet_window.h"
#include "ui/exercise_window.h"
#include "ui/help_sections.h"
#include "ui/help_window.h"
#include "ui/platform/edit.h"
#include "ui/platform/help.h"
#include "ui/trial_chart_window.h"
#include "windows_fixture.h"

namespace viterbi {
namespace {

using platform::Form;
using testing::Click;
using testing::FreeDistance;
using testing::Main;
using testing::PeriodicErrors;

// Opens the help through the same call as the program and then looks for its window among the
// top-level widgets. A hidden help window is passed over, so the result is one that is on the
// screen. Null means that none is showing, and the test's first assertion reports that.
HelpWindow* OpenedHelp() {
  platform::OpenHelp(QString::fromLatin1(help::kMainWindow));
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* help = qobject_cast<HelpWindow*>(window); help != nullptr && help->isVisible()) {
      return help;
    }
  }
  return nullptr;
}

// One row of the table. `designed` is the size without a window frame. `open` runs in the test
// body, after the fixture has been set up, so a row may call Main() freely although the table
// itself is built before any test starts.
struct WindowCase {
  const char* name;
  QSize designed;
  std::function<Form*()> open;  // as the user opens it from the main window
};

// GoogleTest prints a parameter with this operator. Without it a failure would list the raw bytes
// of the struct.
std::ostream& operator<<(std::ostream& os, const WindowCase& c) {
  return os << c.name;
}

// The names serve twice: as test suffixes, so they keep to letters, digits and underscores, and in
// the test body, which compares them with "trial_chart" and "code_pictures". Rename those two in
// both places.
const WindowCase kWindows[] = {
    {"main", {760, 521}, [] { return Main(); }},
    {"periodic_errors",
     {584, 444},
     [] {
       Click(Main()->inject_errors_);
       Click(Main()->periodic_errors_button_);
       return PeriodicErrors();
     }},
    {"free_distance",
     {584, 444},
     [] {
       Click(Main()->puncturing_);
       Click(Main()->free_distance_button_);
       return FreeDistance();
     }},
    {"trial_chart",
     {680, 500},
     [] {
       Click(Main()->inject_errors_);
       Click(Main()->periodic_errors_button_);
       // The run comes first, because the chart shows the results of a run.
       PeriodicErrors()->Run();
       PeriodicErrors()->ShowChart();
       return PeriodicErrors()->trial_chart_window();
     }},
    {"trellis",
     {900, 600},
     [] {
       Main()->ShowTrellis();
       return Main()->trellis_window();
     }},
    {"bit_error_rate",
     {940, 620},
     [] {
       Main()->ShowBitErrorRate();
       return Main()->ber_window();
     }},
    {"code_properties",
     {640, 480},
     [] {
       Main()->ShowCodeProperties();
       return Main()->code_properties_window();
     }},
    {"code_pictures",
     {760, 520},
     [] {
       Main()->SetCode(CodeRows{{"111", "101", "011"}});
       Main()->ShowCodeProperties();
       Main()->code_properties_window()->ShowCircuit();
       return Main()->code_properties_window()->pictures_window();
     }},
    {"encoder_steps",
     {760, 520},
     [] {
       Main()->SetCode(CodeRows{{"111", "101", "011"}});
       // Four information bits, so the window has steps to show when it opens.
       Main()->information_->setText(QStringLiteral("1011"));
       Main()->ShowEncoderSteps();
       return Main()->encoder_steps_window();
     }},
    {"exercises",
     {720, 600},
     [] {
       Main()->ShowExercises();
       return Main()->exercise_window();
     }},
    {"exercise_sheet",
     {440, 300},
     [] {
       Main()->ShowExercises();
       Main()->exercise_window()->OpenSheet();
       return Main()->exercise_window()->sheet_window();
     }},
    {"help", {680, 560}, [] { return OpenedHelp(); }},
};

// The controls a user works with, not the parts of a control (a list's or a
// text's own scroll bars).
bool IsControl(QWidget* widget, Form* window) {
  // With a scroll area present, the real controls are all descendants of its content widget. What
  // lies outside is the area itself, its viewport and its bars.
  if (window->ScrollArea() != nullptr && !window->ScrollArea()->widget()->isAncestorOf(widget)) {
    return false;  // the scroll area's own bars
  }
  // Climbs from the parent to the window. A scroll area on the way, other than the window's own,
  // means the widget is a part of a list or text. A list's QScrollBar, for example, is a
  // QAbstractSlider and would otherwise be counted as a control below.
  for (QWidget* above = widget->parentWidget(); above != nullptr && above != window;
       above = above->parentWidget()) {
    if (qobject_cast<QAbstractScrollArea*>(above) != nullptr && above != window->ScrollArea()) {
      return false;
    }
  }
  // QAbstractScrollArea stands for lists and text fields here, which count as one control each.
  return qobject_cast<QAbstractButton*>(widget) != nullptr ||
         qobject_cast<QLineEdit*>(widget) != nullptr ||
         qobject_cast<QAbstractSlider*>(widget) != nullptr ||
         (qobject_cast<QAbstractScrollArea*>(widget) != nullptr && widget != window->ScrollArea());
}

class ScreenFitTest : public testing::WindowsTest,
                      public ::testing::WithParamInterface<WindowCase> {};

// Asserts stop the test where later lines would use a null or unshown window. The size and
// position checks are expectations, so one run reports every control that fails.
TEST_P(ScreenFitTest, OpensInsideAndEveryControlCanBeReached) {
  Form* window = GetParam().open();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->isVisible());
  const QRect available = window->screen()->availableGeometry();
  // With the frame a window manager adds.
  const QRect frame(window->pos(), window->size().grownBy(Form::kEstimatedFrame));
  EXPECT_TRUE(available.contains(frame))
      << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
      << " on " << available.width() << "x" << available.height();

  // Still kept above the main window, also where fitting changed its frame.
  if (window != Main() && window->parentWidget() == nullptr &&
      std::string(GetParam().name) != "trial_chart" &&
      std::string(GetParam().name) != "code_pictures") {  // over their own owners
    // A widget has a window handle only once its native window exists, so this is checked before
    // the handle is used.
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(), Main()->windowHandle());
  }

  // Both directions must fit, frame included, before the designed size is demanded. If one is too
  // small, only the containment and reachability checks apply.
  const QSize designed_outer = GetParam().designed.grownBy(Form::kEstimatedFrame);
  if (designed_outer.width() <= available.width() &&
      designed_outer.height() <= available.height()) {
    EXPECT_EQ(window->size(), GetParam().designed);
    EXPECT_EQ(window->ScrollArea(), nullptr);
  }

  for (QWidget* control : window->findChildren<QWidget*>()) {
    // isVisibleTo leaves out controls that are hidden within the window, such as those on a tab
    // page that is not the current one.
    if (!IsControl(control, window) || !control->isVisibleTo(window)) {
      continue;
    }
    SCOPED_TRACE(control->metaObject()->className());
    QRect visible = window->rect();
    if (QScrollArea* scroll = window->ScrollArea()) {
      // Scrolled as far as the bars go towards the control's top-left corner.
      const QPoint corner = control->mapTo(scroll->widget(), QPoint(0, 0));
      // setValue clamps to the bar's range. A control near the far end therefore does not reach
      // the viewport's corner, but the view is then scrolled to its limit and should still show
      // it.
      scroll->horizontalScrollBar()->setValue(corner.x());
      scroll->verticalScrollBar()->setValue(corner.y());
      visible = QRect(scroll->viewport()->mapTo(window, QPoint(0, 0)), scroll->viewport()->size());
    }
    // Mapped only after scrolling, since the position in the window moves with the bars.
    const QRect placed(control->mapTo(window, QPoint(0, 0)), control->size());
    const QRect shown = placed.intersected(visible);
    // A control larger than the view can at best fill it: 900 wide in a view of 600 needs 600
    // shown, while 100 wide needs its full 100.
    EXPECT_EQ(shown.width(), std::min(placed.width(), visible.width()))
        << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    EXPECT_EQ(shown.height(), std::min(placed.height(), visible.height()))
        << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenFitTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace viterbi
