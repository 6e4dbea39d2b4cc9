#pragma once

#include <QCheckBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "analyses/random31.h"
#include "engine/engine_messages.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/platform/application.h"
#include "ui/startup.h"
#include "ui_test_support.h"

namespace viterbi::testing {

// The three windows as the start-up creates them, the main window shown, the
// engine's messages going to recorded message boxes, a German locale.
class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    InstallEngineMessageBox();
    platform::Application& application = platform::Application::Instance();
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    application.CreateForm(Form3);
    Form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
  }

  void TearDown() override {
    platform::Application::Instance().ReleaseForms();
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
    Click(Form1->CheckBox1);  // "Fehler einbauen" shows "periodische Fehler ..."
    Click(Form1->Button3);
    ASSERT_TRUE(Form2->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2));
  }

  void TearDown() override {
    ProcessRandom31() = saved_generator_;
    WindowsTest::TearDown();
  }

 private:
  Random31Generator saved_generator_;
};

}  // namespace viterbi::testing
