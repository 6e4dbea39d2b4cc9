#include "ui/TrellisForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSvgGenerator>

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/decoder_limits.h"
#include "engine/generator_matrix.h"
#include "engine/punctured_viterbi.h"
#include "engine/puncturing.h"
#include "engine/viterbi.h"
#include "ui/Unit1.h"
#include "ui/platform/controls.h"
#include "ui/platform/conversions.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/handler.h"
#include "ui/platform/label.h"
#include "ui/platform/message_box.h"

namespace viterbi {

TTrellisForm* TrellisForm = nullptr;

namespace {

QString Text(const BitString& bits) {
  return QString::fromLatin1(bits.data(), static_cast<qsizetype>(bits.size()));
}

QString MatrixText(const QString& name, const BitString& row1, const BitString& row2,
                   const BitString& row3) {
  return name + QStringLiteral(" = (") + Text(row1) + QStringLiteral(", ") + Text(row2) +
         QStringLiteral(", ") + Text(row3) + QStringLiteral(")");
}

}  // namespace

TTrellisForm::TTrellisForm()
    : Form(QStringLiteral("Trellis-Diagramm der Viterbi-Dekodierung"), QSize(900, 600),
           QPoint(150, 100), platform::BorderIcons::kNone) {
  Label1 = new platform::Label(this, QPoint(8, 8), QString());
  View1 = new TrellisView(this, QRect(8, 28, 884, 488), &diagram_);
  Button1 = platform::NewButton(this, QRect(8, 526, 97, 25), QStringLiteral("Schritt zurück"));
  TrackBar1 = new QSlider(Qt::Horizontal, this);
  TrackBar1->setGeometry(112, 528, 440, 21);
  TrackBar1->setRange(0, 0);
  Button2 = platform::NewButton(this, QRect(560, 526, 97, 25), QStringLiteral("Schritt vor"));
  Button3 = platform::NewButton(this, QRect(664, 526, 73, 25), QStringLiteral("Ende"));
  Label2 = new platform::Label(this, QPoint(748, 531), QString());
  CheckBox1 =
      platform::NewCheckBox(this, QRect(8, 568, 170, 17), QStringLiteral("Ausgangssymbole zeigen"));
  Button4 =
      platform::NewButton(this, QRect(688, 564, 121, 25), QStringLiteral("Bild speichern ..."));
  Button5 = platform::NewButton(this, QRect(819, 564, 73, 25), QStringLiteral("Close"));

  QWidget* const tab_order[] = {Button2, Button1,   Button3, TrackBar1,
                                View1,   CheckBox1, Button4, Button5};
  for (std::size_t i = 1; i < std::size(tab_order); ++i) {
    setTabOrder(tab_order[i - 1], tab_order[i]);
  }
  Button2->setFocus();

  platform::ConnectHandler(Button1, &QPushButton::clicked, this, &TTrellisForm::Button1Click);
  platform::ConnectHandler(Button2, &QPushButton::clicked, this, &TTrellisForm::Button2Click);
  platform::ConnectHandler(Button3, &QPushButton::clicked, this, &TTrellisForm::Button3Click);
  platform::ConnectHandler(TrackBar1, &QSlider::valueChanged, this, &TTrellisForm::TrackBar1Change);
  platform::ConnectHandler(CheckBox1, &QCheckBox::toggled, this, &TTrellisForm::CheckBox1Click);
  platform::ConnectHandler(Button4, &QPushButton::clicked, this, &TTrellisForm::Button4Click);
  platform::ConnectHandler(Button5, &QPushButton::clicked, this, &TTrellisForm::Button5Click);
}

void TTrellisForm::FormCreate() {
  CenterOnMonitor();
}

QString TTrellisForm::TooLargeMessage(std::size_t constraint_length, std::uint64_t steps) {
  const std::uint64_t states = std::uint64_t{1} << (constraint_length - 1);
  const std::uint64_t most = std::min(kMaxSteps, kMaxNodes / states);
  return QStringLiteral(
             "Die Empfangsfolge ist zu lang für das Trellis-Diagramm: mit K = %1 sind höchstens "
             "%2 Trellisschritte darstellbar, sie braucht %3.")
      .arg(constraint_length)
      .arg(most)
      .arg(steps);
}

bool TTrellisForm::ShowDecoding(const TrellisInput& input) {
  if (!CheckGeneratorMatrix(input.row1, input.row2, input.row3)) {
    return false;
  }
  const std::size_t k = input.row1.size();
  const std::uint64_t steps = input.punctured ? DecoderSteps(input.received.size(), input.puncture1,
                                                             input.puncture2, input.puncture3)
                                              : DecoderSteps(input.received.size());
  if (steps > kMaxSteps || steps > kMaxNodes >> (k - 1)) {
    platform::ShowMessage(TooLargeMessage(k, steps));
    return false;
  }

  DecoderTrace trace;
  ViterbiWorkspace workspace;
  workspace.RecordTrace(&trace);
  PathMetric distance = 0;
  BitString shown;
  if (input.punctured) {
    PuncturedViterbiDecode(input.received, input.row1, input.row2, input.row3, distance,
                           input.puncture1, input.puncture2, input.puncture3, workspace);
    if (trace.filled) {
      shown = Depuncture(input.received, input.puncture1, input.puncture2, input.puncture3);
    }
  } else {
    ViterbiDecode(input.received, input.row1, input.row2, input.row3, distance, workspace);
    shown = input.received;
  }
  if (!trace.filled) {
    return false;
  }
  shown.resize(3 * trace.Steps());

  QString caption = MatrixText(QStringLiteral("G"), input.row1, input.row2, input.row3);
  if (input.punctured) {
    caption += QStringLiteral("    ") +
               MatrixText(QStringLiteral("P"), input.puncture1, input.puncture2, input.puncture3);
  }
  caption += QStringLiteral("    K = %1: %2 Zustände, %3 Schritte, Abstand ")
                 .arg(k)
                 .arg(trace.States())
                 .arg(trace.Steps());
  if (input.punctured) {
    // As the main window shows it; the metrics count half bit errors.
    caption += platform::FloatToStr(static_cast<double>(distance) / 2) +
               QStringLiteral(" (Metriken in halben Bitfehlern: %1)").arg(distance);
  } else {
    caption += QString::number(distance);
  }
  if (!trace.HasAllMetrics()) {
    caption += QStringLiteral("; Metriken nur entlang des Pfads");
  }
  Label1->SetCaption(caption);

  const int last = static_cast<int>(trace.Steps());
  diagram_.SetTrace(std::move(trace), std::move(shown), input.punctured);
  diagram_.SetShowSymbols(CheckBox1->isChecked());
  {
    const QSignalBlocker block(TrackBar1);
    TrackBar1->setRange(0, last);
    TrackBar1->setPageStep(std::max(1, last / 10));
  }
  View1->DiagramChanged();
  View1->horizontalScrollBar()->setValue(0);
  View1->verticalScrollBar()->setValue(0);
  SetStep(0);
  return true;
}

void TTrellisForm::SetStep(std::size_t step) {
  diagram_.SetStep(step);
  step = diagram_.Step();
  {
    const QSignalBlocker block(TrackBar1);
    TrackBar1->setValue(static_cast<int>(step));
  }
  Label2->SetCaption(QStringLiteral("Schritt %1 von %2").arg(step).arg(diagram_.Steps()));
  Button1->setEnabled(step > 0);
  Button2->setEnabled(step < diagram_.Steps());
  Button3->setEnabled(step < diagram_.Steps());
  View1->ShowStep(step);
  View1->viewport()->update();
}

void TTrellisForm::Button1Click() {
  if (diagram_.Step() > 0) {
    SetStep(diagram_.Step() - 1);
  }
}

void TTrellisForm::Button2Click() {
  SetStep(diagram_.Step() + 1);
}

void TTrellisForm::Button3Click() {
  SetStep(diagram_.Steps());
}

void TTrellisForm::TrackBar1Change() {
  SetStep(static_cast<std::size_t>(std::max(0, TrackBar1->value())));
}

void TTrellisForm::CheckBox1Click() {
  diagram_.SetShowSymbols(CheckBox1->isChecked());
  View1->viewport()->update();
}

QRect TTrellisForm::ImageArea() const {
  const QSize size = diagram_.Size();
  constexpr int kMaxSide = 32000;
  if (size.width() > kMaxSide || size.height() > kMaxSide ||
      std::int64_t{size.width()} * size.height() > kMaxImagePixels) {
    return View1->VisibleArea();
  }
  return QRect(QPoint(0, 0), size);
}

bool TTrellisForm::SaveImage(const QString& file_name) const {
  const QRect area = ImageArea();
  if (file_name.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    QSvgGenerator svg;
    svg.setFileName(file_name);
    svg.setSize(area.size());
    svg.setViewBox(QRect(QPoint(0, 0), area.size()));
    svg.setTitle(windowTitle());
    QPainter painter;
    if (!painter.begin(&svg)) {
      return false;
    }
    painter.translate(-area.topLeft());
    diagram_.Paint(painter, area);
    return painter.end();
  }
  QImage image(area.size(), QImage::Format_RGB32);
  {
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    diagram_.Paint(painter, area);
  }
  return image.save(file_name, "PNG");
}

void TTrellisForm::Button4Click() {
  const QString svg_filter = QStringLiteral("SVG-Grafik (*.svg)");
  platform::SaveFileAnswer answer = platform::AskSaveFileName(
      this, {QStringLiteral("Bild speichern"), QStringLiteral("trellis.png"),
             QStringLiteral("PNG-Bild (*.png);;") + svg_filter});
  QString file_name = answer.file_name;
  if (file_name.isEmpty()) {
    return;
  }
  if (!file_name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) &&
      !file_name.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    file_name +=
        answer.selected_filter == svg_filter ? QStringLiteral(".svg") : QStringLiteral(".png");
  }
  if (!SaveImage(file_name)) {
    platform::ShowMessage(QStringLiteral("Das Bild konnte nicht gespeichert werden: ") + file_name);
  }
}

void TTrellisForm::Button5Click() {
  platform::HideBackTo(this, Form1);
}

void TTrellisForm::closeEvent(QCloseEvent* event) {
  event->ignore();
  platform::RunHandler([this] { Button5Click(); });
}

}  // namespace viterbi
