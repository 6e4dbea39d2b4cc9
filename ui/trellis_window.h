#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

#include "engine/bit_string.h"
#include "engine/convolutional_code.h"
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
// choose the last step drawn; after the last step the traced-back path is red.
// Like the analysis windows it is shown while its `owner` (the main window) is
// disabled, and "Close" hides it and enables the owner again.
class TrellisWindow : public platform::Form {
  Q_OBJECT

 public:
  explicit TrellisWindow(QWidget* owner);

  // Centres the window.
  void FormCreate() override;

  // Decodes `received` with `code` and a trace (DecodeWithTrace) and shows
  // step 0. An input refused there (one message) leaves the window as it was
  // and returns false.
  bool ShowDecoding(const BitString& received, const ConvolutionalCode& code);

  // "Schritt zurück", "Schritt vor", "Ende", the slider.
  void StepBack();
  void StepForward();
  void GoToEnd();
  void SliderMoved();
  // "Ausgangssymbole zeigen".
  void ShowSymbolsToggled();
  // "Bild speichern ...": the whole diagram as PNG or SVG (only the part in
  // sight when the whole would exceed kMaxImagePixels).
  void SaveImageAs();
  // "Close": hides this window, then enables the owner again.
  void CloseWindow();

  static constexpr std::int64_t kMaxImagePixels = std::int64_t{64} << 20;

  // Writes the diagram to `file_name`, SVG when it ends in ".svg", PNG
  // otherwise. Returns false when the file cannot be written.
  bool SaveImage(const QString& file_name) const;
  // The part of the diagram an image holds.
  QRect ImageArea() const;

  const TrellisDiagram& Diagram() const { return diagram_; }

  platform::Label* caption_label_;    // the code, the trellis and, at the end, the distance
  TrellisView* view_;                 // the diagram
  QPushButton* step_back_button_;     // "Schritt zurück"
  QSlider* step_slider_;              // step 0 .. N
  QPushButton* step_forward_button_;  // "Schritt vor"
  QPushButton* end_button_;           // "Ende"
  platform::Label* step_label_;       // "Schritt k von N"
  QCheckBox* show_symbols_;           // "Ausgangssymbole zeigen"
  QPushButton* save_image_button_;    // "Bild speichern ..."
  QPushButton* close_button_;         // "Close"

 protected:
  // The window system closing the window acts as "Close".
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetStep(std::size_t step);

  QWidget* owner_;
  TrellisDiagram diagram_;
  // The caption: the code and the trellis, the final distance (shown from the
  // last step on, "–" before), a note on the metrics kept.
  QString caption_code_;
  QString caption_distance_;
  QString caption_note_;
};

}  // namespace viterbi
