#include "ui/Unit2.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "analyses/periodic_error_trial.h"
#include "analyses/random31.h"
#include "ui/TrialChartForm.h"
#include "ui/Unit1.h"
#include "ui/platform/controls.h"
#include "ui/platform/conversions.h"
#include "ui/platform/edit.h"
#include "ui/platform/handler.h"
#include "ui/platform/label.h"
#include "ui/platform/memo.h"
#include "ui/platform/message_box.h"
#include "ui/platform/progress_dialog.h"
#include "ui/platform/up_down.h"

namespace viterbi {

TForm2* Form2 = nullptr;

namespace {

using platform::Edit;
using platform::Label;
using platform::UpDown;

// The range the up-down buttons step in; typed text is not bound by it.
constexpr int kStepMinimum = 0;
constexpr int kStepMaximum = 100;

Edit* NewNumberField(QWidget* parent, QPoint top_left) {
  return new Edit(parent, QRect(top_left, QSize(33, 21)));
}

UpDown* NewStepper(QWidget* parent, QPoint top_left, Edit* field, int position) {
  return new UpDown(parent, QRect(top_left, QSize(16, 21)), field, kStepMinimum, kStepMaximum,
                    position);
}

}  // namespace

TForm2::TForm2()
    : Form(QStringLiteral("Periodische Fehler        "
                          "(Verwendung von G und ggf. P aus dem Hauptfenster)"),
           QSize(584, 444), QPoint(222, 368), platform::BorderIcons::kNone) {
  // Runs of spaces in the labels leave the gaps the fields stand in.
  Label1 = new Label(this, QPoint(16, 16),
                     QStringLiteral("In Periode von                     x K      "
                                    "(K aus Spaltenzahl von G)"));
  Edit1 = NewNumberField(this, QPoint(92, 12));
  UpDown1 = NewStepper(this, QPoint(125, 12), Edit1, 5);
  Label3 = new Label(this, QPoint(16, 48),
                     QStringLiteral("                   bis                        "
                                    "zufällige Fehler einbauen."));
  Edit2 = NewNumberField(this, QPoint(16, 44));
  UpDown2 = NewStepper(this, QPoint(49, 44), Edit2, 0);
  Edit3 = NewNumberField(this, QPoint(96, 45));
  UpDown3 = NewStepper(this, QPoint(129, 45), Edit3, 13);
  Label2 = new Label(this, QPoint(16, 80),
                     QStringLiteral("Pro Fehlerzahl jeweils                     "
                                    "Versuche durchführen."));
  Edit4 = NewNumberField(this, QPoint(123, 76));
  UpDown4 = NewStepper(this, QPoint(156, 76), Edit4, 100);
  Label4 = new Label(this, QPoint(16, 124), QStringLiteral("Quellwort:"));
  Edit5 = new Edit(this, QRect(72, 120, 137, 21), QStringLiteral("EXAMPLE"));

  Button2 = platform::NewButton(this, QRect(408, 32, 153, 49), QStringLiteral("Go"));
  Memo1 = new platform::Memo(this, QRect(16, 160, 553, 225), {QStringLiteral("Ergebnis:")});
  Memo1->setTabChangesFocus(true);
  Button1 = platform::NewButton(this, QRect(256, 408, 65, 25), QStringLiteral("Close"));
  Button3 = platform::NewButton(this, QRect(408, 118, 153, 25), QStringLiteral("Diagramm ..."));

  QWidget* const tab_order[] = {Edit1,   UpDown1, Edit2,   UpDown2, Edit3, UpDown3, Edit4,
                                UpDown4, Button1, Button2, Memo1,   Edit5, Button3};
  for (std::size_t i = 1; i < std::size(tab_order); ++i) {
    setTabOrder(tab_order[i - 1], tab_order[i]);
  }
  Edit1->setFocus();  // the first control in tab order has the focus when shown

  platform::ConnectHandler(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
  platform::ConnectHandler(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
  platform::ConnectHandler(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
}

TForm2::~TForm2() = default;

void TForm2::FormCreate() {
  CenterOnMonitor();
}

void TForm2::Button1Click() {
  platform::HideBackTo(this, Form1);
}

void TForm2::Button2Click() {
  const TrialCode code{Form1->Edit5->Text(),          Form1->Edit6->Text(), Form1->Edit7->Text(),
                       Form1->CheckBox2->isChecked(), Form1->Edit9->Text(), Form1->Edit10->Text(),
                       Form1->Edit11->Text()};
  const TrialSequences sequences = PrepareTrialSequences(Edit5->Text(), code);
  Memo1->Clear();
  RunCode = code;
  RunResults.clear();
  const std::int32_t first = platform::StrToInt(Edit2->text());
  const std::int32_t last = platform::StrToInt(Edit3->text());
  std::int32_t trials = 0;
  std::int32_t x = 0;
  if (first <= last) {
    trials = platform::StrToInt(Edit4->text());
    x = platform::StrToInt(Edit1->text());
  }

  platform::ProgressDialog progress(this, QStringLiteral("Periodische Fehler"),
                                    QStringLiteral("Versuche werden durchgeführt ..."));
  RunPeriodicErrorTrial(
      sequences, code, x, first, last, trials, ProcessRandom31(),
      [&](const TrialResult& result) {
        Memo1->AddLine(QString::fromUtf8(FormatTrialResult(result)));
        RunResults.push_back(result);
        return progress.Poll();
      },
      [&](std::int64_t done, std::int64_t total) { return progress.Update(done, total); });
}

void TForm2::Button3Click() {
  if (RunResults.empty()) {
    platform::ShowMessage(
        QStringLiteral("Noch keine Ergebnisse für ein Diagramm. Bitte zuerst mit \"Go\" "
                       "Versuche durchführen."));
    return;
  }
  if (!trial_chart_) {
    trial_chart_ = std::make_unique<TTrialChartForm>(this);
    trial_chart_->CenterOnMonitor();
  }
  trial_chart_->ShowRun(RunCode, RunResults);
  platform::ShowOver(this, trial_chart_.get());
}

void TForm2::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (!isEnabled()) {
    return;
  }
  platform::RunHandler([this] { Button1Click(); });
}

}  // namespace viterbi
