#pragma once

namespace viterbi {

namespace platform {
class Application;
}

// Routes the engine's messages to the plain modal message box.
void InstallEngineMessageBox();

// The start-up after the application object exists: the title "VITERBI", the
// windows Form1, Form2 and Form3 (each centred by its FormCreate), and the
// message loop until Form1 closes. An exception on the way is shown in the
// standard exception display. Returns the exit code, 0 in every case.
int RunViterbi(platform::Application& application);

}  // namespace viterbi
