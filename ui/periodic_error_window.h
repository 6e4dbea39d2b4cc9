#pragma once

#include <memory>
#include <vector>

#include "analyses/periodic_error_trial.h"
#include "ui/platform/form.h"

class QPushButton;

namespace viterbi {

namespace platform {
class Edit;
class Label;
class Memo;
class UpDown;
}  // namespace platform

class TTrialChartForm;

// The periodic-error window: flips random bits in every period of the code
// sequence of the main window's G (and P), decodes, and lists per number of
// errors how often the source word came back. It is shown and hidden, never
// destroyed, so its fields and results persist from one opening to the next.
//
// The fields stand in the gaps that runs of spaces leave in the label texts:
//   "In Periode von [Edit1] x K      (K aus Spaltenzahl von G)"
//   "[Edit2] bis [Edit3] zufällige Fehler einbauen."
//   "Pro Fehlerzahl jeweils [Edit4] Versuche durchführen."
// Each of Edit1 ... Edit4 has up-down buttons stepping it by 1 within 0 .. 100;
// the fields take any typed text, which "Go" converts.
class TForm2 : public platform::Form {
  Q_OBJECT

 public:
  TForm2();
  ~TForm2() override;

  // Centres the window.
  void FormCreate() override;

  // "Close": hides this window, then enables Form1 again.
  void Button1Click();

  // "Go": the periodic-error trial with the main window's G, "Punktierung" and
  // P as they are now. In this order: encodes the source word Edit5 (an engine
  // message here, or a code sequence too long for the decoder's bound, is
  // shown once and the run writes no lines), empties Memo1,
  // converts Edit2 (first error count) and Edit3 (last), and when first <= last
  // also Edit4 (trials) and Edit1 (x; the period is x * K), then writes one
  // line per error count into Memo1 as soon as it is known. A field that holds
  // no integer ends the run with "'<text>' ist kein gültiger Integerwert", a
  // period or trial count of 0 with "Division durch Null"; no line is written
  // then. Draws from the process-wide generator, so each "Go" continues the
  // sequence of the one before. A run longer than about half a second shows a
  // progress dialog whose "Abbrechen" stops it, keeping the lines written.
  // RunCode and RunResults follow the memo: emptied with it, one result per
  // line written.
  void Button2Click();

  // "Diagramm ...": opens the chart of the last run (TTrialChartForm) above
  // this window and disables this window until the chart's "Close". Without a
  // result line (no run yet, or a run that wrote none) it shows a message
  // instead.
  void Button3Click();

  platform::Label* Label1;  // "In Periode von ... x K ..."
  platform::Edit* Edit1;    // x, the period length in multiples of K
  platform::UpDown* UpDown1;
  platform::Label* Label3;  // "... bis ... zufällige Fehler einbauen."
  platform::Edit* Edit2;    // first error count
  platform::UpDown* UpDown2;
  platform::Edit* Edit3;  // last error count
  platform::UpDown* UpDown3;
  platform::Label* Label2;  // "Pro Fehlerzahl jeweils ... Versuche durchführen."
  platform::Edit* Edit4;    // trials per error count
  platform::UpDown* UpDown4;
  platform::Label* Label4;  // "Quellwort:"
  platform::Edit* Edit5;    // source word
  QPushButton* Button2;     // "Go"
  platform::Memo* Memo1;    // "Ergebnis:", then one line per error count
  QPushButton* Button1;     // "Close"
  QPushButton* Button3;     // "Diagramm ...", right of the source word

  // The last run: the main window's code as "Go" read it, and one result per
  // memo line, with its trials and successes.
  TrialCode RunCode;
  std::vector<TrialResult> RunResults;

  // The chart window, created by the first "Diagramm ..."; nullptr before.
  TTrialChartForm* TrialChart() const { return trial_chart_.get(); }

 protected:
  // The window system closing the window (it has no title-bar buttons, but
  // some window managers close anyway) acts as "Close"; while the chart is
  // open (this window disabled) it is refused.
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<TTrialChartForm> trial_chart_;
};

// The periodic-error window, created hidden at start-up.
extern TForm2* Form2;

}  // namespace viterbi
