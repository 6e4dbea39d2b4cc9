/*
 * Builds a window with a single button; pressing it, or closing the window by other means, hides
 * it and returns to Form1.
 */
#include "ui/Unit3.h"

#include <QCloseEvent>
#include <QPushButton>

#include "ui/Unit1.h"
#include "ui/platform/controls.h"
#include "ui/platform/handler.h"

namespace viterbi {

TForm3* Form3 = nullptr;

TForm3::TForm3()
    : Form(QStringLiteral("Freie Distanz für Punktierung"), QSize(584, 444), QPoint(260, 641),
           platform::BorderIcons::kNone) {
  Button1 = platform::NewButton(this, QRect(256, 408, 65, 25), QStringLiteral("Close"));

  platform::ConnectHandler(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
}

void TForm3::FormCreate() {
  CenterOnMonitor();
}

void TForm3::Button1Click() {
  hide();
  // Enabling comes before activating, because a disabled window cannot take the keyboard focus
  // that activation should give it.
  Form1->setEnabled(true);
  Form1->activateWindow();
}

void TForm3::closeEvent(QCloseEvent* event) {
  event->ignore();
  platform::RunHandler([this] { Button1Click(); });
}

}  // namespace viterbi
