#pragma once

#include "ui/platform/form.h"

class QPushButton;

namespace viterbi {

// The periodic-error window: flips random bits in every period of the code
// sequence of the main window's G (and P), decodes, and lists per number of
// errors how often the source word came back. It is shown and hidden, never
// destroyed, so its fields and results persist from one opening to the next.
//
// The constructor creates the controls at their client pixels (platform
// widgets: Edit, UpDown, Label, Memo) and connects their handlers with
// ConnectHandler.
class TForm2 : public platform::Form {
  Q_OBJECT

 public:
  TForm2();

  // Centres the window.
  void FormCreate() override;

  // "Close": hides this window, then enables Form1 again.
  void Button1Click();

  QPushButton* Button1;  // "Close"

 protected:
  // The window system closing the window (it has no title-bar buttons, but
  // some window managers close anyway) acts as "Close".
  void closeEvent(QCloseEvent* event) override;
};

// The periodic-error window, created hidden at start-up.
extern TForm2* Form2;

}  // namespace viterbi
