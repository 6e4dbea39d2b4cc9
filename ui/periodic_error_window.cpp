/*
 * Lays out the form for the periodic-error trial, runs the trial and passes its results to a
 * chart. The constructor places number fields over the gaps in the label texts and connects the
 * buttons to the handlers. Run reads the code and the fields, goes through its checks and only
 * then replaces the memo lines, run_code_ and run_results_ together. ShowChart draws from
 * run_code_ and run_results_ alone, so fields edited after a run don't change what the chart
 * shows.
 */
#include "ui/periodic_error_window.h"

#include <QFont>
#include <QPushButton>

#include <cstdint>
#include <string>
#include <utility>

#include "analyses/periodic_error_trial.h"
#include "analyses/random31.h"
#include "engine/engine_messages.h"
#include "ui/help_sections.h"
#include "ui/platform/controls.h"
#include "ui/platform/conversions.h"
#include "ui/platform/edit.h"
#include "ui/platform/fonts.h"
#include "ui/platform/handler.h"
#include "ui/platform/help.h"
#include "ui/platform/label.h"
#include "ui/platform/memo.h"
#include "ui/platform/message_box.h"
#include "ui/platform/progress_dialog.h"
#include "ui/platform/up_down.h"
#include "ui/trial_chart_window.h"

namespace viterbi {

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

// Callers put the stepper flush against the right edge of its field, which is 33 wide: a field at
// x = 92 gets its stepper at 92 + 33 = 125. Moving a field or changing its width means moving the
// stepper too.
UpDown* NewStepper(QWidget* parent, QPoint top_left, Edit* field, int position) {
  return new UpDown(parent, QRect(top_left, QSize(16, 21)), field, kStepMinimum, kStepMaximum,
                    position);
}

}  // namespace

PeriodicErrorWindow::PeriodicErrorWindow(QWidget* owner, CodeSource code_source)
    : OwnedForm(owner,
                QStringLiteral("Periodische Fehler        "
                               "(Verwendung von G und ggf. P aus dem Hauptfenster)"),
                QSize(584, 444), QPoint(222, 368)),
      code_source_(std::move(code_source)) {
  // Runs of spaces in the labels leave the gaps the fields stand in.
  period_label_ = new Label(this, QPoint(16, 16),
                            QStringLiteral("In Periode von                     x K      "
                                           "(K aus Spaltenzahl von G)"));
  // Qt stacks a later sibling above an earlier one, so each label is created before the fields
  // standing in its gaps; created afterwards, the label would lie over them.
  period_factor_ = NewNumberField(this, QPoint(92, 12));
  period_factor_stepper_ = NewStepper(this, QPoint(125, 12), period_factor_, 5);
  errors_label_ = new Label(this, QPoint(16, 48),
                            QStringLiteral("                   bis                        "
                                           "zufällige Fehler einbauen."));
  first_errors_ = NewNumberField(this, QPoint(16, 44));
  first_errors_stepper_ = NewStepper(this, QPoint(49, 44), first_errors_, 0);
  last_errors_ = NewNumberField(this, QPoint(96, 45));
  last_errors_stepper_ = NewStepper(this, QPoint(129, 45), last_errors_, 13);
  // The window font runs wider than the designed one: narrowed by 5 %, "jeweils"
  // ends short of trials_ and "Versuche" still starts after its stepper.
  QFont trials_font = platform::WindowFont();
  trials_font.setStretch(95);
  trials_label_ = new Label(this, QPoint(16, 80),
                            QStringLiteral("Pro Fehlerzahl jeweils                     "
                                           "Versuche durchführen."),
                            trials_font);
  trials_ = NewNumberField(this, QPoint(123, 76));
  trials_stepper_ = NewStepper(this, QPoint(156, 76), trials_, 100);
  source_word_label_ = new Label(this, QPoint(16, 124), QStringLiteral("Quellwort:"));
  source_word_ = new Edit(this, QRect(72, 120, 137, 21), QStringLiteral("EXAMPLE"));

  go_button_ = platform::NewButton(this, QRect(408, 32, 153, 49), QStringLiteral("Go"));
  results_ = new platform::Memo(this, QRect(16, 160, 553, 225), {QStringLiteral("Ergebnis:")});
  // Tab moves on to source_word_, the next control in the order set below, instead of being taken
  // as text input.
  results_->setTabChangesFocus(true);
  close_button_ = platform::NewButton(this, QRect(256, 408, 65, 25), QStringLiteral("Close"));
  chart_button_ =
      platform::NewButton(this, QRect(408, 118, 153, 25), QStringLiteral("Diagramm ..."));

  platform::SetTabOrder({period_factor_, period_factor_stepper_, first_errors_,
                         first_errors_stepper_, last_errors_, last_errors_stepper_, trials_,
                         trials_stepper_, close_button_, go_button_, results_, source_word_,
                         chart_button_});
  period_factor_->setFocus();  // the first control in tab order has the focus when shown

  platform::SetHelpSection(this, QString::fromLatin1(help::kPeriodicErrors));
  platform::ConnectHandler(close_button_, &QPushButton::clicked, this,
                           &PeriodicErrorWindow::CloseWindow);
  platform::ConnectHandler(go_button_, &QPushButton::clicked, this, &PeriodicErrorWindow::Run);
  platform::ConnectHandler(chart_button_, &QPushButton::clicked, this,
                           &PeriodicErrorWindow::ShowChart);
}

