// Writes PNG pictures of the three windows and the About box, drawn offscreen:
//   ui_screenshots [output folder]
// Each window is drawn under a plain title bar carrying its caption, since an
// offscreen window has no frame of its own.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <memory>

#include "ui/TrellisForm.h"
#include "ui/TrialChartForm.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/platform/application.h"
#include "ui/platform/edit.h"
#include "ui/platform/fonts.h"
#include "ui/platform/message_box.h"
#include "ui/platform/progress_dialog.h"
#include "ui/startup.h"

namespace {

using viterbi::Form1;
using viterbi::Form2;
using viterbi::Form3;

constexpr int kTitleBarHeight = 22;

QImage WithTitleBar(QWidget* window) {
  const QPixmap client = window->grab();
  QImage image(client.width() + 2, client.height() + kTitleBarHeight + 1, QImage::Format_RGB32);
  image.fill(QColor(0x40, 0x40, 0x40));
  QPainter painter(&image);
  painter.fillRect(1, 1, image.width() - 2, kTitleBarHeight - 1, QColor(0x0A, 0x24, 0x6A));
  painter.setPen(Qt::white);
  painter.setFont(viterbi::platform::WindowFont(11, true));
  painter.drawText(QRect(6, 1, image.width() - 12, kTitleBarHeight - 1),
                   Qt::AlignVCenter | Qt::AlignLeft, window->windowTitle());
  painter.drawPixmap(1, kTitleBarHeight, client);
  return image;
}

bool Save(QWidget* window, const QDir& folder, const QString& name) {
  window->show();
  if (!QTest::qWaitForWindowExposed(window)) {
    std::fprintf(stderr, "window %s was not exposed\n", qPrintable(name));
  }
  const QString path = folder.filePath(name);
  const bool saved = WithTitleBar(window).save(path);
  std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  viterbi::platform::Application application(argc, argv);
  const QString folder_path =
      argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VITERBI_SCREENSHOT_DIR);
  QDir folder;
  if (!folder.mkpath(folder_path) || !folder.cd(folder_path)) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(folder_path));
    return 1;
  }

  application.SetTitle(QStringLiteral("VITERBI"));
  viterbi::InstallEngineMessageBox();
  viterbi::platform::SetMessagePresenter([](const viterbi::platform::MessageBoxRequest&) {});
  application.CreateForm(Form1);
  application.CreateForm(Form2);
  application.CreateForm(Form3);

  bool ok = Save(Form1, folder, QStringLiteral("form1-start.png"));

  // Every control shown: errors injected, puncturing on, one road travelled.
  Form1->CheckBox1->setChecked(true);
  Form1->CheckBox2->setChecked(true);
  Form1->Edit4->setText(QStringLiteral("VITERBI"));
  Form1->Button8Click();
  Form1->Button7Click();
  QString received = Form1->Edit2->text();
  received[4] = received[4] == u'0' ? u'1' : u'0';
  Form1->Edit2->setText(received);
  Form1->Button5Click();
  ok = Save(Form1, folder, QStringLiteral("form1-all.png")) && ok;

  // The trellis of the default decoding with one error: half-way, then with
  // the traced path; and a punctured one with output symbols and erasures.
  Form1->CheckBox2->setChecked(false);
  Form1->Edit4->setText(QStringLiteral("VITERBI"));
  Form1->Button8Click();
  Form1->Button7Click();
  Form1->Edit2->setText(received);
  Form1->Button9Click();
  if (viterbi::TrellisForm != nullptr) {
    viterbi::TrellisForm->TrackBar1->setValue(9);
    ok = Save(viterbi::TrellisForm, folder, QStringLiteral("trellis-step.png")) && ok;
    viterbi::TrellisForm->Button3Click();
    ok = Save(viterbi::TrellisForm, folder, QStringLiteral("trellis.png")) && ok;
    viterbi::TrellisForm->Button5Click();
  }
  Form1->CheckBox2->setChecked(true);
  Form1->Edit9->setText(QStringLiteral("11"));
  Form1->Edit10->setText(QStringLiteral("10"));
  Form1->Edit11->setText(QStringLiteral("01"));
  Form1->Button7Click();
  Form1->Button9Click();
  if (viterbi::TrellisForm != nullptr) {
    viterbi::TrellisForm->CheckBox1->setChecked(true);
    viterbi::TrellisForm->TrackBar1->setValue(12);
    ok = Save(viterbi::TrellisForm, folder, QStringLiteral("trellis-punctured.png")) && ok;
    viterbi::TrellisForm->Button5Click();
  }
  Form1->Edit9->setText(QStringLiteral("1"));
  Form1->Edit10->setText(QStringLiteral("1"));
  Form1->Edit11->setText(QStringLiteral("1"));
  Form1->hide();

  ok = Save(Form2, folder, QStringLiteral("form2.png")) && ok;
  Form1->CheckBox2->setChecked(false);  // the default code for the run and its chart
  Form2->Button2Click();                // "Go" with the defaults
  ok = Save(Form2, folder, QStringLiteral("form2-run.png")) && ok;
  {
    // The dialog of a long run, presented at once.
    const viterbi::platform::ProgressTiming timing = viterbi::platform::SetProgressTiming(
        {std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
    viterbi::platform::ProgressDialog progress(Form2, QStringLiteral("Periodische Fehler"),
                                               QStringLiteral("Versuche werden durchgeführt ..."));
    progress.Update(600, 1400);
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      ok = Save(dialog, folder, QStringLiteral("progress.png")) && ok;
    }
    viterbi::platform::SetProgressTiming(timing);
  }
  Form2->Button3Click();  // "Diagramm ..." of that run
  if (viterbi::TTrialChartForm* chart = Form2->TrialChart()) {
    ok = Save(chart, folder, QStringLiteral("trial-chart.png")) && ok;
    chart->Button1Click();
  }
  Form2->hide();
  ok = Save(Form3, folder, QStringLiteral("form3.png")) && ok;
  Form3->hide();

  const std::unique_ptr<QMessageBox> about(viterbi::platform::BuildMessageBox(
      {QStringLiteral("Leistungsnachweis, WS 07/08\nFaltungskodierer VITERBI\nQuorvin Tallek"),
       QStringLiteral("Kanalkodierung"),
       viterbi::platform::kMbOk | viterbi::platform::kMbIconInformation}));
  ok = Save(about.get(), folder, QStringLiteral("about.png")) && ok;
  about->hide();

  application.ReleaseForms();
  return ok ? 0 : 1;
}
