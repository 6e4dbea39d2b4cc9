/*
 * Simulates the bit error rate of one code over a range of Eb/N0 and draws it beside the
 * theoretical curves. ShowCode has to accept a code first; Start then turns the fields into
 * checked settings, rebuilds the chart and runs the simulation within the same call, which hands
 * back finished points one by one. Those points collect in points_, from which the curves, the
 * rate axis and the CSV file are all derived. The series belong to the chart, and the pointers
 * kept to some of them are valid until ClearChart. Theory series start out empty and get their
 * points from FitRateAxis, because their clipping depends on the axis floor.
 */
#include "ui/ber_window.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QLogValueAxis>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "analyses/ber_table.h"
#include "analyses/code_properties.h"
#include "engine/notation.h"
#include "analyses/chart_labels.h"
#include "ui/code_text.h"
#include "ui/help_sections.h"
#include "ui/platform/controls.h"
#include "ui/platform/edit.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/fonts.h"
#include "ui/platform/handler.h"
#include "ui/platform/help.h"
#include "ui/platform/label.h"
#include "ui/platform/message_box.h"
#include "ui/platform/number_field.h"
#include "ui/platform/progress_dialog.h"

namespace viterbi {

namespace {

// The two bound colours serve the simulated curves of the same decision as well, so a dashed bound
// and its solid curve pair up by colour. The uncoded grey also draws the legend entries that stand
// for marks of every decision.
const QColor kUncodedColor(0x30, 0x30, 0x30);
const QColor kSoftBoundColor(0x1F, 0x4E, 0x9C);
const QColor kHardBoundColor(0xC0, 0x39, 0x2B);

// 3-bit soft decision has a colour of its own, as no bound is drawn for it. The switch has no
// default label, so a compiler can warn about a new enumerator; the return after it covers
// kUncoded.
QColor DecisionColor(Decision decision) {
  switch (decision) {
    case Decision::kHard:
      return kHardBoundColor;
    case Decision::kSoft3:
      return QColor(0x2E, 0x8B, 0x57);
    case Decision::kSoft:
      return kSoftBoundColor;
    case Decision::kUncoded:
      break;
  }
  return kUncodedColor;
}

// How far below the upper limit of a point without errors its arrow reaches.
constexpr double kUpperBoundArrow = 3.0;

// A simulated rate on the logarithmic axis: only positive values can be drawn.
bool Drawable(double rate) {
  // The logarithm of 0 is minus infinity. The comparison is false for NaN too, and isfinite turns
  // away infinity.
  return rate > 0.0 && std::isfinite(rate);
}

}  // namespace

// The order matters: OrderTabs and ConnectSignals use the controls made before them, and
// ClearChart sets ranges on the axes that CreateChart makes.
BerWindow::BerWindow(QWidget* owner)
    : OwnedForm(owner, QStringLiteral("Bitfehlerrate über Eb/N0"), QSize(940, 620),
                QPoint(120, 80)) {
  CreateSettingsFields();
  CreateRunControls();
  CreateChart();
  CreateButtons();
  OrderTabs();
  ConnectSignals();
  platform::SetHelpSection(this, QString::fromLatin1(help::kBitErrorRate));
  ClearChart();
}

void BerWindow::CreateSettingsFields() {
  code_label_ = new platform::Label(this, QPoint(8, 10), QString());
  // `name` is the field's accessible name, which its messages use too.
  const auto add_field = [this](int y, const QString& caption, const QString& name,
                                const QString& value) {
    new platform::Label(this, QPoint(8, y + 4), caption);
    auto* field = new platform::Edit(this, QRect(150, y, 80, 21), value);
    field->setAccessibleName(name);
    // Seeds the fallback text, so that the lookups with at() in ReadSettings find an entry for
    // each field even before the first run.
    accepted_texts_[field] = value;
    return field;
  };
  from_ = add_field(40, QStringLiteral("Eb/N0 von (dB):"), QStringLiteral("Eb/N0 von"),
                    QStringLiteral("0"));
  to_ =
      add_field(68, QStringLiteral("bis (dB):"), QStringLiteral("Eb/N0 bis"), QStringLiteral("7"));
  step_ = add_field(96, QStringLiteral("Schrittweite (dB):"), QStringLiteral("Schrittweite"),
                    QStringLiteral("0,5"));
  frame_length_ = add_field(124, QStringLiteral("Rahmenlänge (Bit):"),
                            QStringLiteral("Rahmenlänge"), QStringLiteral("1000"));
  error_target_ = add_field(152, QStringLiteral("Fehlerziel (Bitfehler):"),
                            QStringLiteral("Fehlerziel"), QStringLiteral("100"));
  error_target_->setToolTip(
      QStringLiteral("Ein Punkt endet, wenn jede Entscheidungsart so viele Bitfehler hat, "
                     "frühestens nach %1 Rahmen.")
          .arg(kMinBerFrames));
  max_bits_ = add_field(180, QStringLiteral("Höchstens Bits je Punkt:"),
                        QStringLiteral("Höchstens Bits je Punkt"), QStringLiteral("10000000"));
  seed_ = add_field(208, QStringLiteral("Startwert:"), QStringLiteral("Startwert"),
                    QStringLiteral("1"));
}

void BerWindow::CreateRunControls() {
  new platform::Label(this, QPoint(8, 246), QStringLiteral("Entscheidungen:"));
  hard_ = platform::NewCheckBox(this, QRect(8, 266, 220, 17),
                                QString::fromUtf8(DecisionLabel(Decision::kHard)));
  soft3_ = platform::NewCheckBox(this, QRect(8, 288, 220, 17),
                                 QString::fromUtf8(DecisionLabel(Decision::kSoft3)));
  soft_ = platform::NewCheckBox(this, QRect(8, 310, 220, 17),
                                QString::fromUtf8(DecisionLabel(Decision::kSoft)));
  for (QCheckBox* box : {hard_, soft3_, soft_}) {
    box->setChecked(true);
  }
  start_button_ = platform::NewButton(this, QRect(8, 344, 97, 30), QStringLiteral("Start"));
  status_label_ = new platform::Label(this, QPoint(8, 386), QString());
}

// Builds two vertical axes over the same plot. The series attach to the logarithmic rate_axis_,
// whose labels are hidden; decade_axis_ is linear in the exponent and carries the labels. A rate
// of 1e-3 lies at -3 there, and the two agree as long as SetRateRange sets both ranges together.
void BerWindow::CreateChart() {
  chart_ = new QChart;
  chart_->setTitleFont(platform::WindowFont(12, true));
  // Six entries do not fit in one row below the plot: a column beside it.
  // Each entry shows its line, so that dashed bounds tell from solid curves.
  chart_->legend()->setAlignment(Qt::AlignRight);
  chart_->legend()->setFont(platform::WindowFont(11));
  chart_->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
  // German numbers whatever the system's locale: "0,5", as in the fields.
  chart_->setLocale(QLocale(QLocale::German, QLocale::Germany));
  chart_->setLocalizeNumbers(true);
  ebn0_axis_ = new QValueAxis;
  ebn0_axis_->setTitleText(QStringLiteral("Eb/N0 in dB"));
  // Dynamic ticks lie at multiples of the interval counted from the anchor, not at equal divisions
  // of the range: from 0.3 to 3 dB with interval 1 they fall on 1, 2 and 3.
  ebn0_axis_->setTickType(QValueAxis::TicksDynamic);
  ebn0_axis_->setTickAnchor(0.0);
  rate_axis_ = new QLogValueAxis;
  rate_axis_->setBase(10.0);
  // With -1 Qt works out the number of minor ticks from the base.
  rate_axis_->setMinorTickCount(-1);
  rate_axis_->setLabelsVisible(false);
  decade_axis_ = new QCategoryAxis;
  decade_axis_->setTitleText(QStringLiteral("Bitfehlerrate"));
  // Puts each label at its category's end value, here the exponent itself, instead of midway
  // between two values.
  decade_axis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  decade_axis_->setGridLineVisible(false);
  decade_axis_->setLineVisible(false);
  for (QAbstractAxis* axis :
       std::initializer_list<QAbstractAxis*>{ebn0_axis_, rate_axis_, decade_axis_}) {
    axis->setTitleFont(platform::WindowFont(12, true));
    axis->setLabelsFont(platform::WindowFont(12));
  }
  // The chart takes ownership of the axes. They must be added before a series can be attached to
  // them.
  chart_->addAxis(ebn0_axis_, Qt::AlignBottom);
  chart_->addAxis(rate_axis_, Qt::AlignLeft);
  chart_->addAxis(decade_axis_, Qt::AlignLeft);
  chart_view_ = new QChartView(chart_, this);  // owns the chart
  chart_view_->setGeometry(240, 36, 692, 540);
  chart_view_->setRenderHint(QPainter::Antialiasing);
}

void BerWindow::CreateButtons() {
  save_csv_button_ =
      platform::NewButton(this, QRect(240, 586, 121, 25), QStringLiteral("CSV speichern ..."));
  save_image_button_ =
      platform::NewButton(this, QRect(368, 586, 121, 25), QStringLiteral("Bild speichern ..."));
  close_button_ = platform::NewButton(this, QRect(859, 586, 73, 25), QStringLiteral("Close"));
}

void BerWindow::OrderTabs() {
  // Takes the pointers of all input controls, so it has to run after the last of them is created.
  platform::SetTabOrder({from_, to_, step_, frame_length_, error_target_, max_bits_, seed_, hard_,
                         soft3_, soft_, start_button_, save_csv_button_, save_image_button_,
                         close_button_});
  start_button_->setFocus();
}

void BerWindow::ConnectSignals() {
  platform::ConnectHandler(start_button_, &QPushButton::clicked, this, &BerWindow::Start);
  platform::ConnectHandler(save_csv_button_, &QPushButton::clicked, this, &BerWindow::SaveCsv);
  platform::ConnectHandler(save_image_button_, &QPushButton::clicked, this,
                           &BerWindow::SaveImageAs);
  platform::ConnectHandler(close_button_, &QPushButton::clicked, this, &BerWindow::CloseWindow);
}

void BerWindow::FormCreate() {
  PlaceOnMonitor();
}

// Both checks come before any member changes, so a refused code leaves the previous code, bounds,
// title and caption in place. The second check dereferences `made` and relies on the first one
// having stopped a refusal.
bool BerWindow::ShowCode(const CodeRows& code) {
  // A code the run of the fields' defaults refuses (a P that sends no bit)
  // leaves the window closed.
  const Checked<Code> made = MakeBinaryCode(code);
  if (!ReportRefusal(made) || !ReportRefusal(AcceptBerRun(*made, BerSettings{}))) {
    return false;
  }
  code_ = *made;
  // The cached bounds belong to the previous code; Bounds computes them anew when next asked.
  bounds_.reset();
  // The title travels with a saved image.
  chart_->setTitle(ChartTitleText(*made));
  QString caption = MatricesText(code);
  caption += QStringLiteral("    Coderate R = ") + QString::fromStdString(RateText(made->Rate()));
  code_label_->SetCaption(caption);
  return true;
}

// Turns the fields into settings, or returns nothing at the first field that is refused. Whether
// the values fit together and suit the code is left to AcceptBerRun.
std::optional<BerSettings> BerWindow::ReadSettings() {
  // A refusal names the field by its accessible name and puts the last run's
  // value back.
  const auto decibels = [this](platform::Edit* field, double minimum, double maximum) {
    return platform::ReadDecimalField(field, field->accessibleName(), minimum, maximum,
                                      accepted_texts_.at(field));
  };
  const auto count = [this](platform::Edit* field, std::int64_t minimum, std::int64_t maximum) {
    return platform::ReadNumberField(field, field->accessibleName(), minimum, maximum,
                                     accepted_texts_.at(field));
  };
  // The limit is unsigned, while the number fields work with signed 64-bit values.
  constexpr auto kMaxBits = static_cast<std::int64_t>(kMaxBerBits);
  BerSettings settings;
  std::optional<double> from, to, step;
  std::optional<std::int64_t> frame_length, error_target, max_bits, seed;
  // Each operand assigns and tests one optional. The chain stops at the first empty one, so later
  // fields are not read and a single attempt reports one field. The largest step allowed equals
  // the whole permitted Eb/N0 span.
  if (!(from = decibels(from_, kMinBerEbN0Db, kMaxBerEbN0Db)) ||
      !(to = decibels(to_, kMinBerEbN0Db, kMaxBerEbN0Db)) ||
      !(step = decibels(step_, kMinBerStepDb, kMaxBerEbN0Db - kMinBerEbN0Db)) ||
      !(frame_length = count(frame_length_, 1, kMaxBerFrameLength)) ||
      !(error_target = count(error_target_, 1, kMaxBits)) ||
      !(max_bits = count(max_bits_, 1, kMaxBits)) ||
      !(seed = count(seed_, 0, std::numeric_limits<std::int64_t>::max()))) {
    return std::nullopt;
  }
  settings.ebn0_from_db = *from;
  settings.ebn0_to_db = *to;
  settings.ebn0_step_db = *step;
  // The casts to unsigned keep the value, as the minimum of each count is 1, and that of the seed
  // 0.
  settings.frame_length = static_cast<std::uint64_t>(*frame_length);
  settings.error_target = static_cast<std::uint64_t>(*error_target);
  settings.max_bits = static_cast<std::uint64_t>(*max_bits);
  settings.seed = static_cast<std::uint64_t>(*seed);
  // Without this, decisions that default settings may hold would run in addition to the checked
  // ones. With no box checked the list stays empty and goes to AcceptBerRun like that.
  settings.decisions.clear();
  const std::pair<QCheckBox*, Decision> boxes[] = {
      {hard_, Decision::kHard}, {soft3_, Decision::kSoft3}, {soft_, Decision::kSoft}};
  for (const auto& [box, decision] : boxes) {
    if (box->isChecked()) {
      settings.decisions.push_back(decision);
    }
  }
  return settings;
}

// removeAllSeries deletes the series, so the pointers kept to them must go at the same time;
// otherwise FitRateAxis would write to deleted series. points_ is left alone here; Start empties
// it.
void BerWindow::ClearChart() {
  chart_->removeAllSeries();
  theory_series_.clear();
  upper_bound_entry_ = nullptr;
  // Before a run the axes of the fields' defaults, with their ticks.
  const BerSettings defaults;
  SetEbN0Range(defaults.ebn0_from_db, defaults.ebn0_to_db);
  SetRateRange(1e-6);
}

// Moves both vertical axes together. For a floor of 1e-4 the rate axis runs from 1e-4 to 1 and the
// decade axis from -4 to 0, so that each power of ten is labelled at its own height.
void BerWindow::SetRateRange(double floor) {
  rate_axis_->setRange(floor, 1.0);
  // Old labels have to go first: a category axis ignores a label it already has and an end value
  // not above the last one. The loop runs over a copy of the list, so removing entries does not
  // disturb it.
  for (const QString& label : decade_axis_->categoriesLabels()) {
    decade_axis_->remove(label);
  }
  const double low = std::log10(floor);
  decade_axis_->setRange(low, 0.0);
  decade_axis_->setStartValue(low);
  for (const int exponent : Decades(floor, 1.0)) {
    decade_axis_->append(QString::fromUtf8(PowerOfTenLabel(exponent)), exponent);
  }
}

// Computes the bounds on first use and keeps them until ShowCode changes the code. Needs a code
// accepted by ShowCode, since code_ is dereferenced unchecked.
const CodeBounds& BerWindow::Bounds() {
  if (!bounds_) {
    bounds_ = ComputeBounds(*code_);
  }
  return *bounds_;
}

// Computes the theory and adds its series without points. A call to FitRateAxis must follow to
// fill them, and ClearChart must come before, or the curves of the last run would stay.
void BerWindow::DrawTheory(double from, double to) {
  theory_ = TheoryAt(Bounds(), TheoryGrid(from, to));
  struct Curve {
    const char* name;
    // A pointer to member selects the curve's value within a TheoryPoint; theory_series_ keeps it,
    // so that FitRateAxis can fill all curves with one loop.
    double TheoryPoint::*value;
    QColor color;
    bool bound;
  };
  const Curve curves[] = {{"Uncodiert (Theorie)", &TheoryPoint::uncoded, kUncodedColor, false},
                          {"Schranke weich", &TheoryPoint::soft_bound, kSoftBoundColor, true},
                          {"Schranke hart", &TheoryPoint::hard_bound, kHardBoundColor, true}};
  for (const Curve& curve : curves) {
    // If the bounds could not be given for this code, their curves and legend entries are left
    // out, while the uncoded curve is still drawn.
    if (curve.bound && theory_.status != BoundsStatus::kBounds) {
      continue;
    }
    auto* series = new QLineSeries;
    series->setName(QString::fromUtf8(curve.name));
    // Drawn by FitRateAxis, within the axis: bounds above 1 say nothing.
    theory_series_.emplace_back(series, curve.value);
    chart_->addSeries(series);
    series->attachAxis(ebn0_axis_);
    series->attachAxis(rate_axis_);
    // Set after addSeries, because the chart's theme gives a series its own pen when it is added.
    series->setPen(QPen(curve.color, 1.5, curve.bound ? Qt::DashLine : Qt::SolidLine));
  }
  SetEbN0Range(from, to);
}

void BerWindow::SetEbN0Range(double from, double to) {
  // Keeps the axis at least 0.5 dB wide. A run of a single point, from 3 to 3, gets the range 3 to
  // 3.5 instead of an empty one.
  const double end = std::max(to, from + 0.5);
  ebn0_axis_->setRange(from, end);
  const double step = EbN0TickStep(from, end);
  ebn0_axis_->setTickInterval(step);
  // Localised labels take fixed decimals ("%g" gives none): "1", or "0,5".
  ebn0_axis_->setLabelFormat(step < 1 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
}

// Finds the decision's curve by its name, or adds it empty. The name is thus the key and must stay
// unique among the chart's series; the cast holds because series with this name are created here,
// as line series.
QLineSeries* BerWindow::SimulatedSeries(Decision decision) {
  const QString name = QStringLiteral("simuliert, ") + QString::fromUtf8(DecisionLabel(decision));
  for (QAbstractSeries* existing : chart_->series()) {
    if (existing->name() == name) {
      return static_cast<QLineSeries*>(existing);
    }
  }
  auto* series = new QLineSeries;
  series->setName(name);
  series->setPointsVisible(true);
  chart_->addSeries(series);
  series->attachAxis(ebn0_axis_);
  series->attachAxis(rate_axis_);
  series->setPen(QPen(DecisionColor(decision), 2.5));
  return series;
}

// Called for each finished point during the run. It rebuilds each decision's curve from all points
// so far, then adds the marks of the new point alone; marks of earlier points stay as they are.
void BerWindow::AddPoint(const BerPoint& point) {
  points_.push_back(point);
  for (const auto& [decision, count] : point.counts) {
    // The decision's curve through all its points with errors; a point
    // without is drawn as its upper bound.
    const std::vector<BerChartPoint> chart = ChartPointsOf(points_, decision);
    QList<QPointF> curve;
    for (const BerChartPoint& chart_point : chart) {
      // Points without a drawable rate are skipped and their neighbours joined: rates of 1e-1, 0
      // and 1e-3 at 0, 1 and 2 dB give a line straight from 0 to 2 dB.
      if (Drawable(chart_point.ber)) {
        curve.append({chart_point.ebn0_db, chart_point.ber});
      }
    }
    SimulatedSeries(decision)->replace(curve);
    // The last chart point is taken to be the one just pushed, so ChartPointsOf has to keep the
    // order of points_.
    const BerChartPoint& added = chart.back();
    if (IsUpperBound(added.count)) {
      AddUpperBound(decision, added);
      continue;
    }
    if (!Drawable(added.ber)) {
      continue;
    }
    // The interval as a vertical bar with caps, without a legend entry; added
    // after the curves, so the legend lists those first.
    auto* bar = new QLineSeries;
    const double x = added.ebn0_db;
    const double cap = 0.06;
    const Interval& interval = added.interval;
    // A lower limit of 0 has no place on a logarithmic axis; the bar then begins at the measured
    // rate.
    const double low = Drawable(interval.low) ? interval.low : added.ber;
    // One unbroken line draws the whole bar: the lower cap, back to its middle, up, then the upper
    // cap. At 2 dB the caps reach from 1.94 to 2.06.
    bar->replace({{x - cap, low},
                  {x + cap, low},
                  {x, low},
                  {x, interval.high},
                  {x - cap, interval.high},
                  {x + cap, interval.high}});
    chart_->addSeries(bar);
    bar->attachAxis(ebn0_axis_);
    bar->attachAxis(rate_axis_);
    bar->setPen(QPen(DecisionColor(decision), 1.0));
    // Legend markers exist once the series is in the chart, so they can be hidden from here on.
    for (QLegendMarker* marker : chart_->legend()->markers(bar)) {
      marker->setVisible(false);
    }
  }
  // The new point may move the floor of the axis, and the theory must then be clipped anew.
  FitRateAxis();
}

void BerWindow::AddLegendEntries() {
  // Empty series that only name the marks in the legend.
  auto* intervals = new QLineSeries;
  intervals->setName(QStringLiteral("95-%-Konfidenzintervalle"));
  chart_->addSeries(intervals);
  intervals->attachAxis(ebn0_axis_);
  intervals->attachAxis(rate_axis_);
  intervals->setPen(QPen(kUncodedColor, 1.0));
}

void BerWindow::AddUpperBound(Decision decision, const BerChartPoint& point) {
  // The legend entry appears with the first point without errors, so a run without such points
  // does not list it. It is an empty series, as each point gets its own marks below.
  if (!upper_bound_entry_) {
    upper_bound_entry_ = NewUpperBoundMarks(kUncodedColor);
    upper_bound_entry_->setName(QStringLiteral("ohne Bitfehler: obere 95-%-Grenze"));
  }
  // An open marker at the upper limit, an arrow down from it.
  const double x = point.ebn0_db;
  const double high = point.interval.high;
  // Dividing by a constant gives all arrows the same length on the logarithmic axis. For an upper
  // limit of 3e-3 the tip lies at 1e-3 and the wings end at about 1.7e-3, halfway up the arrow as
  // drawn.
  const double low = high / kUpperBoundArrow;
  const double wing = low * std::sqrt(kUpperBoundArrow);
  auto* arrow = new QLineSeries;
  arrow->replace({{x, high}, {x, low}, {x - 0.06, wing}, {x, low}, {x + 0.06, wing}});
  chart_->addSeries(arrow);
  arrow->attachAxis(ebn0_axis_);
  arrow->attachAxis(rate_axis_);
  arrow->setPen(QPen(DecisionColor(decision), 1.0));
  for (QLegendMarker* marker : chart_->legend()->markers(arrow)) {
    marker->setVisible(false);
  }
  QScatterSeries* mark = NewUpperBoundMarks(DecisionColor(decision));
  mark->append(x, high);
  for (QLegendMarker* marker : chart_->legend()->markers(mark)) {
    marker->setVisible(false);
  }
}

// Returns an empty, unnamed series already in the chart and on both axes. The caller either names
// it for the legend or adds a point and hides its legend marker.
QScatterSeries* BerWindow::NewUpperBoundMarks(const QColor& color) {
  auto* marks = new QScatterSeries;
  chart_->addSeries(marks);
  marks->attachAxis(ebn0_axis_);
  marks->attachAxis(rate_axis_);
  // After adding: the chart's theme sets its own.
  marks->setMarkerShape(QScatterSeries::MarkerShapeCircle);
  marks->setMarkerSize(9.0);
  marks->setBrush(Qt::white);
  marks->setPen(QPen(color, 1.5));
  return marks;
}

// Chooses the floor of the rate axis, then refills the theory curves to match. Besides the rates
// it counts the lower interval limits and the arrow tips, so that bars and arrows fit too. Rates
// and limits of 0 go to LogAxisFloor unfiltered.
void BerWindow::FitRateAxis() {
  std::vector<double> values;
  for (const BerPoint& point : points_) {
    for (const auto& [decision, count] : point.counts) {
      values.push_back(BitErrorRate(count));
      values.push_back(ConfidenceInterval95(count).low);
      if (IsUpperBound(count)) {
        values.push_back(ConfidenceInterval95(count).high / kUpperBoundArrow);
      }
    }
  }
  if (values.empty()) {
    // Before the first point: the theory, down to 1e-8.
    for (const TheoryPoint& point : theory_.points) {
      // Keeps the steep uncoded curve from stretching the empty chart: a value of 1e-11 counts as
      // 1e-8. Once there is a point, the theory no longer affects the floor and is merely cut off
      // at it.
      values.push_back(std::max(point.uncoded, 1e-8));
    }
  }
  const double floor = LogAxisFloor(values);
  SetRateRange(floor);
  // Clipped here rather than by the chart: an SVG file does not clip.
  for (const auto& [series, value] : theory_series_) {
    std::vector<CurvePoint> curve;
    for (const TheoryPoint& point : theory_.points) {
      curve.push_back({point.ebn0_db, point.*value});
    }
    QList<QPointF> clipped;
    for (const CurvePoint& point : ClipToRateRange(curve, floor, 1.0)) {
      clipped.append({point.x, point.y});
    }
    series->replace(clipped);
  }
}

// Nothing on the chart changes until both the fields and the run as a whole are accepted, so a
// refusal leaves the previous results visible. After that the old points are gone, even if the new
// run is cancelled at once.
void BerWindow::Start() {
  const std::optional<BerSettings> read = ReadSettings();
  if (!read) {
    return;
  }
  const Checked<BerRun> run = AcceptBerRun(*code_, *read);
  if (!ReportRefusal(run)) {
    return;
  }
  // Now that the run is accepted, its texts become the ones a later refusal restores. After a run
  // up to "8", an unreadable entry in that field goes back to "8", not to the initial "7".
  for (auto& [field, text] : accepted_texts_) {
    text = field->text();
  }
  const BerSettings& settings = run->settings();
  // Must be empty before FitRateAxis below, which scales to the theory only while there are no
  // points.
  points_.clear();
  ClearChart();
  DrawTheory(settings.ebn0_from_db, settings.ebn0_to_db);
  // Adds the simulated curves empty and in a fixed order, so that the legend lists theory,
  // simulations and intervals in that order before any bar is added.
  for (const Decision decision : settings.decisions) {
    SimulatedSeries(decision);
  }
  AddLegendEntries();
  FitRateAxis();
  const std::size_t total = run->points().size();
  status_label_->SetCaption(QStringLiteral("0 von %1 Punkten fertig.").arg(total));

  platform::ProgressDialog progress(this, QStringLiteral("Bitfehlerrate"),
                                    QStringLiteral("Bitfehlerrate wird simuliert ..."));
  // Returns when the simulation has ended, so the callbacks may refer to local variables. Each
  // progress call passes the answer of the dialog's Update back to the simulation; a share of 0.25
  // becomes 250 of 1000.
  const BerOutcome outcome = SimulateBer(
      *run,
      {.point_finished =
           [&](const BerPoint& point) {
             AddPoint(point);
             status_label_->SetCaption(
                 QStringLiteral("%1 von %2 Punkten fertig.").arg(points_.size()).arg(total));
           },
       .progress =
           [&](double share) { return progress.Update(std::llround(share * 1000.0), 1000); }});
  // Points finished before the cancellation stay on the chart and in points_, and can be saved. A
  // completed run needs no caption here, as its last point has already set it.
  if (outcome == BerOutcome::kCancelled) {
    status_label_->SetCaption(
        QStringLiteral("Abgebrochen: %1 von %2 Punkten fertig.").arg(points_.size()).arg(total));
  }
}

// Evaluates the theory at the simulated Eb/N0 values instead of the drawing grid, so that it
// matches the points. Without points it passes empty curves and does not ask for the bounds.
void BerWindow::SaveCsv() {
  std::vector<double> ebn0;
  for (const BerPoint& point : points_) {
    ebn0.push_back(point.ebn0_db);
  }
  platform::SaveCsvAs(this, QStringLiteral("bitfehlerrate.csv"),
                      BerCsv(points_, points_.empty() ? TheoryCurves{} : TheoryAt(Bounds(), ebn0)));
}

// The suffix chooses the format: ".svg" in upper or lower case gives a vector file, any other name
// PNG data, even "chart.jpg". Failure is returned, not shown; SaveImageAs reports it.
bool BerWindow::SaveImage(const QString& file_name) {
  // The chart as the view shows it: always whole, at the view's size.
  const QSize size = chart_view_->size();
  if (file_name.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    QSvgGenerator generator;
    generator.setFileName(file_name);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(windowTitle());
    QPainter painter;
    // Fails, for example, when the file cannot be opened for writing.
    if (!painter.begin(&generator)) {
      return false;
    }
    chart_view_->render(&painter);
    // Ends the painting explicitly, so that its result can be returned.
    return painter.end();
  }
  return chart_view_->grab().save(file_name, "PNG");
}

void BerWindow::SaveImageAs() {
  const QString file_name = platform::AskImageFileName(this, QStringLiteral("bitfehlerrate.png"));
  // An empty name means that no file was chosen, and passes without a message.
  if (!file_name.isEmpty() && !SaveImage(file_name)) {
    platform::ShowMessage(QStringLiteral("Das Bild konnte nicht gespeichert werden: ") + file_name);
  }
}

}  // namespace viterbi
