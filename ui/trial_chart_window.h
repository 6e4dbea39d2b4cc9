#pragma once

#include <QString>

#include <cstddef>
#include <vector>

#include "analyses/periodic_error_trial.h"
#include "analyses/trial_statistics.h"
#include "ui/platform/form.h"

class QAreaSeries;
class QChart;
class QChartView;
class QLineSeries;
class QPushButton;
class QValueAxis;

namespace viterbi {

// The chart of a periodic-error run: per number of errors in a period the
// share of exact decodings in percent, each with its 95 % Wilson score
// interval, and the code (G, P when punctured, period) in the title.
// "CSV speichern ..." writes the run's numbers to a file (TrialCsv).
//
// It belongs to the window it was opened from (its `owner`): it stays above it
// on the desktop, and "Close" hides the chart and enables the owner again.
// With up to kMaxErrorBars error counts each interval is drawn as an error bar
// (one line series each, caps included); with more, the intervals form one
// band (an area series) so that the chart stays quick.
class TrialChartWindow : public platform::OwnedForm {
  Q_OBJECT

 public:
  explicit TrialChartWindow(QWidget* owner);

  // Replaces what the chart shows by the run of `code` with `results` (in
  // increasing error count, as the trial reports them; none gives empty axes).
  void ShowRun(const CodeRows& code, const std::vector<TrialResult>& results);

  // "CSV speichern ...": asks for a file name (platform::AskSaveFileName; a
  // name without suffix gets ".csv") and writes TrialCsv of the points shown.
  // A file that cannot be written is named in an error box; the chart stays.
  void SaveCsv();

  static constexpr std::size_t kMaxErrorBars = 200;

  QChart* chart_;
  QChartView* chart_view_;
  QValueAxis* errors_axis_;               // "Zufällige Fehler je Periode"
  QValueAxis* share_axis_;                // "Exakt dekodiert in %"
  QLineSeries* shares_;                   // one point per error count, in percent
  std::vector<QLineSeries*> error_bars_;  // per point: caps and stem, see kCapHalfWidth
  QAreaSeries* interval_band_;    // instead of error_bars_ beyond kMaxErrorBars, else nullptr
  QPushButton* save_csv_button_;  // "CSV speichern ..."
  QPushButton* close_button_;     // "Close"

  // The points shown, as ShowRun computed them.
  const std::vector<TrialChartPoint>& Points() const { return points_; }
  // The title shown; its lines separated by "\n".
  const QString& Title() const { return title_; }

  // Half the width of an error bar's caps, in error counts. An error bar's
  // series runs (x - w, lower), (x + w, lower), (x, lower), (x, upper),
  // (x - w, upper), (x + w, upper).
  static constexpr double kCapHalfWidth = 0.15;

 private:
  std::vector<TrialChartPoint> points_;
  QString title_;
};

}  // namespace viterbi
