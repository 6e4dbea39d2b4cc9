/*
 * Draws the share of exact decodings and its confidence interval over the error count, in a window
 * that stays above its owner. The constructor builds axes, view and buttons once and ends by
 * showing an empty run; each ShowRun then replaces the series, the title and the range of the
 * error axis, while the share axis keeps its range. ShowRun stores the computed points and SaveCsv
 * writes from those, so the file and the chart agree. The chart owns the series added to it, so
 * pointers to them are good only until the next ShowRun.
 */
#include "ui/trial_chart_window.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QValueAxis>
#include <QWindow>

#include <string>

#include "ui/help_sections.h"
#include "ui/platform/ansi_text.h"
#include "ui/platform/controls.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/fonts.h"
#include "ui/platform/handler.h"
#include "ui/platform/help.h"

namespace viterbi {

namespace {

const QColor kShareColor(0x1F, 0x4E, 0x9C);
const QColor kIntervalColor(0xC0, 0x39, 0x2B);

constexpr char kHeading[] = "Exakte Dekodierungen mit 95-%-Konfidenzintervallen (Wilson)";

// A tick step of 1, 2 or 5 times a power of ten giving at most 12 steps over
// `span`.
double TickInterval(double span) {
  // Tries 1, 2, 5, 10, 20, 50 and so on and returns the first that fits: a span of 41 gives 41,
  // 20.5 and then 8.2 steps, so the result is 5. A span of 12 still gives 1. The span must be
  // finite, since an infinite one would never fit.
  double power = 1.0;
  for (;;) {
    for (const double factor : {1.0, 2.0, 5.0}) {
      if (span / (factor * power) <= 12.0) {
        return factor * power;
      }
    }
    power *= 10.0;
  }
}

QLineSeries* NewErrorBar(const TrialChartPoint& point) {
  auto* bar = new QLineSeries;
  const double x = point.error_count;
  const double w = TrialChartWindow::kCapHalfWidth;
  // One unbroken line: across the lower cap, back to its middle, up the stem, then out to the left
  // and across the upper cap. At 3 errors the caps run from 2.85 to 3.15, so the bars of
  // neighbouring counts do not touch.
  bar->replace({{x - w, point.lower_percent},
                {x + w, point.lower_percent},
                {x, point.lower_percent},
                {x, point.upper_percent},
                {x - w, point.upper_percent},
                {x + w, point.upper_percent}});
  bar->setPen(QPen(kIntervalColor, 1.5));
  return bar;
}

}  // namespace

TrialChartWindow::TrialChartWindow(QWidget* owner)
    : OwnedForm(owner, QStringLiteral("Diagramm: periodische Fehler"), QSize(680, 500),
                QPoint(260, 250)),
      shares_(nullptr),
      interval_band_(nullptr) {
  chart_ = new QChart;
  chart_->setTitleFont(platform::WindowFont(14, true));
  chart_->legend()->setAlignment(Qt::AlignBottom);
  chart_->legend()->setFont(platform::WindowFont(12));

  errors_axis_ = new QValueAxis;
  errors_axis_->setTitleText(QStringLiteral("Zufällige Fehler je Periode"));
  errors_axis_->setLabelFormat(QStringLiteral("%d"));
  // Dynamic ticks are counted from the anchor and not from the start of the range, so they fall on
  // whole error counts although the range begins at a half. The label format without decimals
  // relies on this.
  errors_axis_->setTickType(QValueAxis::TicksDynamic);
  errors_axis_->setTickAnchor(0.0);
  errors_axis_->setTickInterval(1.0);
  errors_axis_->setRange(-0.5, 0.5);
  share_axis_ = new QValueAxis;
  share_axis_->setTitleText(QStringLiteral("Exakt dekodiert in %"));
  share_axis_->setLabelFormat(QStringLiteral("%d"));
  share_axis_->setTickType(QValueAxis::TicksDynamic);
  share_axis_->setTickAnchor(0.0);
  share_axis_->setTickInterval(10.0);
  share_axis_->setRange(-3.0, 103.0);  // points at 0 and 100 % stay whole
  for (QValueAxis* axis : {errors_axis_, share_axis_}) {
    axis->setTitleFont(platform::WindowFont(12, true));
    axis->setLabelsFont(platform::WindowFont(12));
  }
  // The chart takes ownership of the axes. They have to be in it before ShowRun attaches series to
  // them, and they stay when the series are removed.
  chart_->addAxis(errors_axis_, Qt::AlignBottom);
  chart_->addAxis(share_axis_, Qt::AlignLeft);

  chart_view_ = new QChartView(chart_, this);  // owns the chart
  chart_view_->setGeometry(8, 8, 664, 444);
  chart_view_->setRenderHint(QPainter::Antialiasing);

  save_csv_button_ =
      platform::NewButton(this, QRect(8, 464, 121, 25), QStringLiteral("CSV speichern ..."));
  close_button_ = platform::NewButton(this, QRect(307, 464, 65, 25), QStringLiteral("Close"));
  setTabOrder(save_csv_button_, close_button_);

  platform::SetHelpSection(this, QString::fromLatin1(help::kTrialChart));
  platform::ConnectHandler(close_button_, &QPushButton::clicked, this,
                           &TrialChartWindow::CloseWindow);
  platform::ConnectHandler(save_csv_button_, &QPushButton::clicked, this,
                           &TrialChartWindow::SaveCsv);

  // Above the owner on the desktop without being its child widget (a child
  // would be disabled together with the owner).
  winId();
  // windowHandle() is null until the native window exists, and winId() creates it, so both ids are
  // requested before the handles are used.
  Owner()->winId();
  windowHandle()->setTransientParent(Owner()->windowHandle());
  // Comes last because ShowRun uses the chart and both axes. Without results the title is the
  // heading alone.
  ShowRun({}, {});
}

void TrialChartWindow::ShowRun(const CodeRows& code, const std::vector<TrialResult>& results) {
  points_ = ChartPoints(results);
  title_ = QString::fromUtf8(kHeading);
  // front() needs at least one result. The period in the title is that of the first one.
  if (!results.empty()) {
    title_ += u'\n' + platform::FromAnsi(TrialChartTitle(code, results.front().period));
  }
  // The chart renders its title as HTML. Escaping has to come before the line breaks are replaced,
  // or the break tags themselves would be escaped and shown as text; title_ keeps the plain form.
  chart_->setTitle(title_.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));

