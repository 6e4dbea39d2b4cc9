#pragma once

#include <memory>
#include <vector>

#include "analyses/periodic_error_trial.h"
#include "ui/code_source.h"
#include "ui/platform/form.h"

class QPushButton;

namespace viterbi {

namespace platform {
class Edit;
class Label;
class Memo;
class UpDown;
}  // namespace platform

class TrialChartWindow;

// The periodic-error window: flips random bits in every period of the code
// sequence of the main window's G (and P), decodes, and lists per number of
// errors how often the source word came back. It is shown and hidden, never
// destroyed, so its fields and results persist from one opening to the next.
// It works in place of its `owner` (the main window), which it enables again
// on "Close", and reads the code through `code_source` at every "Go".
//
// The fields stand in the gaps that runs of spaces leave in the label texts:
//   "In Periode von [period_factor_] x K      (K aus Spaltenzahl von G)"
//   "[first_errors_] bis [last_errors_] zufällige Fehler einbauen."
//   "Pro Fehlerzahl jeweils [trials_] Versuche durchführen."
// Each of these four fields has up-down buttons stepping it by 1 within
// 0 .. 100; the fields take any typed text, which "Go" converts.
class PeriodicErrorWindow : public platform::OwnedForm {
  Q_OBJECT

 public:
  PeriodicErrorWindow(QWidget* owner, CodeSource code_source);
  ~PeriodicErrorWindow() override;

  // Centres the window.
  void FormCreate() override;

  // "Go": the periodic-error trial with the main window's G, "Punktierung" and
  // P as they are now. In this order: encodes the source word (an engine
  // message here, or a code sequence too long for the decoder's bound, is
  // shown once and the run writes no lines), empties the results, converts
  // the first and the last error count, and when first <= last also the
  // trials and x (the period is x * K), then writes one line per error count
  // into the results as soon as it is known. A field that holds
  // no integer ends the run with "'<text>' ist kein gültiger Integerwert", a
  // period or trial count of 0 with "Division durch Null"; no line is written
  // then. Draws from the process-wide generator, so each "Go" continues the
  // sequence of the one before. A run longer than about half a second shows a
  // progress dialog whose "Abbrechen" stops it, keeping the lines written.
  // run_code_ and run_results_ follow the memo: emptied with it, one result per
  // line written.
  void Run();

  // "Diagramm ...": opens the chart of the last run (TrialChartWindow) above
  // this window and disables this window until the chart's "Close". Without a
  // result line (no run yet, or a run that wrote none) it shows a message
  // instead.
  void ShowChart();

  platform::Label* period_label_;  // "In Periode von ... x K ..."
  platform::Edit* period_factor_;  // x, the period length in multiples of K
  platform::UpDown* period_factor_stepper_;
  platform::Label* errors_label_;  // "... bis ... zufällige Fehler einbauen."
  platform::Edit* first_errors_;
  platform::UpDown* first_errors_stepper_;
  platform::Edit* last_errors_;
  platform::UpDown* last_errors_stepper_;
  platform::Label* trials_label_;  // "Pro Fehlerzahl jeweils ... Versuche durchführen."
  platform::Edit* trials_;         // trials per error count
  platform::UpDown* trials_stepper_;
  platform::Label* source_word_label_;  // "Quellwort:"
  platform::Edit* source_word_;
  QPushButton* go_button_;
  platform::Memo* results_;  // "Ergebnis:", then one line per error count
  QPushButton* close_button_;
  QPushButton* chart_button_;  // "Diagramm ...", right of the source word

  // The last run: the main window's code as "Go" read it, and one result per
  // memo line, with its trials and successes.
  CodeRows run_code_;
  std::vector<TrialResult> run_results_;

  // The chart window, created by the first "Diagramm ..."; nullptr before.
  TrialChartWindow* trial_chart_window() const { return trial_chart_.get(); }

 private:
  CodeSource code_source_;
  std::unique_ptr<TrialChartWindow> trial_chart_;
};

}  // namespace viterbi
