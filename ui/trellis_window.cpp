#include "ui/trellis_window.h"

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
#include <optional>
#include <utility>

#include "engine/traced_decoding.h"
#include "ui/platform/controls.h"
#include "ui/platform/conversions.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/handler.h"
#include "ui/platform/label.h"
#include "ui/platform/message_box.h"

namespace viterbi {

namespace {

QString Text(const BitString& bits) {
  return QString::fromLatin1(bits.data(), static_cast<qsizetype>(bits.size()));
}

QString MatrixText(const QString& name, const MatrixRows& rows) {
  return name + QStringLiteral(" = (") + Text(rows.row1) + QStringLiteral(", ") + Text(rows.row2) +
         QStringLiteral(", ") + Text(rows.row3) + QStringLiteral(")");
}

}  // namespace

TrellisWindow::TrellisWindow(QWidget* owner)
    : Form(QStringLiteral("Trellis-Diagramm der Viterbi-Dekodierung"), QSize(900, 600),
           QPoint(150, 100), platform::BorderIcons::kNone),
      owner_(owner) {
  caption_label_ = new platform::Label(this, QPoint(8, 8), QString());
  view_ = new TrellisView(this, QRect(8, 28, 884, 488), &diagram_);
  step_back_button_ =
      platform::NewButton(this, QRect(8, 526, 97, 25), QStringLiteral("Schritt zurück"));
  step_slider_ = new QSlider(Qt::Horizontal, this);
  step_slider_->setGeometry(112, 528, 440, 21);
  step_slider_->setRange(0, 0);
  step_forward_button_ =
      platform::NewButton(this, QRect(560, 526, 97, 25), QStringLiteral("Schritt vor"));
  end_button_ = platform::NewButton(this, QRect(664, 526, 73, 25), QStringLiteral("Ende"));
  step_label_ = new platform::Label(this, QPoint(748, 531), QString());
  show_symbols_ =
      platform::NewCheckBox(this, QRect(8, 568, 170, 17), QStringLiteral("Ausgangssymbole zeigen"));
  save_image_button_ =
      platform::NewButton(this, QRect(688, 564, 121, 25), QStringLiteral("Bild speichern ..."));
  close_button_ = platform::NewButton(this, QRect(819, 564, 73, 25), QStringLiteral("Close"));

  QWidget* const tab_order[] = {
      step_forward_button_, step_back_button_,  end_button_,  step_slider_, view_,
      show_symbols_,        save_image_button_, close_button_};
  for (std::size_t i = 1; i < std::size(tab_order); ++i) {
    setTabOrder(tab_order[i - 1], tab_order[i]);
  }
  step_forward_button_->setFocus();

  platform::ConnectHandler(step_back_button_, &QPushButton::clicked, this,
                           &TrellisWindow::StepBack);
  platform::ConnectHandler(step_forward_button_, &QPushButton::clicked, this,
                           &TrellisWindow::StepForward);
  platform::ConnectHandler(end_button_, &QPushButton::clicked, this, &TrellisWindow::GoToEnd);
  platform::ConnectHandler(step_slider_, &QSlider::valueChanged, this, &TrellisWindow::SliderMoved);
  platform::ConnectHandler(show_symbols_, &QCheckBox::toggled, this,
                           &TrellisWindow::ShowSymbolsToggled);
  platform::ConnectHandler(save_image_button_, &QPushButton::clicked, this,
                           &TrellisWindow::SaveImageAs);
  SetEscapeAction([this] { CloseWindow(); });
  platform::ConnectHandler(close_button_, &QPushButton::clicked, this, &TrellisWindow::CloseWindow);
}

void TrellisWindow::FormCreate() {
  CenterOnMonitor();
}

bool TrellisWindow::ShowDecoding(const BitString& received, const ConvolutionalCode& code) {
  std::optional<TracedDecoding> decoding = DecodeWithTrace(received, code);
  if (!decoding) {
    return false;
  }
  const DecoderTrace& trace = decoding->trace;
  const MatrixRows& g = code.generator;
  QString caption = MatrixText(QStringLiteral("G"), g);
  if (code.puncturing) {
    caption += QStringLiteral("    ") + MatrixText(QStringLiteral("P"), *code.puncturing);
  }
  caption += QStringLiteral("    K = %1: %2 Zustände, %3 Schritte, Abstand: ")
                 .arg(g.row1.size())
                 .arg(trace.States())
                 .arg(trace.Steps());
  caption_code_ = caption;
  caption_distance_ = platform::DistanceText(decoding->distance);
  if (decoding->distance.InHalfUnits()) {
    // The metrics count half bit errors.
    caption_distance_ +=
        QStringLiteral(" (Metriken in halben Bitfehlern: %1)").arg(decoding->distance.Value());
  }
  caption_note_.clear();
  if (!trace.HasAllMetrics()) {
    caption_note_ = QStringLiteral("; Metriken nur entlang des Pfads");
  }

  const int last = static_cast<int>(trace.Steps());
  diagram_.SetTrace(std::move(decoding->trace), std::move(decoding->shown), code.Punctured());
  diagram_.SetShowSymbols(show_symbols_->isChecked());
  {
    const QSignalBlocker block(step_slider_);
    step_slider_->setRange(0, last);
    step_slider_->setPageStep(std::max(1, last / 10));
  }
  view_->DiagramChanged();
  view_->horizontalScrollBar()->setValue(0);
  view_->verticalScrollBar()->setValue(0);
  SetStep(0);
  return true;
}

void TrellisWindow::SetStep(std::size_t step) {
  diagram_.SetStep(step);
  step = diagram_.Step();
  {
    const QSignalBlocker block(step_slider_);
    step_slider_->setValue(static_cast<int>(step));
  }
  step_label_->SetCaption(QStringLiteral("Schritt %1 von %2").arg(step).arg(diagram_.Steps()));
  // The distance only once the last step is drawn, so that it can be worked out first.
  caption_label_->SetCaption(caption_code_ +
                             (diagram_.Finished() ? caption_distance_ : QStringLiteral("–")) +
                             caption_note_);
  step_back_button_->setEnabled(step > 0);
  step_forward_button_->setEnabled(step < diagram_.Steps());
  end_button_->setEnabled(step < diagram_.Steps());
  view_->ShowStep(step);
  view_->viewport()->update();
}

void TrellisWindow::StepBack() {
  if (diagram_.Step() > 0) {
    SetStep(diagram_.Step() - 1);
  }
}

void TrellisWindow::StepForward() {
  SetStep(diagram_.Step() + 1);
}

void TrellisWindow::GoToEnd() {
  SetStep(diagram_.Steps());
}

void TrellisWindow::SliderMoved() {
  SetStep(static_cast<std::size_t>(std::max(0, step_slider_->value())));
}

void TrellisWindow::ShowSymbolsToggled() {
  diagram_.SetShowSymbols(show_symbols_->isChecked());
  view_->viewport()->update();
}

QRect TrellisWindow::ImageArea() const {
  const QSize size = diagram_.Size();
  constexpr int kMaxSide = 32000;
  if (size.width() > kMaxSide || size.height() > kMaxSide ||
      std::int64_t{size.width()} * size.height() > kMaxImagePixels) {
    return view_->VisibleArea();
  }
  return QRect(QPoint(0, 0), size);
}

bool TrellisWindow::SaveImage(const QString& file_name) const {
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

void TrellisWindow::SaveImageAs() {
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

void TrellisWindow::CloseWindow() {
  platform::HideBackTo(this, owner_);
}

void TrellisWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  platform::RunHandler([this] { CloseWindow(); });
}

}  // namespace viterbi
