#pragma once

#include <QCheckBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "analyses/random31.h"
#include "engine/engine_messages.h"
#include "ui/free_distance_window.h"
#include "ui/main_window.h"
#include "ui/periodic_error_window.h"
#include "ui/platform/application.h"
#include "ui/startup.h"
#include "ui/trellis_window.h"
#include "ui_test_support.h"

namespace viterbi::testing {

// The windows of the test under way, as the start-up created them; set by
// WindowsTest and null outside its tests.
inline Windows& CurrentWindows() {
  static Windows windows;
  return windows;
}
inline MainWindow* Main() {
  return CurrentWindows().main;
}
inline PeriodicErrorWindow* PeriodicErrors() {
  return CurrentWindows().periodic_errors;
}
inline FreeDistanceWindow* FreeDistance() {
  return CurrentWindows().free_distance;
}
// The trellis window, null before the first "Trellis ...".
inline TrellisWindow* Trellis() {
  return Main() == nullptr ? nullptr : Main()->trellis_window();
}

// The three windows as the start-up creates them, the main window shown, the
// engine's messages going to recorded message boxes, a German locale.
class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    InstallEngineMessageBox();
    platform::Application& application = platform::Application::Instance();
    CurrentWindows() = CreateWindows(application);
    Main()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main()));
  }

  void TearDown() override {
    platform::Application::Instance().ReleaseForms();
    CurrentWindows() = {};
    SetMessageHandler({});
    QLocale::setDefault(QLocale::c());
  }

  MessageBoxRecorder boxes_;
};

// The periodic-error window opened from the main window, as the user opens it,
// with the process-wide generator as at start-up (and put back afterwards).
class PeriodicErrorWindowFixture : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    saved_generator_ = ProcessRandom31();
    ProcessRandom31() = Random31Generator();
    Click(Main()->inject_errors_);  // "Fehler einbauen" shows "periodische Fehler ..."
    Click(Main()->periodic_errors_button_);
    ASSERT_TRUE(PeriodicErrors()->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(PeriodicErrors()));
  }

  void TearDown() override {
    ProcessRandom31() = saved_generator_;
    WindowsTest::TearDown();
  }

 private:
  Random31Generator saved_generator_;
};

}  // namespace viterbi::testing
