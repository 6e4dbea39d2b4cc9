/*
 * Drives the application's windows with simulated clicks and keys and checks how they are placed,
 * opened, closed and scaled. Most cases run on a fixture whose boxes_ records message box
 * requests, so a test reads what would have been shown. The parameterised cases run the same steps
 * on both analysis windows, which disable the main window while they are open. The start-up case
 * has no fixture: it enters the message loop itself, does its checks from a timer inside the loop,
 * then releases the forms. The display-size cases share one stored scale, which is set to 100
 * before and after a test.
 */
#include "ui/startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

#include "ui/code_properties_window.h"
#include "ui/free_distance_window.h"
#include "ui/main_window.h"
#include "ui/periodic_error_window.h"
#include "ui/platform/display_scale.h"
#include "ui/platform/edit.h"
#include "ui/platform/memo.h"
#include "ui/platform/message_box.h"
#include "ui/trellis_window.h"
#include "windows_fixture.h"

namespace viterbi {
namespace {

using testing::FreeDistance;
using testing::Main;
using testing::PeriodicErrors;

using testing::Click;

using WindowManagementTest = testing::WindowsTest;

TEST_F(WindowManagementTest, WindowsAreCentredOnTheirMonitor) {
  // Monitor A is 1280 x 1024; outer sizes are the client areas plus the
  // estimated frame (6 x 28).
  EXPECT_EQ(Main()->pos(), QPoint((1280 - 766) / 2, (1024 - 549) / 2));
  // The client area of 584 x 444 plus the frame of 6 x 28 gives 590 x 472, which puts both
  // analysis windows at (345, 276).
  EXPECT_EQ(PeriodicErrors()->pos(), QPoint((1280 - 590) / 2, (1024 - 472) / 2));
  EXPECT_EQ(FreeDistance()->pos(), QPoint((1280 - 590) / 2, (1024 - 472) / 2));
}

TEST_F(WindowManagementTest, AnalysisWindowFrames) {
  EXPECT_EQ(PeriodicErrors()->windowTitle(),
            QStringLiteral(
                "Periodische Fehler        (Verwendung von G und ggf. P aus dem Hauptfenster)"));
  EXPECT_EQ(FreeDistance()->windowTitle(), QStringLiteral("Freie Distanz für Punktierung"));
  // The two pointers have different types, and a braced list in a range-for needs one common type,
  // so both are cast to the base form.
  for (platform::Form* form : {static_cast<platform::Form*>(PeriodicErrors()),
                               static_cast<platform::Form*>(FreeDistance())}) {
    EXPECT_EQ(form->size(), QSize(584, 444));
    EXPECT_FALSE(form->isVisible());
    // The frame offers neither a close button nor a system menu, so the user leaves by the Close
    // button or Escape; ClosedByWindowSystemActsAsClose covers a close that comes from outside all
    // the same.
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowSystemMenuHint));
  }
  EXPECT_EQ(PeriodicErrors()->close_button_->text(), QStringLiteral("Close"));
  EXPECT_EQ(PeriodicErrors()->close_button_->geometry(), QRect(256, 408, 65, 25));
  EXPECT_EQ(FreeDistance()->close_button_->text(), QStringLiteral("Close"));
  EXPECT_EQ(FreeDistance()->close_button_->geometry(), QRect(256, 408, 65, 25));
}

TEST_F(WindowManagementTest, AboutBoxHasThreeLinesAndInformationIcon) {
  Click(Main()->about_button_);
  // ASSERT rather than EXPECT, because the next check indexes the first request.
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(
      boxes_.requests()[0],
      (platform::MessageBoxRequest{
          QStringLiteral("Leistungsnachweis, WS 07/08\nFaltungskodierer VITERBI\nQuorvin Tallek"),
          QStringLiteral("Kanalkodierung"), 64}));
  EXPECT_TRUE(Main()->isEnabled());
}

TEST_F(WindowManagementTest, QuitClosesMainWindow) {
  Click(Main()->quit_button_);
  EXPECT_FALSE(Main()->isVisible());
}

