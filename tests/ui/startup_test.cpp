#include "ui/startup.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

#include "ui/platform/edit.h"
#include "ui/platform/message_box.h"
#include "windows_fixture.h"

namespace viterbi {
namespace {

using testing::Click;

using WindowManagementTest = testing::WindowsTest;

TEST_F(WindowManagementTest, WindowsAreCentredOnTheirMonitor) {
  // Monitor A is 1280 x 1024; outer sizes are the client areas plus the
  // estimated frame (6 x 28).
  EXPECT_EQ(Form1->pos(), QPoint((1280 - 766) / 2, (1024 - 549) / 2));
  EXPECT_EQ(Form2->pos(), QPoint((1280 - 590) / 2, (1024 - 472) / 2));
  EXPECT_EQ(Form3->pos(), QPoint((1280 - 590) / 2, (1024 - 472) / 2));
}

TEST_F(WindowManagementTest, AnalysisWindowFrames) {
  EXPECT_EQ(Form2->windowTitle(),
            QStringLiteral(
                "Periodische Fehler        (Verwendung von G und ggf. P aus dem Hauptfenster)"));
  EXPECT_EQ(Form3->windowTitle(), QStringLiteral("Freie Distanz für Punktierung"));
  for (platform::Form* form :
       {static_cast<platform::Form*>(Form2), static_cast<platform::Form*>(Form3)}) {
    EXPECT_EQ(form->size(), QSize(584, 444));
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowSystemMenuHint));
  }
  EXPECT_EQ(Form2->Button1->text(), QStringLiteral("Close"));
  EXPECT_EQ(Form2->Button1->geometry(), QRect(256, 408, 65, 25));
  EXPECT_EQ(Form3->Button1->text(), QStringLiteral("Close"));
  EXPECT_EQ(Form3->Button1->geometry(), QRect(256, 408, 65, 25));
}

TEST_F(WindowManagementTest, AboutBoxHasThreeLinesAndInformationIcon) {
  Click(Form1->Button1);
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(
      boxes_.requests()[0],
      (platform::MessageBoxRequest{
          QStringLiteral("Leistungsnachweis, WS 07/08\nFaltungskodierer VITERBI\nQuorvin Tallek"),
          QStringLiteral("Kanalkodierung"), 64}));
  EXPECT_TRUE(Form1->isEnabled());
}

TEST_F(WindowManagementTest, QuitClosesMainWindow) {
  Click(Form1->Button2);
  EXPECT_FALSE(Form1->isVisible());
}

struct AnalysisCase {
  const char* name;
  bool periodic;  // Form2 through "periodische Fehler ...", else Form3
};

std::ostream& operator<<(std::ostream& os, const AnalysisCase& c) {
  return os << c.name;
}

class AnalysisWindowTest : public testing::WindowsTest,
                           public ::testing::WithParamInterface<AnalysisCase> {
 protected:
  platform::Form* Window() const {
    return GetParam().periodic ? static_cast<platform::Form*>(Form2) : Form3;
  }
  QPushButton* CloseButton() const { return GetParam().periodic ? Form2->Button1 : Form3->Button1; }
  void Open() {
    QCheckBox* group = GetParam().periodic ? Form1->CheckBox1 : Form1->CheckBox2;
    Click(group);
    Click(GetParam().periodic ? Form1->Button3 : Form1->Button4);
  }
};

TEST_P(AnalysisWindowTest, OpeningDisablesMainWindowAndCloseEnablesIt) {
  Open();
  EXPECT_FALSE(Form1->isEnabled());
  EXPECT_TRUE(Window()->isVisible());
  Click(CloseButton());
  EXPECT_FALSE(Window()->isVisible());
  EXPECT_TRUE(Form1->isEnabled());
  EXPECT_TRUE(Form1->isVisible());
}

TEST_P(AnalysisWindowTest, DisabledMainWindowTakesNoInput) {
  Open();
  Click(Form1->Button5);  // "VITERBI anwenden"
  EXPECT_TRUE(Form1->Edit3->text().isEmpty());
  Click(Form1->Button1);  // "About ..."
  EXPECT_TRUE(boxes_.requests().empty());
  QTest::keyClicks(Form1->Edit4, "X");
  EXPECT_TRUE(Form1->Edit4->text().isEmpty());
  Click(Form1->Button2);  // "Quit"
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_FALSE(Form1->close());  // the title-bar close button
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_TRUE(Window()->isVisible());
}

TEST_P(AnalysisWindowTest, ClosedByWindowSystemActsAsClose) {
  Open();
  const QPointer<platform::Form> window = Window();
  window->close();
  ASSERT_FALSE(window.isNull());
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(Form1->isEnabled());
}

TEST_P(AnalysisWindowTest, ReopeningShowsTheSameWindow) {
  Open();
  const QPointer<platform::Form> window = Window();
  const QPoint position = window->pos();
  Click(CloseButton());
  Click(GetParam().periodic ? Form1->Button3 : Form1->Button4);
  ASSERT_FALSE(window.isNull());
  EXPECT_EQ(Window(), window.data());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->pos(), position);
  EXPECT_FALSE(Form1->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Windows, AnalysisWindowTest,
                         ::testing::Values(AnalysisCase{"periodic_errors", true},
                                           AnalysisCase{"free_distance", false}),
                         [](const ::testing::TestParamInfo<AnalysisCase>& info) {
                           return info.param.name;
                         });

// The whole start-up with its message loop, driven from inside the loop.
TEST(StartUp, CreatesWindowsInOrderAndEndsWithZeroAfterQuit) {
  testing::MessageBoxRecorder boxes;
  platform::Application& application = platform::Application::Instance();
  bool driven = false;
  QTimer::singleShot(0, [&] {
    driven = true;
    EXPECT_EQ(application.MainForm(), Form1);
    EXPECT_EQ(application.Title(), QStringLiteral("VITERBI"));
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_FALSE(Form3->isVisible());
    // While an analysis window is open, the application cannot be quit.
    Click(Form1->CheckBox1);
    Click(Form1->Button3);
    Form1->close();
    EXPECT_TRUE(Form1->isVisible());
    Click(Form2->Button1);
    // The engine's messages go to the plain message box.
    Form1->Edit5->setText(QStringLiteral("1"));
    Click(Form1->Button7);
    Click(Form1->Button2);
  });
  // A stuck loop ends here instead of hanging the test.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(20000);

  EXPECT_EQ(RunViterbi(application), 0);

  EXPECT_TRUE(driven);
  EXPECT_TRUE(guard.isActive());
  ASSERT_NE(Form1, nullptr);
  EXPECT_FALSE(Form1->isVisible());
  ASSERT_EQ(boxes.requests().size(), 1u);
  EXPECT_EQ(boxes.requests()[0],
            (platform::MessageBoxRequest{
                QStringLiteral("Bitte Matrix G auf gleiche Zeilenlängen überprüfen."),
                QStringLiteral("VITERBI"), platform::kMbOk}));
  application.ReleaseForms();
  SetMessageHandler({});
}

}  // namespace
}  // namespace viterbi
