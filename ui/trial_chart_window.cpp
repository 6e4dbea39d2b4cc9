#include "ui/TrialChartForm.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QSaveFile>
#include <QValueAxis>
#include <QWindow>

#include <string>

#include "ui/platform/ansi_text.h"
#include "ui/platform/application.h"
#include "ui/platform/controls.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/fonts.h"
#include "ui/platform/handler.h"
#include "ui/platform/message_box.h"

namespace viterbi {

namespace {

const QColor kShareColor(0x1F, 0x4E, 0x9C);
const QColor kIntervalColor(0xC0, 0x39, 0x2B);

constexpr char kHeading[] = "Exakte Dekodierungen mit 95-%-Konfidenzintervallen (Wilson)";

// A tick step of 1, 2 or 5 times a power of ten giving at most 12 steps over
// `span`.
double TickInterval(double span) {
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
  const double w = TTrialChartForm::kCapHalfWidth;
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

TTrialChartForm::TTrialChartForm(QWidget* owner)
    : Form(QStringLiteral("Diagramm: periodische Fehler"), QSize(680, 500), QPoint(260, 250),
           platform::BorderIcons::kNone),
      Shares(nullptr),
      IntervalBand(nullptr),
      owner_(owner) {
  Chart = new QChart;
  Chart->setTitleFont(platform::WindowFont(14, true));
  Chart->legend()->setAlignment(Qt::AlignBottom);
  Chart->legend()->setFont(platform::WindowFont(12));

  AxisX = new QValueAxis;
  AxisX->setTitleText(QStringLiteral("Zufällige Fehler je Periode"));
  AxisX->setLabelFormat(QStringLiteral("%d"));
  AxisX->setTickType(QValueAxis::TicksDynamic);
  AxisX->setTickAnchor(0.0);
  AxisX->setTickInterval(1.0);
  AxisX->setRange(-0.5, 0.5);
  AxisY = new QValueAxis;
  AxisY->setTitleText(QStringLiteral("Exakt dekodiert in %"));
  AxisY->setLabelFormat(QStringLiteral("%d"));
  AxisY->setTickType(QValueAxis::TicksDynamic);
  AxisY->setTickAnchor(0.0);
  AxisY->setTickInterval(10.0);
  AxisY->setRange(-3.0, 103.0);  // points at 0 and 100 % stay whole
  for (QValueAxis* axis : {AxisX, AxisY}) {
    axis->setTitleFont(platform::WindowFont(12, true));
    axis->setLabelsFont(platform::WindowFont(12));
  }
  Chart->addAxis(AxisX, Qt::AlignBottom);
  Chart->addAxis(AxisY, Qt::AlignLeft);

  ChartView = new QChartView(Chart, this);  // owns the chart
  ChartView->setGeometry(8, 8, 664, 444);
  ChartView->setRenderHint(QPainter::Antialiasing);

  Button2 = platform::NewButton(this, QRect(8, 464, 121, 25), QStringLiteral("CSV speichern ..."));
  Button1 = platform::NewButton(this, QRect(307, 464, 65, 25), QStringLiteral("Close"));
  setTabOrder(Button2, Button1);

  platform::ConnectHandler(Button1, &QPushButton::clicked, this, &TTrialChartForm::Button1Click);
  platform::ConnectHandler(Button2, &QPushButton::clicked, this, &TTrialChartForm::Button2Click);

  // Above the owner on the desktop without being its child widget (a child
  // would be disabled together with the owner).
  winId();
  owner_->winId();
  windowHandle()->setTransientParent(owner_->windowHandle());
  ShowRun({}, {});
}

void TTrialChartForm::ShowRun(const TrialCode& code, const std::vector<TrialResult>& results) {
  points_ = ChartPoints(results);
  title_ = QString::fromUtf8(kHeading);
  if (!results.empty()) {
    title_ += u'\n' + platform::FromAnsi(TrialChartTitle(code, results.front().period));
  }
  Chart->setTitle(title_.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));

  Chart->removeAllSeries();
  ErrorBars.clear();
  IntervalBand = nullptr;

  Shares = new QLineSeries;
  Shares->setName(QStringLiteral("Exakt dekodiert"));
  Shares->setPointsVisible(true);
  QList<QPointF> shares;
  shares.reserve(static_cast<qsizetype>(points_.size()));
  for (const TrialChartPoint& point : points_) {
    shares.append({static_cast<double>(point.error_count), point.percent});
  }
  Shares->replace(shares);

  std::vector<QAbstractSeries*> intervals;
  if (points_.size() <= kMaxErrorBars) {
    for (const TrialChartPoint& point : points_) {
      ErrorBars.push_back(NewErrorBar(point));
      intervals.push_back(ErrorBars.back());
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
    IntervalBand = new QAreaSeries(upper, lower);
    upper->setParent(IntervalBand);  // deleted with the band
    lower->setParent(IntervalBand);
    QColor fill = kIntervalColor;
    fill.setAlpha(60);
    IntervalBand->setBrush(fill);
    IntervalBand->setPen(QPen(kIntervalColor, 1.0));
    intervals.push_back(IntervalBand);
  }

  // The intervals first, so that the shares are drawn over them.
  for (QAbstractSeries* series : intervals) {
    Chart->addSeries(series);
  }
  Chart->addSeries(Shares);
  // After adding: the chart's theme sets its own pen. Points are drawn with
  // 1.5 times the pen width as radius.
  Shares->setPen(QPen(kShareColor, 3.0));
  for (QAbstractSeries* series : Chart->series()) {
    series->attachAxis(AxisX);
    series->attachAxis(AxisY);
  }
  // One legend entry for all intervals.
  for (std::size_t i = 0; i < intervals.size(); ++i) {
    if (i == 0) {
      intervals[i]->setName(QStringLiteral("95-%-Konfidenzintervall (Wilson)"));
    } else {
      for (QLegendMarker* marker : Chart->legend()->markers(intervals[i])) {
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
  AxisX->setRange(first - 0.5, last + 0.5);
  AxisX->setTickInterval(TickInterval(last - first + 1.0));
}

void TTrialChartForm::Button1Click() {
  platform::HideBackTo(this, owner_);
}

void TTrialChartForm::Button2Click() {
  const platform::SaveFileAnswer answer = platform::AskSaveFileName(
      this, {QStringLiteral("CSV speichern"), QStringLiteral("periodische_fehler.csv"),
             QStringLiteral("CSV-Datei (*.csv);;Alle Dateien (*)")});
  if (answer.file_name.isEmpty()) {
    return;
  }
  QString file_name = answer.file_name;
  if (QFileInfo(file_name).suffix().isEmpty()) {
    file_name += QStringLiteral(".csv");
  }
  const std::string csv = TrialCsv(points_);
  QSaveFile file(file_name);
  const bool written =
      file.open(QIODevice::WriteOnly) &&
      file.write(csv.data(), static_cast<qint64>(csv.size())) == static_cast<qint64>(csv.size()) &&
      file.commit();
  if (!written) {
    platform::MessageBox(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.")
                             .arg(QDir::toNativeSeparators(file_name)),
                         platform::Application::Instance().Title(),
                         platform::kMbOk | platform::kMbIconError);
  }
}

void TTrialChartForm::closeEvent(QCloseEvent* event) {
  event->ignore();
  platform::RunHandler([this] { Button1Click(); });
}

}  // namespace viterbi
