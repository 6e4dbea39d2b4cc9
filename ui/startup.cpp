/*
 * Wires the program together and runs it: engine messages and help requests are routed to windows
 * through installed callbacks, and the forms are created before the message loop starts, all
 * inside one guarded call.
 */
#include "ui/startup.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <string>

#include "engine/engine_messages.h"
#include "ui/free_distance_window.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/periodic_error_window.h"
#include "ui/platform/application.h"
#include "ui/platform/display_scale.h"
#include "ui/platform/help.h"
#include "ui/platform/message_box.h"

namespace viterbi {

void InstallEngineMessageBox() {
  SetMessageHandler(
      [](const std::string& text) { platform::ShowMessage(QString::fromUtf8(text)); });
}

void InstallHelpWindow(platform::Application& application) {
  // The callback outlives this function, so the pointer lives on the heap, shared by the
  // callback's copies; QPointer turns null when the window is destroyed, which triggers a new one.
  auto window = std::make_shared<QPointer<HelpWindow>>();
  platform::SetHelpOpener([&application, window](const QString& section) {
    if (window->isNull()) {
      *window = &application.CreateForm<HelpWindow>();
    }
    (*window)->ShowSection(section);
  });
}

Windows CreateWindows(platform::Application& application) {
  Windows windows;
  // Comes first because both analysis windows take its address, and the lambda keeps a reference
  // to read the current code at each call.
  MainWindow& main = application.CreateForm<MainWindow>();
  windows.main = &main;
  windows.periodic_errors =
      &application.CreateForm<PeriodicErrorWindow>(&main, [&main] { return main.Code(); });
  windows.free_distance = &application.CreateForm<FreeDistanceWindow>(&main);
  main.SetAnalysisWindows(windows.periodic_errors, windows.free_distance);
  InstallHelpWindow(application);
  platform::InstallScaleShortcuts(&main);
  return windows;
}

int RunViterbi(platform::Application& application) {
  return application.RunGuarded([&application] {
    application.SetTitle(QStringLiteral("VITERBI"));
    // Precedes the windows so that messages during their creation are shown too.
    InstallEngineMessageBox();
    CreateWindows(application);
    application.Run();
  });
}

}  // namespace viterbi
