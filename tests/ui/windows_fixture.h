#pragma once

#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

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

}  // namespace viterbi::testing
