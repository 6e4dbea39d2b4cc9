#pragma once

namespace viterbi {

namespace platform {
class Application;
}

class FreeDistanceWindow;
class MainWindow;
class PeriodicErrorWindow;

// Routes the engine's messages to the plain modal message box.
void InstallEngineMessageBox();

// Routes platform::OpenHelp to the help window (help_window.h), which the
// application creates at the first use and owns; after ReleaseForms the next
// use creates it again.
void InstallHelpWindow(platform::Application& application);

// The windows the start-up creates; the application owns them.
struct Windows {
  MainWindow* main = nullptr;
  PeriodicErrorWindow* periodic_errors = nullptr;
  FreeDistanceWindow* free_distance = nullptr;
};

// Creates the main window, then the periodic-error window (reading the main
// window's code) and the free-distance window, each centred by its FormCreate,
// hands the two analysis windows to the main window, and installs the help
// window (InstallHelpWindow) and the display-size keys (display_scale.h).
Windows CreateWindows(platform::Application& application);

// The start-up after the application object exists: the title "VITERBI", the
// windows of CreateWindows, and the message loop until the main window closes.
// An exception on the way is shown in the standard exception display. Returns
// the exit code, 0 in every case.
int RunViterbi(platform::Application& application);

}  // namespace viterbi