  // This deletes the series of the previous run, so the members pointing to them are reset or
  // reassigned before anything else can use them.
  chart_->removeAllSeries();
  error_bars_.clear();
  interval_band_ = nullptr;

  shares_ = new QLineSeries;
  shares_->setName(QStringLiteral("Exakt dekodiert"));
  shares_->setPointsVisible(true);
  QList<QPointF> shares;
  shares.reserve(static_cast<qsizetype>(points_.size()));
  for (const TrialChartPoint& point : points_) {
    shares.append({static_cast<double>(point.error_count), point.percent});
  }
  shares_->replace(shares);

  std::vector<QAbstractSeries*> intervals;
  // 200 points still get one bar each; from 201 on the band takes their place and error_bars_
  // stays empty.
  if (points_.size() <= kMaxErrorBars) {
    for (const TrialChartPoint& point : points_) {
      error_bars_.push_back(NewErrorBar(point));
      intervals.push_back(error_bars_.back());
    }
  } else {
    auto* lower = new QLineSeries;
    auto* upper = new QLineSeries;
    QList<QPointF> lower_points;
    QList<QPointF> upper_points;
    for (const TrialChartPoint& point : points_) {
      lower_points.append({static_cast<double>(point.error_count), point.lower_percent});
      upper_points.append({static_cast<double>(point.error_count), point.upper_percent});
    }
    lower->replace(lower_points);
    upper->replace(upper_points);
    // An area series does not own its two border lines, and they are not added to the chart
    // either, so without a parent nothing would delete them.
    interval_band_ = new QAreaSeries(upper, lower);
    upper->setParent(interval_band_);  // deleted with the band
    lower->setParent(interval_band_);
    QColor fill = kIntervalColor;
    fill.setAlpha(60);
    interval_band_->setBrush(fill);
    interval_band_->setPen(QPen(kIntervalColor, 1.0));
    intervals.push_back(interval_band_);
  }

  // The intervals first, so that the shares are drawn over them.
  for (QAbstractSeries* series : intervals) {
    chart_->addSeries(series);
  }
  chart_->addSeries(shares_);
  // After adding: the chart's theme sets its own pen. Points are drawn with
  // 1.5 times the pen width as radius.
  shares_->setPen(QPen(kShareColor, 3.0));
  // A series can be attached to an axis only once both are in the chart, hence after addSeries.
  for (QAbstractSeries* series : chart_->series()) {
    series->attachAxis(errors_axis_);
    series->attachAxis(share_axis_);
  }
  // One legend entry for all intervals.
  for (std::size_t i = 0; i < intervals.size(); ++i) {
    if (i == 0) {
      intervals[i]->setName(QStringLiteral("95-%-Konfidenzintervall (Wilson)"));
    } else {
      // The legend has markers only for series already in the chart, so this too must follow
      // addSeries. The entry of the first bar stands for all of them.
      for (QLegendMarker* marker : chart_->legend()->markers(intervals[i])) {
        marker->setVisible(false);
      }
    }
  }

  double first = 0.0;
  double last = 0.0;
  if (!points_.empty()) {
    first = points_.front().error_count;
    last = points_.back().error_count;
  }
  // Takes the points to be in increasing error count. The extra half on each side leaves room for
  // the outermost caps, and last - first + 1 is the width of this range: counts 0 to 40 give -0.5
  // to 40.5 and a span of 41. Without points it is -0.5 to 0.5.
  errors_axis_->setRange(first - 0.5, last + 0.5);
  errors_axis_->setTickInterval(TickInterval(last - first + 1.0));
}

void TrialChartWindow::SaveCsv() {
  platform::SaveCsvAs(this, QStringLiteral("periodische_fehler.csv"), TrialCsv(points_));
}

}  // namespace viterbi