// Defined here, where TrialChartWindow is a complete type: the header only declares it, and the
// unique_ptr needs the full definition to delete it.
PeriodicErrorWindow::~PeriodicErrorWindow() = default;

void PeriodicErrorWindow::FormCreate() {
  PlaceOnMonitor();
}

void PeriodicErrorWindow::Run() {
  // Everything is checked before the last results are cleared: a refused run
  // loses nothing, in the memo or in the chart.
  const CodeRows rows = code_source_();
  const Checked<Code> code = MakeCode(rows);
  // A refused result holds no value to work with, so *code may be read only after this check; the
  // same goes for *sequences below.
  if (!ReportRefusal(code)) {
    return;
  }
  const Checked<TrialSequences> sequences = PrepareTrialSequences(source_word_->Text(), *code);
  if (!ReportRefusal(sequences)) {
    return;
  }
  const std::int32_t first = platform::StrToInt(first_errors_->text());
  const std::int32_t last = platform::StrToInt(last_errors_->text());
  std::int32_t trials = 0;
  std::int32_t x = 0;
  // With an empty range, such as first = 5 and last = 3, the trials and period fields are not
  // converted at all, so their text can't stop the run; both values then stay 0.
  if (first <= last) {
    trials = platform::StrToInt(trials_->text());
    x = platform::StrToInt(period_factor_->text());
  }
  if (const std::string refusal = TrialRunRefusal(*sequences, x, first, last, trials);
      !refusal.empty()) {
    ReportMessage(refusal);
    return;
  }
  // The period is x times K, so x = 5 with K = 3 gives 15. The exception leaves Run before the
  // memo is cleared, so the previous results remain.
  if (TrialDividesByZero(TrialPeriod(x, *code), first, last, trials)) {
    throw TrialDivisionByZero();
  }

  results_->Clear();
  // Keeps the rows this run used, because G and P in the main window may change before the chart
  // is opened.
  run_code_ = rows;
  run_results_.clear();
  platform::ProgressDialog progress(this, QStringLiteral("Periodische Fehler"),
                                    QStringLiteral("Versuche werden durchgeführt ..."));
  // Nothing follows this call, so the result of ReportRefusal is not needed. The callbacks capture
  // locals and members by reference and are meant for use during this call only.
  ReportRefusal(RunPeriodicErrorTrial(
      *sequences, x, first, last, trials, ProcessRandom31(),
      [&](const TrialResult& result) {
        // The line and its result are stored before Poll is asked whether to go on, so stopping
        // here keeps both and the memo and run_results_ stay in step.
        results_->AddLine(QString::fromUtf8(FormatTrialResult(result)));
        run_results_.push_back(result);
        return progress.Poll();
      },
      [&](std::int64_t done, std::int64_t total) { return progress.Update(done, total); }));
}

void PeriodicErrorWindow::ShowChart() {
  if (run_results_.empty()) {
    platform::ShowMessage(
        QStringLiteral("Noch keine Ergebnisse für ein Diagramm. Bitte zuerst mit \"Go\" "
                       "Versuche durchführen."));
    return;
  }
  // The chart window is created and placed once and then reused, so a later opening doesn't place
  // it anew.
  if (!trial_chart_) {
    trial_chart_ = std::make_unique<TrialChartWindow>(this);
    trial_chart_->PlaceOnMonitor();
  }
  // Handed over at each opening, since another run may have replaced the results, and before the
  // window is shown, so that it appears with the current run.
  trial_chart_->ShowRun(run_code_, run_results_);
  platform::ShowOver(this, trial_chart_.get());
}

}  // namespace viterbi
