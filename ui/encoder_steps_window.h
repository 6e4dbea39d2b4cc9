#pragma once

#include <QString>

#include <cstddef>
#include <optional>

#include "engine/bit_string.h"
#include "engine/code.h"
#include "ui/platform/form.h"

class QPushButton;
class QScrollArea;
class QSlider;

namespace viterbi {

namespace platform {
class Label;
}  // namespace platform

class PictureView;
class TrellisWindow;

// "Kodiererschaltung Schritt für Schritt": the encoder circuit while it
// encodes the main window's information sequence with its zero tail
// (diagrams/encoder_circuit.h, EncoderCircuitStep): the register contents,
// the active taps and the output symbol of one step, the tail bits marked.
// "Schritt zurück", "Schritt vor" and the slider choose steps 1 .. L + m,
// numbered as the trellis window numbers its steps. "Bild speichern ..."
// saves the step shown as PNG or SVG. "Trellis ..." opens the trellis of
// decoding the code sequence of the same information (without errors) at the
// step shown, over this window, which follows the trellis step by step.
// It works in place of its `owner`.
class EncoderStepsWindow : public platform::OwnedForm {
  Q_OBJECT

 public:
  explicit EncoderStepsWindow(QWidget* owner);

  void FormCreate() override;

  // Shows step 1 of encoding `information` with `code`. A code or sequence
  // the layout refuses (characters other than 0 and 1, K above 8, more than
  // 32 information bits) gets its one message, leaves the window as it was
  // and returns false.
  bool ShowEncoding(const CodeRows& code, const BitString& information);

  // Step `step`, clamped to 1 .. Steps().
  void GoToStep(std::size_t step);
  void StepBack();
  void StepForward();
  void SliderMoved();
  // "Bild speichern ...": the step shown (SavePictureAs).
  void SaveImageAs();
  // "Trellis ...": the trellis window at the step shown; each step drawn
  // there moves this window to it (trellis step 0 to step 1).
  void ShowTrellis();

  // The trellis window, nullptr before the first "Trellis ...".
  TrellisWindow* trellis_window() const { return trellis_window_; }

  std::size_t Step() const { return step_; }
  std::size_t Steps() const { return steps_; }

  PictureView* view_;
  QPushButton* step_back_button_;     // "Schritt zurück"
  QSlider* step_slider_;              // steps 1 .. L + m
  QPushButton* step_forward_button_;  // "Schritt vor"
  platform::Label* step_label_;       // "Schritt k von N", "(Tailbit)" in the tail
  QPushButton* save_image_button_;    // "Bild speichern ..."
  QPushButton* trellis_button_;       // "Trellis ..."
  QPushButton* close_button_;

 private:
  QScrollArea* area_;
  TrellisWindow* trellis_window_ = nullptr;
  std::optional<Code> code_;
  BitString information_;
  std::size_t step_ = 0;
  std::size_t steps_ = 0;
};

}  // namespace viterbi