// Escape in any window opened from the main window acts as its "Close", from
// whichever control has the focus; in the main window it does nothing.
TEST_F(WindowManagementTest, EscapeClosesEveryAnalysisWindowButNotTheMainWindow) {
  QTest::keyClick(Main()->code_sequence_, Qt::Key_Escape);
  EXPECT_TRUE(Main()->isVisible());
  EXPECT_TRUE(boxes_.requests().empty());

  // The key goes to a child control and not to the window, so a check passes only if Escape gets
  // from the focused control to the window around it.
  const auto escape_in = [](QWidget* control) {
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Escape);
  };
  Click(Main()->inject_errors_);
  Click(Main()->periodic_errors_button_);
  ASSERT_TRUE(PeriodicErrors()->isVisible());
  escape_in(PeriodicErrors()->trials_);
  EXPECT_FALSE(PeriodicErrors()->isVisible());
  EXPECT_TRUE(Main()->isEnabled());

  Click(Main()->puncturing_);
  Click(Main()->free_distance_button_);
  ASSERT_TRUE(FreeDistance()->isVisible());
  escape_in(FreeDistance()->results_);
  EXPECT_FALSE(FreeDistance()->isVisible());
  EXPECT_TRUE(Main()->isEnabled());
  // Takes back the click above, so that the trellis window below opens with the check box as it
  // was at the start.
  Click(Main()->puncturing_);

  Click(Main()->trellis_button_);
  // This accessor can return null, so the pointer is checked before the window is used.
  ASSERT_NE(Main()->trellis_window(), nullptr);
  ASSERT_TRUE(Main()->trellis_window()->isVisible());
  escape_in(Main()->trellis_window()->step_slider_);
  EXPECT_FALSE(Main()->trellis_window()->isVisible());
  EXPECT_TRUE(Main()->isEnabled());

  Click(Main()->code_properties_button_);
  ASSERT_NE(Main()->code_properties_window(), nullptr);
  ASSERT_TRUE(Main()->code_properties_window()->isVisible());
  escape_in(Main()->code_properties_window()->known_codes_);
  EXPECT_FALSE(Main()->code_properties_window()->isVisible());
  EXPECT_TRUE(Main()->isEnabled());
  EXPECT_TRUE(boxes_.requests().empty());
}

// One row of the parameter table. The name also ends the test's name, so it must be unique and
// made of letters, digits and underscores.
struct AnalysisCase {
  const char* name;
  bool periodic;  // PeriodicErrors() through "periodische Fehler ...", else FreeDistance()
};

// GoogleTest finds this operator through the argument's namespace and prints the case's name in
// failures instead of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const AnalysisCase& c) {
  return os << c.name;
}

class AnalysisWindowTest : public testing::WindowsTest,
                           public ::testing::WithParamInterface<AnalysisCase> {
 protected:
  // One cast is enough: the conditional operator converts the other pointer to the same base type.
  platform::Form* Window() const {
    return GetParam().periodic ? static_cast<platform::Form*>(PeriodicErrors()) : FreeDistance();
  }
  QPushButton* CloseButton() const {
    return GetParam().periodic ? PeriodicErrors()->close_button_ : FreeDistance()->close_button_;
  }
  // Goes the user's way: first the check box, then the button. A click toggles the box, so a
  // second Open() in one test would untick it.
  void Open() {
    QCheckBox* group = GetParam().periodic ? Main()->inject_errors_ : Main()->puncturing_;
    Click(group);
    Click(GetParam().periodic ? Main()->periodic_errors_button_ : Main()->free_distance_button_);
  }
};

TEST_P(AnalysisWindowTest, OpeningDisablesMainWindowAndCloseEnablesIt) {
  Open();
  EXPECT_FALSE(Main()->isEnabled());
  EXPECT_TRUE(Window()->isVisible());
  Click(CloseButton());
  EXPECT_FALSE(Window()->isVisible());
  EXPECT_TRUE(Main()->isEnabled());
  EXPECT_TRUE(Main()->isVisible());
}

