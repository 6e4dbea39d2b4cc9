#pragma once

#include <QPointF>
#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/bit_string.h"
#include "engine/decoding.h"
#include "ui/platform/form.h"
#include "ui/trellis_diagram.h"

class QCheckBox;
class QPushButton;
class QSlider;

namespace viterbi {

namespace platform {
class Label;
}  // namespace platform

// The trellis window: the decoding "VITERBI anwenden" would run, step by step.
// The decoder hands out its metrics and decisions (DecoderTrace); the window
// only draws them. "Schritt zurück", "Schritt vor", "Ende" and the slider
// choose the last step drawn; after the last step the traced-back path is red
// and the caption gives the distance ("Abstand: –" before, so the window can be
// used as an exercise). The window can be resized and maximised; the view
// grows with it and zooms.
// Like the analysis windows it is shown while its `owner` (the main window) is
// disabled, and "Close" hides it and enables the owner again.
class TrellisWindow : public platform::OwnedForm {
  Q_OBJECT

 public:
  explicit TrellisWindow(QWidget* owner);

  // Centres the window.
  void FormCreate() override;

  // Decodes `received` with `code` and a trace (DecodeWithTrace) and shows
  // step 0. An input refused there (one message) leaves the window as it was
  // and returns false.
  bool ShowDecoding(const BitString& received, const Code& code);
  // The same for a code as typed, checked first by MakeCode.
  bool ShowDecoding(const BitString& received, const CodeRows& code);

  // Draws the steps up to `step` (at most the last) as the slider would, at
  // zoom 1 when the metrics do not fit at the current zoom.
  void GoToStep(std::size_t step);
  // "Schritt zurück", "Schritt vor", "Ende", the slider.
  void StepBack();
  void StepForward();
  void GoToEnd();
  void SliderMoved();
  // "Ausgangssymbole zeigen".
  void ShowSymbolsToggled();
  // "Verkleinern", "Vergrößern" (both directions by kZoomStep, about the
  // view's centre), "Einpassen" (the whole trellis filling the view, each
  // direction with its own zoom), Ctrl + wheel (about the mouse).
  void ZoomOut();
  void ZoomIn();
  void FitToView();
  // Zooms to `zooms`, each direction clamped between its least (MinimumZooms)
  // and the diagram's largest; the diagram point at `anchor` (viewport
  // pixels) stays there.
  void SetZoom(TrellisDiagram::Zooms zooms, QPointF anchor);
  void SetZoom(double zoom, QPointF anchor) { SetZoom({zoom, zoom}, anchor); }
  // The least zooms the window offers, in each direction: the whole trellis
  // in sight, or 1.
  TrellisDiagram::Zooms MinimumZooms() const;
  // The zoom label's text: "80 %", or "35 % × 360 %" (horizontal × vertical)
  // when the two differ.
  static QString ZoomText(TrellisDiagram::Zooms zooms);
  // "Bild speichern ...": the whole diagram as PNG or SVG (SaveImage). When
  // the image had to be reduced, one message says how and why.
  void SaveImageAs();

  static constexpr double kZoomStep = 1.25;
  // An image's limits: pixels and side length, and the nodes it draws one by
  // one (beyond, the overview of TrellisDiagram).
  static constexpr std::int64_t kMaxImagePixels = std::int64_t{64} << 20;
  static constexpr int kMaxImageSide = 32000;
  static constexpr std::uint64_t kMaxPngNodes = std::uint64_t{1} << 18;
  static constexpr std::uint64_t kMaxSvgNodes = std::uint64_t{1} << 15;

  // A saved figure is the whole diagram at the current step, without the step
  // highlight, with a caption line (TrellisCaption). A PNG is drawn at
  // kFigureScale times its pixels, more up to kMaxFigureScale where that
  // reaches kFigureWidth pixels, less where it would exceed kMaxFigurePixels.
  static constexpr int kFigureWidth = 1600;
  static constexpr std::int64_t kMaxFigurePixels = std::int64_t{16} << 20;
  static constexpr int kFigureScale = 2;
  static constexpr int kMaxFigureScale = 4;
  TrellisDiagram Figure() const;

  // How an image holds the whole figure: at zoom 1, or at the largest zoom
  // below that fits the limits; nodes one by one or as an overview; a PNG at
  // `scale` image pixels per diagram pixel.
  struct ImagePlan {
    double zoom = 1;
    int scale = 1;
    QSize size;             // of the image, in its pixels
    bool scaled = false;    // zoom < 1
    bool overview = false;  // nodes not drawn one by one
  };
  ImagePlan PlanImage(bool svg) const;
  // What was reduced and why, for the message; empty when nothing was.
  QString ImageNote(const ImagePlan& plan, bool svg) const;

  // Writes the whole diagram to `file_name`, SVG when it ends in ".svg", PNG
  // otherwise, as PlanImage says. A PNG is drawn on a thread of its own under
  // a progress dialog; "Abbrechen" there writes nothing.
  enum class SaveResult { kSaved, kCancelled, kFailed };
  SaveResult SaveImage(const QString& file_name);

  const TrellisDiagram& Diagram() const { return diagram_; }

  // Called with the step drawn whenever it changes (a window that follows
  // the trellis step by step); none by default.
  using StepObserver = std::function<void(std::size_t step)>;
  void SetStepObserver(StepObserver observer) { step_observer_ = std::move(observer); }

  platform::Label* caption_label_;    // the code, the trellis and, at the end, the distance
  TrellisView* view_;                 // the diagram
  QPushButton* step_back_button_;     // "Schritt zurück"
  QSlider* step_slider_;              // step 0 .. N
  QPushButton* step_forward_button_;  // "Schritt vor"
  QPushButton* end_button_;           // "Ende"
  platform::Label* step_label_;       // "Schritt k von N"
  QCheckBox* show_symbols_;           // "Ausgangssymbole zeigen"
  QPushButton* zoom_out_button_;      // "Verkleinern"
  QPushButton* zoom_in_button_;       // "Vergrößern"
  QPushButton* fit_button_;           // "Einpassen"
  platform::Label* zoom_label_;       // "100 %"
  QPushButton* save_image_button_;    // "Bild speichern ..."
  QPushButton* close_button_;         // "Close"

 protected:
  // The view grows with the window; the buttons keep to the edges.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetStep(std::size_t step);
  TrellisDiagram::Zooms ZoomedBy(double factor) const;
  void LayOut();
  void UpdateZoomControls();

  TrellisDiagram diagram_;
  StepObserver step_observer_;
  // The caption: the code and the trellis, the final distance (shown from the
  // last step on, "–" before), a note on the metrics kept.
  QString caption_code_;
  QString caption_distance_;
  QString caption_note_;
  // What a saved figure's caption says.
  CodeRows figure_code_;
  std::size_t figure_received_bits_ = 0;
  Distance figure_distance_;
};

}  // namespace viterbi
