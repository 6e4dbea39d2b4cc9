/*
 * Builds a window with a single button and, when it is dismissed, hides it and gives control back
 * to Form1. The button and a close by the window system share one path.
 */
#include "ui/Unit2.h"

#include <QCloseEvent>
#include <QPushButton>

#include "ui/Unit1.h"
#include "ui/platform/controls.h"
#include "ui/platform/handler.h"

namespace viterbi {

TForm2* Form2 = nullptr;

TForm2::TForm2()
    : Form(QStringLiteral("Periodische Fehler        "
                          "(Verwendung von G und ggf. P aus dem Hauptfenster)"),
           QSize(584, 444), QPoint(222, 368), platform::BorderIcons::kNone) {
  Button1 = platform::NewButton(this, QRect(256, 408, 65, 25), QStringLiteral("Close"));

  platform::ConnectHandler(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

void TForm2::FormCreate() {
  CenterOnMonitor();
}

void TForm2::Button1Click() {
  hide();
  Form1->setEnabled(true);
  Form1->activateWindow();
}

void TForm2::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps Qt from closing the window itself, so Button1Click alone decides what
  // happens.
  event->ignore();
  platform::RunHandler([this] { Button1Click(); });
}

}  // namespace viterbi