TEST_P(AnalysisWindowTest, DisabledMainWindowTakesNoInput) {
  Open();
  Click(Main()->decode_button_);  // "VITERBI anwenden"
  // Decoding writes its result into this field, so an empty field shows that the click started
  // none.
  EXPECT_TRUE(Main()->information_->text().isEmpty());
  Click(Main()->about_button_);  // "About ..."
  EXPECT_TRUE(boxes_.requests().empty());
  QTest::keyClicks(Main()->source_text_, "X");
  EXPECT_TRUE(Main()->source_text_->text().isEmpty());
  Click(Main()->quit_button_);  // "Quit"
  EXPECT_TRUE(Main()->isVisible());
  // close() returns whether the window was closed, so false means that the close event was
  // refused.
  EXPECT_FALSE(Main()->close());  // the title-bar close button
  EXPECT_TRUE(Main()->isVisible());
  EXPECT_TRUE(Window()->isVisible());
}

TEST_P(AnalysisWindowTest, ClosedByWindowSystemActsAsClose) {
  Open();
  // A QPointer turns null when its object is deleted, so the check after close() tells a hidden
  // window from a destroyed one without touching freed memory.
  const QPointer<platform::Form> window = Window();
  window->close();
  ASSERT_FALSE(window.isNull());
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(Main()->isEnabled());
}

TEST_P(AnalysisWindowTest, ReopeningShowsTheSameWindow) {
  Open();
  const QPointer<platform::Form> window = Window();
  const QPoint position = window->pos();
  Click(CloseButton());
  // Just the button this time: the check box is still ticked from Open().
  Click(GetParam().periodic ? Main()->periodic_errors_button_ : Main()->free_distance_button_);
  ASSERT_FALSE(window.isNull());
  EXPECT_EQ(Window(), window.data());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->pos(), position);
  EXPECT_FALSE(Main()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Windows, AnalysisWindowTest,
                         ::testing::Values(AnalysisCase{"periodic_errors", true},
                                           AnalysisCase{"free_distance", false}),
                         [](const ::testing::TestParamInfo<AnalysisCase>& info) {
                           // Gives names such as
                           // Windows/AnalysisWindowTest.ReopeningShowsTheSameWindow/free_distance,
                           // by which a single case can be filtered.
                           return info.param.name;
                         });

// The one top-level window of class W.
template <typename W>
W* TopLevel() {
  W* found = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (W* window = qobject_cast<W*>(widget)) {
      // The walk goes on after a match, so that a second window of the class fails here. With no
      // match the result stays null, and the caller asserts against that.
      EXPECT_EQ(found, nullptr) << "two windows of one class";
      found = window;
    }
  }
  return found;
}

// The whole start-up with its message loop, driven from inside the loop.
TEST(StartUp, CreatesWindowsInOrderAndEndsWithZeroAfterQuit) {
  testing::MessageBoxRecorder boxes;
  platform::Application& application = platform::Application::Instance();
  bool driven = false;
  MainWindow* main_window = nullptr;
  // The timer is queued before RunViterbi() enters the loop and fires once the loop handles
  // events, when the windows exist. Capturing by reference works because the locals outlive the
  // loop.
  QTimer::singleShot(0, [&] {
    // Set first, so that it tells whether the timer fired even if an assertion below ends the
    // lambda early.
    driven = true;
    main_window = qobject_cast<MainWindow*>(application.MainForm());
    PeriodicErrorWindow* const periodic_errors = TopLevel<PeriodicErrorWindow>();
    FreeDistanceWindow* const free_distance = TopLevel<FreeDistanceWindow>();
    // A failing ASSERT leaves the lambda and not the test. The click on Quit is then skipped, and
    // the guard timer ends the loop.
    ASSERT_NE(main_window, nullptr);
    ASSERT_NE(periodic_errors, nullptr);
    ASSERT_NE(free_distance, nullptr);
    EXPECT_EQ(application.Title(), QStringLiteral("VITERBI"));
    EXPECT_TRUE(main_window->isVisible());
    EXPECT_FALSE(periodic_errors->isVisible());
    EXPECT_FALSE(free_distance->isVisible());
    // While an analysis window is open, the application cannot be quit.
    Click(main_window->inject_errors_);
    Click(main_window->periodic_errors_button_);
    main_window->close();
    EXPECT_TRUE(main_window->isVisible());
    Click(periodic_errors->close_button_);
    // The engine's messages go to the plain message box.
    main_window->generator_rows_[0]->setText(QStringLiteral("1"));
    // The one-character row differs in length from the others, which brings up the message about
    // matrix G checked after the loop.
    Click(main_window->encode_button_);
    Click(main_window->quit_button_);
  });
  // A stuck loop ends here instead of hanging the test.
  QTimer guard;
  guard.setSingleShot(true);
  // Exit code 1 makes RunViterbi() return something other than 0, so a timeout fails the check
  // below as well.
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(20000);

  EXPECT_EQ(RunViterbi(application), 0);

  EXPECT_TRUE(driven);
  // A single-shot timer is inactive once it has fired, so an active one shows that the loop ended
  // by itself within the 20 seconds.
  EXPECT_TRUE(guard.isActive());
  ASSERT_NE(main_window, nullptr);
  EXPECT_FALSE(main_window->isVisible());
  ASSERT_EQ(boxes.requests().size(), 1u);
  EXPECT_EQ(boxes.requests()[0],
            (platform::MessageBoxRequest{
                QStringLiteral("Bitte Matrix G auf gleiche Zeilenlängen überprüfen."),
                QStringLiteral("VITERBI"), platform::kMbOk}));
  // Comes after the last use of main_window, which points into the forms released here.
  application.ReleaseForms();
  SetMessageHandler({});
}

