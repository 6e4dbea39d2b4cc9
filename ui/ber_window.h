#pragma once

#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "analyses/ber_bounds.h"
#include "analyses/ber_simulation.h"
#include "analyses/ber_table.h"
#include "engine/decoding.h"
#include "ui/platform/form.h"

class QCategoryAxis;
class QChart;
class QChartView;
class QCheckBox;
class QColor;
class QLineSeries;
class QLogValueAxis;
class QPushButton;
class QScatterSeries;
class QValueAxis;

namespace viterbi {

namespace platform {
class Edit;
class Label;
}  // namespace platform

// The window "Bitfehlerrate über Eb/N0": for the main window's code, the bit
// error rate simulated over a range of Eb/N0 (analyses/ber_simulation.h) with
// hard decisions, 3-bit soft decisions and unquantised values, each point with
// its 95 % interval, on a logarithmic axis beside uncoded BPSK and the union
// bounds of the code (analyses/ber_bounds.h). "Start" runs the simulation
// under the progress dialog; the chart grows point by point, and "Abbrechen"
// keeps the points finished so far. "CSV speichern ..." and "Bild speichern
// ..." (PNG or SVG of the whole chart) save the run. It works in place of its
// `owner` (the main window), which it enables again on "Close".
class BerWindow : public platform::OwnedForm {
  Q_OBJECT

 public:
  explicit BerWindow(QWidget* owner);

  // Centres the window.
  void FormCreate() override;

  // Takes the code the simulation will use and shows it in the caption. A
  // code the simulation refuses (the engine's message, once) leaves the window
  // as it was and returns false.
  bool ShowCode(const CodeRows& code);

  // The fields as settings, each number within its field's range; otherwise
  // one message naming the first field refused and its range, the value of
  // the last run back in that field (number_field.h), and nothing. How the
  // fields go together is AcceptBerRun's to refuse.
  std::optional<BerSettings> ReadSettings();

  // "Start": reads and checks the fields (one message for the first problem),
  // draws the theory, then simulates point by point.
  void Start();
  // "CSV speichern ...": the run's points (BerCsv).
  void SaveCsv();
  // "Bild speichern ...": the chart as PNG or SVG (SaveImage).
  void SaveImageAs();
  // Writes the whole chart to `file_name`, SVG when it ends in ".svg", PNG
  // otherwise. Returns false when the file cannot be written.
  bool SaveImage(const QString& file_name);

  // The points of the last run, in point order.
  const std::vector<BerPoint>& Points() const { return points_; }
  // The theory drawn for the last run.
  const TheoryCurves& Theory() const { return theory_; }
  QChart* Chart() const { return chart_; }
  QLogValueAxis* RateAxis() const { return rate_axis_; }
  QCategoryAxis* DecadeAxis() const { return decade_axis_; }

  platform::Label* code_label_;   // G, P and the rate
  platform::Edit* from_;          // Eb/N0 from, dB
  platform::Edit* to_;            // to, dB
  platform::Edit* step_;          // step, dB
  platform::Edit* frame_length_;  // information bits per frame
  platform::Edit* error_target_;  // bit errors per point
  platform::Edit* max_bits_;      // information bits per point at most
  platform::Edit* seed_;
  // Each field's text of the last run started (at first its default).
  std::map<const platform::Edit*, QString> accepted_texts_;
  QCheckBox* hard_;   // "hart"
  QCheckBox* soft3_;  // "weich (3 Bit)"
  QCheckBox* soft_;   // "weich (unquantisiert)"
  QPushButton* start_button_;
  platform::Label* status_label_;  // what the last run did
  QChartView* chart_view_;
  QPushButton* save_csv_button_;    // "CSV speichern ..."
  QPushButton* save_image_button_;  // "Bild speichern ..."
  QPushButton* close_button_;

 private:
  // The constructor's steps, the controls created in their stacking order.
  void CreateSettingsFields();  // the code's caption, then the fields of the settings
  void CreateRunControls();     // the decisions, "Start" and the status line
  void CreateChart();           // the chart and its axes in their view
  void CreateButtons();         // the buttons below the chart
  void OrderTabs();             // the tab order, "Start" focused
  void ConnectSignals();        // the buttons' handlers

  void ClearChart();
  // The bounds of code_, computed once per code.
  const CodeBounds& Bounds();
  void DrawTheory(double from, double to);
  // The curve of `decision`'s simulated points, created at its first use.
  QLineSeries* SimulatedSeries(Decision decision);
  void AddPoint(const BerPoint& point);
  // The legend's entry for the intervals, after the simulated curves.
  void AddLegendEntries();
  // A point of `decision` without bit errors: an open marker at the upper end
  // of its interval with an arrow down, and once a legend entry saying so.
  void AddUpperBound(Decision decision, const BerChartPoint& point);
  QScatterSeries* NewUpperBoundMarks(const QColor& color);
  // The rate axis down to the least value shown; the theory clipped to it.
  void FitRateAxis();
  // The Eb/N0 axis from `from` to `to` dB (at least half a decibel), ticks
  // every EbN0TickStep.
  void SetEbN0Range(double from, double to);
  // Both rate axes from `floor` (a power of ten) to 1.
  void SetRateRange(double floor);

  std::optional<Code> code_;          // set by ShowCode
  std::optional<CodeBounds> bounds_;  // of code_, computed when first needed
  std::vector<BerPoint> points_;
  TheoryCurves theory_;
  // The theory's series, each with the value of theory_'s points it draws,
  // clipped to the rate axis.
  std::vector<std::pair<QLineSeries*, double TheoryPoint::*>> theory_series_;
  QChart* chart_;
  QValueAxis* ebn0_axis_;
  // The rates on rate_axis_, which draws the grid; decade_axis_ beside it
  // labels the decades as powers of ten over the exponents, which a
  // logarithmic axis's printf formats cannot write.
  QLogValueAxis* rate_axis_;
  QCategoryAxis* decade_axis_;
  QScatterSeries* upper_bound_entry_ = nullptr;  // its legend entry, once needed
};

}  // namespace viterbi
