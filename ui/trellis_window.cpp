/*
 * Decodes received bits, shows the trellis step by step and saves it as a PNG or SVG picture.
 * ShowDecoding moves the trace into diagram_, which the view draws from through a pointer. The
 * step buttons and the slider all end in SetStep, the zoom controls in SetZoom, and these two
 * bring the dependent controls up to date. After a change of trace or zoom the view is told
 * through DiagramChanged before it is scrolled. Saving works on a copy of the diagram, so the
 * picture's zoom and caption leave the window as it is.
 */
#include "ui/trellis_window.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSlider>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "engine/decoding_trace.h"
#include "ui/code_text.h"
#include "ui/help_sections.h"
#include "ui/platform/ansi_text.h"
#include "ui/platform/controls.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/handler.h"
#include "ui/platform/help.h"
#include "ui/platform/label.h"
#include "ui/platform/message_box.h"
#include "ui/platform/progress_dialog.h"
#include "ui/trellis_caption.h"
#include "ui/trellis_image.h"

namespace viterbi {

// Creates the controls first, then connects them, and calls UpdateZoomControls last, as that
// touches the zoom label and buttons. The positions suit a client area of 900 x 600; LayOut
// repeats them relative to the window's edges.
TrellisWindow::TrellisWindow(QWidget* owner)
    : OwnedForm(owner, QStringLiteral("Trellis-Diagramm der Viterbi-Dekodierung"), QSize(900, 600),
                QPoint(150, 100)) {
  AllowResizing(QSize(780, 400));
  caption_label_ = new platform::Label(this, QPoint(8, 8), QString());
  view_ = new TrellisView(this, QRect(8, 28, 884, 488), &diagram_);
  step_back_button_ =
      platform::NewButton(this, QRect(8, 526, 97, 25), QStringLiteral("Schritt zurück"));
  step_slider_ = new QSlider(Qt::Horizontal, this);
  step_slider_->setGeometry(112, 528, 440, 21);
  // Nothing to step through until ShowDecoding sets the real range.
  step_slider_->setRange(0, 0);
  step_forward_button_ =
      platform::NewButton(this, QRect(560, 526, 97, 25), QStringLiteral("Schritt vor"));
  end_button_ = platform::NewButton(this, QRect(664, 526, 73, 25), QStringLiteral("Ende"));
  step_label_ = new platform::Label(this, QPoint(748, 531), QString());
  show_symbols_ =
      platform::NewCheckBox(this, QRect(8, 568, 170, 17), QStringLiteral("Ausgangssymbole zeigen"));
  zoom_out_button_ =
      platform::NewButton(this, QRect(188, 564, 89, 25), QStringLiteral("Verkleinern"));
  zoom_in_button_ =
      platform::NewButton(this, QRect(282, 564, 89, 25), QStringLiteral("Vergrößern"));
  fit_button_ = platform::NewButton(this, QRect(376, 564, 81, 25), QStringLiteral("Einpassen"));
  zoom_label_ = new platform::Label(this, QPoint(466, 569), QString());
  save_image_button_ =
      platform::NewButton(this, QRect(688, 564, 121, 25), QStringLiteral("Bild speichern ..."));
  close_button_ = platform::NewButton(this, QRect(819, 564, 73, 25), QStringLiteral("Close"));

  platform::SetTabOrder({step_forward_button_, step_back_button_, end_button_, step_slider_, view_,
                         show_symbols_, zoom_out_button_, zoom_in_button_, fit_button_,
                         save_image_button_, close_button_});
  step_forward_button_->setFocus();

  platform::ConnectHandler(step_back_button_, &QPushButton::clicked, this,
                           &TrellisWindow::StepBack);
  platform::ConnectHandler(step_forward_button_, &QPushButton::clicked, this,
                           &TrellisWindow::StepForward);
  platform::ConnectHandler(end_button_, &QPushButton::clicked, this, &TrellisWindow::GoToEnd);
  platform::ConnectHandler(step_slider_, &QSlider::valueChanged, this, &TrellisWindow::SliderMoved);
  platform::ConnectHandler(show_symbols_, &QCheckBox::toggled, this,
                           &TrellisWindow::ShowSymbolsToggled);
  platform::ConnectHandler(zoom_out_button_, &QPushButton::clicked, this, &TrellisWindow::ZoomOut);
  platform::ConnectHandler(zoom_in_button_, &QPushButton::clicked, this, &TrellisWindow::ZoomIn);
  platform::ConnectHandler(fit_button_, &QPushButton::clicked, this, &TrellisWindow::FitToView);
  // `steps` is an exponent: 2 zooms by kZoomStep twice, a negative value zooms out, and fractions
  // work too. The callback is no Qt signal, so it goes through RunHandler itself rather than
  // ConnectHandler.
  view_->zoom_requested = [this](double steps, QPointF anchor) {
    platform::RunHandler([&] { SetZoom(ZoomedBy(std::pow(kZoomStep, steps)), anchor); });
  };
  platform::ConnectHandler(save_image_button_, &QPushButton::clicked, this,
                           &TrellisWindow::SaveImageAs);
  platform::SetHelpSection(this, QString::fromLatin1(help::kTrellis));
  platform::ConnectHandler(close_button_, &QPushButton::clicked, this, &TrellisWindow::CloseWindow);
  UpdateZoomControls();
}

// Gives the constructor's geometry again at 900 x 600: the view is 884 x 488, the rows start at
// 526 and 564, the slider is 440 wide and the close button is at 819. A control moved in one place
// has to be moved in the other.
void TrellisWindow::LayOut() {
  const int w = ClientSize().width();
  const int h = ClientSize().height();
  view_->setGeometry(8, 28, w - 16, h - 112);
  const int steps_row = h - 74;
  step_back_button_->move(8, steps_row);
  step_slider_->setGeometry(112, steps_row + 2, w - 460, 21);
  step_forward_button_->move(w - 340, steps_row);
  end_button_->move(w - 236, steps_row);
  step_label_->move(w - 152, steps_row + 5);
  const int bottom_row = h - 36;
  show_symbols_->move(8, bottom_row + 4);
  zoom_out_button_->move(188, bottom_row);
  zoom_in_button_->move(282, bottom_row);
  fit_button_->move(376, bottom_row);
  zoom_label_->move(466, bottom_row + 5);
  save_image_button_->move(w - 212, bottom_row);
  close_button_->move(w - 81, bottom_row);
}

// The smallest zoom depends on the view's size, so the zoom buttons are judged again after LayOut
// has resized the view.
void TrellisWindow::resizeEvent(QResizeEvent* event) {
  Form::resizeEvent(event);
  LayOut();
  UpdateZoomControls();
}

void TrellisWindow::FormCreate() {
  PlaceOnMonitor();
}

// The order of the && matters: `*made` is read only once ReportRefusal has accepted it.
bool TrellisWindow::ShowDecoding(const BitString& received, const CodeRows& code) {
  const Checked<Code> made = MakeCode(code);
  return ReportRefusal(made) && ShowDecoding(received, *made);
}

// A refused decoding returns before any member is changed, so the window keeps showing the
// previous one.
bool TrellisWindow::ShowDecoding(const BitString& received, const Code& code) {
  Checked<TracedDecoding> decoding = DecodeWithTrace(received, code);
  if (!ReportRefusal(decoding)) {
    return false;
  }
  const DecoderTrace& trace = decoding->trace;
  const MatrixRows& g = code.Generator();
  QString caption = MatricesText(code.Rows());
  caption += QStringLiteral("    K = %1: %2 Zustände, %3 Schritte, Abstand: ")
                 .arg(g.row1.size())
                 .arg(trace.States())
                 .arg(trace.Steps());
  // The caption is kept in parts because SetStep joins them anew at every step, with a dash for
  // the distance until the last one.
  caption_code_ = caption;
  caption_distance_ = DistanceText(decoding->distance);
  if (decoding->distance.InHalfUnits()) {
    // The metrics count half bit errors.
    caption_distance_ +=
        QStringLiteral(" (Metriken in halben Bitfehlern: %1)").arg(decoding->distance.Value());
  }
  // Kept for Figure, which builds the caption of a saved picture from them.
  figure_code_ = code.Rows();
  figure_received_bits_ = received.size();
  figure_distance_ = decoding->distance;
  caption_note_.clear();
  if (!trace.HasAllMetrics()) {
    caption_note_ = QStringLiteral("; Metriken nur entlang des Pfads");
  }

  // `trace` refers into `decoding`, whose trace is moved away on the next line; whatever is needed
  // from it has to be read before that.
  const int last = static_cast<int>(trace.Steps());
  diagram_.SetTrace(std::move(decoding->trace), std::move(decoding->shown), code.Punctured());
  diagram_.SetShowSymbols(show_symbols_->isChecked());
  {
    // A new range can change the slider's value, and the signal would run SetStep in the middle of
    // the setup.
    const QSignalBlocker block(step_slider_);
    step_slider_->setRange(0, last);
    // A page is a tenth of the steps, but at least one: 57 steps give 5, 7 steps give 1 rather
    // than 0.
    step_slider_->setPageStep(std::max(1, last / 10));
  }
  view_->DiagramChanged();
  view_->horizontalScrollBar()->setValue(0);
  view_->verticalScrollBar()->setValue(0);
  UpdateZoomControls();
  // Also fills in the caption, the step label and the step buttons for the new trace.
  SetStep(0);
  return true;
}

// The one place where the step changes. The step is read back from the diagram after setting it,
// so the slider, label, buttons and observer all show the step the diagram holds, whatever was
// asked for.
void TrellisWindow::SetStep(std::size_t step) {
  diagram_.SetStep(step);
  step = diagram_.Step();
  {
    // Without the blocker, setValue would emit valueChanged, and SliderMoved would call SetStep
    // again from within.
    const QSignalBlocker block(step_slider_);
    step_slider_->setValue(static_cast<int>(step));
  }
  step_label_->SetCaption(QStringLiteral("Schritt %1 von %2").arg(step).arg(diagram_.Steps()));
  // The distance only once the last step is drawn, so that it can be worked out first.
  caption_label_->SetCaption(caption_code_ +
                             (diagram_.Finished() ? caption_distance_ : QStringLiteral("–")) +
                             caption_note_);
  // At step 0 there is no way back, at the last step none forward; a diagram with no steps
  // disables all three buttons.
  step_back_button_->setEnabled(step > 0);
  step_forward_button_->setEnabled(step < diagram_.Steps());
  end_button_->setEnabled(step < diagram_.Steps());
  view_->ShowStep(step);
  view_->viewport()->update();
  // Called last, so the observer finds the window already up to date.
  if (step_observer_) {
    step_observer_(step);
  }
}

// Where the zoom is too small for metrics, returns to 100 % first, so that SetStep then brings the
// step into view at the final zoom.
void TrellisWindow::GoToStep(std::size_t step) {
  if (!diagram_.MetricsShown()) {
    SetZoom(1, QPointF(view_->viewport()->rect().center()));
  }
  SetStep(step);
}

void TrellisWindow::StepBack() {
  // The step is unsigned: 0 - 1 would wrap to a huge value.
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
  // A negative value would turn into a huge step in the cast.
  SetStep(static_cast<std::size_t>(std::max(0, step_slider_->value())));
}

void TrellisWindow::ShowSymbolsToggled() {
  diagram_.SetShowSymbols(show_symbols_->isChecked());
  view_->viewport()->update();
}

// The zoom that fits the view, but at most 1 on each axis, so that 100 % can always be reached: a
// fit of 0.3 by 1.8 gives the minima 0.3 and 1.
TrellisDiagram::Zooms TrellisWindow::MinimumZooms() const {
  const TrellisDiagram::Zooms fit = diagram_.FitZooms(view_->viewport()->size());
  return {std::min(1.0, fit.horizontal), std::min(1.0, fit.vertical)};
}

// Scales both axes alike, which keeps their ratio until SetZoom lifts one of them to its minimum.
TrellisDiagram::Zooms TrellisWindow::ZoomedBy(double factor) const {
  const TrellisDiagram::Zooms zoom = diagram_.Zoom();
  return {zoom.horizontal * factor, zoom.vertical * factor};
}

// Zooms so that the point of the diagram under `anchor`, given in viewport pixels, stays where it
// is. With node 0 at x = 30, a column of 64, the view scrolled to 100 and the anchor at 122, l =
// (100 + 122 - 30) / 64 = 3; after the zoom, step 3 is scrolled back under pixel 122.
void TrellisWindow::SetZoom(TrellisDiagram::Zooms zooms, QPointF anchor) {
  const QRect area = view_->VisibleArea();
  // The anchor in steps and states, kept in place.
  const double l = (area.left() + anchor.x() - diagram_.NodeX(0)) / diagram_.Column();
  // Both l and s must be worked out before diagram_.SetZoom, as they need the old column and row
  // sizes.
  const double s = (area.top() + anchor.y() - diagram_.NodeY(0)) / diagram_.Row();
  const TrellisDiagram::Zooms least = MinimumZooms();
  diagram_.SetZoom(
      {std::max(zooms.horizontal, least.horizontal), std::max(zooms.vertical, least.vertical)});
  view_->DiagramChanged();
  // NodeX, NodeY, Column and Row are asked again here and now answer for the new zoom.
  view_->ScrollTo(
      QPointF(diagram_.NodeX(0) + l * diagram_.Column(), diagram_.NodeY(0) + s * diagram_.Row()),
      anchor);
  UpdateZoomControls();
}

void TrellisWindow::ZoomOut() {
  SetZoom(ZoomedBy(1 / kZoomStep), QRectF(view_->viewport()->rect()).center());
}

void TrellisWindow::ZoomIn() {
  SetZoom(ZoomedBy(kZoomStep), QRectF(view_->viewport()->rect()).center());
}

// The axes are fitted separately, so the trellis may be stretched, and a small one may go beyond
// 100 %. SetZoom only holds the corner that was visible; the second scroll goes to the diagram's
// start.
void TrellisWindow::FitToView() {
  SetZoom(diagram_.FitZooms(view_->viewport()->size()), QPointF(0, 0));
  view_->ScrollTo(QPointF(0, 0), QPointF(0, 0));
}

namespace {

// Whole percent from 10 up, below that two significant digits with a decimal comma: 0.256 gives
// "26", 0.0123 gives "1,2".
QString PercentText(double zoom) {
  const double percent = 100 * zoom;
  return percent >= 10
             ? QString::number(std::lround(percent))
             : QString::number(percent, 'g', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

QString TrellisWindow::ZoomText(TrellisDiagram::Zooms zooms) {
  const QString horizontal = PercentText(zooms.horizontal);
  const QString vertical = PercentText(zooms.vertical);
  // Compares the rounded texts, not the zooms: 0.499 and 0.501 both read "50" and are shown as one
  // value.
  if (horizontal == vertical) {
    return horizontal + QStringLiteral(" %");
  }
  return horizontal + QStringLiteral(" % × ") + vertical + QStringLiteral(" %");
}

// Has to run after each change of the zoom, the trace or the view's size. Zooming out stays
// possible while either axis is above its minimum, zooming in while either is below the maximum.
void TrellisWindow::UpdateZoomControls() {
  const TrellisDiagram::Zooms zoom = diagram_.Zoom();
  const TrellisDiagram::Zooms least = MinimumZooms();
  const double most = diagram_.MaxZoom();
  zoom_label_->SetCaption(ZoomText(zoom));
  // A little slack: the fitting zoom is found by bisection.
  zoom_out_button_->setEnabled(zoom.horizontal > least.horizontal * (1 + 1e-9) ||
                               zoom.vertical > least.vertical * (1 + 1e-9));
  zoom_in_button_->setEnabled(zoom.horizontal < most * (1 - 1e-9) ||
                              zoom.vertical < most * (1 - 1e-9));
  fit_button_->setEnabled(diagram_.Trace().filled);
}

// The diagram as it goes into a picture: without the highlighted step, and with a caption of its
// own. As in the window, the distance is given only when the last step is drawn.
TrellisDiagram TrellisWindow::Figure() const {
  TrellisDiagram figure = diagram_;
  figure.SetStepHighlight(false);
  const std::optional<Distance> distance =
      diagram_.Finished() ? std::optional<Distance>(figure_distance_) : std::nullopt;
  figure.SetCaption(
      platform::FromAnsi(TrellisCaption(figure_code_, figure_received_bits_, distance)));
  return figure;
}

// Chooses zoom, pixel scale and level of detail for a picture. SaveImage draws by this plan and
// ImageNote explains it, so both must ask for the same format.
TrellisWindow::ImagePlan TrellisWindow::PlanImage(bool svg) const {
  const auto fits = [](QSize size) {
    // The side limits come first; the area is multiplied in 64 bits, because 65536 x 65536 would
    // already overflow an int.
    return size.width() <= kMaxImageSide && size.height() <= kMaxImageSide &&
           std::int64_t{size.width()} * size.height() <= kMaxImagePixels;
  };
  const TrellisDiagram figure = Figure();
  ImagePlan plan;
  // One zoom for both axes, so a picture keeps the trellis's proportions even where the window
  // stretches them.
  plan.zoom = figure.FitZoom(fits);
  plan.scaled = plan.zoom < 1;
  const QSize size = figure.SizeAt(plan.zoom);
  if (!svg) {
    // Division rounded up: the smallest scale that makes the picture at least kFigureWidth wide,
    // within the two limits. Were kFigureWidth 2000, a figure 600 wide would ask for 2599 / 600 =
    // 4.
    plan.scale =
        std::clamp((kFigureWidth + size.width() - 1) / size.width(), kFigureScale, kMaxFigureScale);
    const auto small = [&](int scale) {
      const QSize scaled = size * scale;
      return fits(scaled) && std::int64_t{scaled.width()} * scaled.height() <= kMaxFigurePixels;
    };
    // Lowers the scale until the enlarged picture keeps to the limits. Scale 1 needs no test,
    // since FitZoom has already chosen a size by `fits`.
    while (plan.scale > 1 && !small(plan.scale)) {
      --plan.scale;
    }
  }
  plan.size = size * plan.scale;
  // One column more than there are steps: 100 steps with 4 states make 101 * 4 = 404 nodes.
  const std::uint64_t nodes = (std::uint64_t{diagram_.Steps()} + 1) * diagram_.Trace().States();
  const double column = diagram_.ColumnAt(plan.zoom);
  const double row = TrellisDiagram::kRow * plan.zoom;
  // Single nodes are given up when there are too many for the format, or when a column or row
  // would be under 3 pixels.
  plan.overview = nodes > (svg ? kMaxSvgNodes : kMaxPngNodes) || column < 3 || row < 3;
  return plan;
}

// Empty when the picture has full size and full detail; otherwise gives the full measures and then
// either reason, or both in one sentence.
QString TrellisWindow::ImageNote(const ImagePlan& plan, bool svg) const {
  if (!plan.scaled && !plan.overview) {
    return {};
  }
  const QSize full = Figure().SizeAt(1);
  const std::uint64_t nodes = (std::uint64_t{diagram_.Steps()} + 1) * diagram_.Trace().States();
  QString note = QStringLiteral(
                     "Das Trellis-Diagramm ist zu groß für ein %1 in voller Größe "
                     "(%2 × %3 Pixel, %4 Knoten). Gespeichert wurde das ganze Diagramm")
                     .arg(svg ? QStringLiteral("SVG-Bild") : QStringLiteral("PNG-Bild"))
                     .arg(full.width())
                     .arg(full.height())
                     .arg(nodes);
  if (plan.scaled) {
    note += QStringLiteral(", verkleinert auf %1 × %2 Pixel")
                .arg(plan.size.width())
                .arg(plan.size.height());
  }
  if (plan.overview) {
    note += QStringLiteral(
        ", als Überblick: Knoten, Zweige und Metriken sind nicht einzeln "
        "gezeichnet, nur das Trellis als Fläche und der dekodierte Pfad");
  }
  return note + QStringLiteral(".");
}

// The ending decides the format: ".svg" in any case gives SVG, every other name PNG.
TrellisWindow::SaveResult TrellisWindow::SaveImage(const QString& file_name) {
  const bool svg = file_name.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
  const ImagePlan plan = PlanImage(svg);
  // A copy at the image's zoom (it shares the trace); the view keeps its own.
  TrellisDiagram image = Figure();
  image.SetZoom(plan.zoom);
  const QRect area(QPoint(0, 0), image.Size());
  // Either extreme of the limit leaves the choice of detail to the plan alone, not to the number
  // of nodes drawn.
  const std::uint64_t detail_nodes = plan.overview ? 0 : std::numeric_limits<std::uint64_t>::max();
  if (svg) {
    // At most kMaxSvgNodes nodes: quick enough to draw here.
    QSvgGenerator generator;
    generator.setFileName(file_name);
    generator.setSize(area.size());
    generator.setViewBox(area);
    generator.setTitle(windowTitle());
    QPainter painter;
    if (!painter.begin(&generator)) {
      return SaveResult::kFailed;
    }
    image.Paint(painter, area, detail_nodes);
    // The result of end() counts as well, since the drawing is not finished before it.
    return painter.end() ? SaveResult::kSaved : SaveResult::kFailed;
  }
  // A large PNG takes seconds: drawn on a thread of its own while the
  // progress dialog offers "Abbrechen".
  platform::ProgressDialog progress(this, windowTitle(),
                                    QStringLiteral("Bild wird gespeichert ..."));
  // Returns only after the drawing thread has ended, so `image` and `progress` can be passed by
  // reference.
  const std::optional<QByteArray> png = RenderTrellisPng(
      image, area.size(), plan.scale, detail_nodes,
      [&](std::int64_t done, std::int64_t total) { return progress.Update(done, total); });
  // Asked before `png`, which is empty after a cancellation too; the other order would report a
  // failure to a user who had cancelled.
  if (progress.Cancelled()) {
    return SaveResult::kCancelled;
  }
  if (!png) {
    return SaveResult::kFailed;
  }
  // Written whole or not at all: a failed write keeps the file that was there.
  QSaveFile file(file_name);
  // A short write counts as a failure. commit() is then not reached, and the QSaveFile drops its
  // temporary file when it is destroyed.
  if (!file.open(QIODevice::WriteOnly) || file.write(*png) != png->size() || !file.commit()) {
    return SaveResult::kFailed;
  }
  return SaveResult::kSaved;
}

void TrellisWindow::SaveImageAs() {
  const QString file_name = platform::AskImageFileName(this, QStringLiteral("trellis.png"));
  if (file_name.isEmpty()) {
    return;
  }
  // Must be the same test as in SaveImage, or the note below would describe the other format's
  // plan.
  const bool svg = file_name.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
  // The window is repainted where the file dialog was.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  const SaveResult result = SaveImage(file_name);
  // Cancelling was the user's own choice and needs no message.
  if (result == SaveResult::kCancelled) {
    return;
  }
  if (result == SaveResult::kFailed) {
    platform::ShowMessage(QStringLiteral("Das Bild konnte nicht gespeichert werden: ") + file_name);
    return;
  }
  // The plan is worked out again rather than handed back by SaveImage; it is the same one as long
  // as the diagram has not changed since.
  if (const QString note = ImageNote(PlanImage(svg), svg); !note.isEmpty()) {
    platform::ShowMessage(note);
  }
}

}  // namespace viterbi