// --- The display size ---

class DisplaySizeKeysTest : public testing::WindowsTest {
 protected:
  // The stored scale outlives a single test. Setting it here gives a known start, and setting it
  // again in TearDown() keeps a leftover size from the tests that follow.
  void SetUp() override {
    testing::WindowsTest::SetUp();
    platform::StoreScale(100);
  }
  void TearDown() override {
    platform::StoreScale(100);
    testing::WindowsTest::TearDown();
  }

  // Presses `key` with Ctrl in `window`, made the active window first.
  static void PressIn(QWidget* window, Qt::Key key) {
    window->activateWindow();
    // Activation may be confirmed later by the window system, so the key has to wait for it. On a
    // timeout the assertion leaves just this helper, and the caller runs on to its own checks.
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    // Without a focused child the window itself takes the key.
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    QTest::keyClick(target, key, Qt::ControlModifier);
  }

  // arg() replaces %1 alone; the later percent sign has no digit after it and stays as text, so
  // Chosen(125) contains "125 %".
  static QString Chosen(int percent) {
    return QStringLiteral(
               "Die Darstellungsgröße ist jetzt %1 %. Sie gilt für alle Fenster ab "
               "dem nächsten Start von VITERBI.")
        .arg(percent);
  }
};

// Ctrl + Plus (or =), Ctrl + Minus and Ctrl + 0 choose one size for all
// windows, from any window, each with one message; the size is remembered.
TEST_F(DisplaySizeKeysTest, EveryWindowStepsTheOneSize) {
  PressIn(Main(), Qt::Key_Plus);
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0].text, Chosen(125));
  EXPECT_EQ(platform::StoredScale(), 125);

  Click(Main()->puncturing_);
  Click(Main()->free_distance_button_);
  ASSERT_TRUE(FreeDistance()->isVisible());
  // From 125 the keys lead to 150, back to 125 and then to 100. With the first press that makes
  // four messages, the last at index 3.
  PressIn(FreeDistance(), Qt::Key_Equal);
  EXPECT_EQ(platform::StoredScale(), 150);
  PressIn(FreeDistance(), Qt::Key_Minus);
  EXPECT_EQ(platform::StoredScale(), 125);
  PressIn(FreeDistance(), Qt::Key_0);
  EXPECT_EQ(platform::StoredScale(), 100);
  ASSERT_EQ(boxes_.requests().size(), 4u);
  EXPECT_EQ(boxes_.requests()[3].text, Chosen(100));
  // What the fields hold is untouched.
  EXPECT_EQ(FreeDistance()->max_period_->text(), QStringLiteral("3"));
}

TEST_F(DisplaySizeKeysTest, StopsAtTheLargestSize) {
  platform::StoreScale(200);
  PressIn(Main(), Qt::Key_Plus);
  EXPECT_EQ(platform::StoredScale(), 200);
  // At the limit the key still gets its one message, which names the unchanged 200 %.
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0].text, Chosen(200));
}

}  // namespace
}  // namespace viterbi
