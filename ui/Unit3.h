#pragma once

#include "ui/platform/form.h"

class QPushButton;

namespace viterbi {

// The free-distance window: lists the puncturing matrices up to a chosen period
// with which the code of its own G keeps at least a chosen free distance, with
// that distance and the code rate. It is shown and hidden, never destroyed, so
// its fields and results persist from one opening to the next.
//
// The constructor creates the controls at their client pixels (platform
// widgets: Edit, UpDown, Label, LinePanel, Memo) and connects their handlers with
// ConnectHandler.
class TForm3 : public platform::Form {
  Q_OBJECT

 public:
  TForm3();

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

// The free-distance window, created hidden at start-up.
extern TForm3* Form3;

}  // namespace viterbi
