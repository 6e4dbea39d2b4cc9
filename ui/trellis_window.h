#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

#include "engine/bit_string.h"
#include "ui/platform/form.h"
#include "ui/trellis_diagram.h"

class QCheckBox;
class QPushButton;
class QSlider;

namespace viterbi {

namespace platform {
class Label;
}  // namespace platform

// What the trellis window decodes: the received sequence, G, and P when
// `punctured`.
struct TrellisInput {
  BitString received{};
  BitString row1{}, row2{}, row3{};
  bool punctured = false;
  BitString puncture1{}, puncture2{}, puncture3{};
};

// The trellis window: the decoding "VITERBI anwenden" would run, step by step.
// The decoder hands out its metrics and decisions (DecoderTrace); the window
// only draws them. "Schritt zurück", "Schritt vor", "Ende" and the slider
// choose the last step drawn; after the last step the traced-back path is red.
// Like the analysis windows it is shown while the main window is disabled, and
// "Close" hides it.
class TTrellisForm : public platform::Form {
  Q_OBJECT

 public:
  TTrellisForm();

  // Centres the window.
  void FormCreate() override;

  // Decodes `input` with a trace and shows step 0. An input the engine refuses
  // (one message from it) or a trellis beyond the bound below (one message
  // from here) leaves the window as it was and returns false.
  bool ShowDecoding(const TrellisInput& input);

  // The window draws at most kMaxNodes nodes (steps times states) and
  // kMaxSteps steps: decoding with a trace then takes well under a second.
  static constexpr std::uint64_t kMaxNodes = std::uint64_t{1} << 25;
  static constexpr std::uint64_t kMaxSteps = std::uint64_t{1} << 20;
  static QString TooLargeMessage(std::size_t constraint_length, std::uint64_t steps);

  // "Schritt zurück", "Schritt vor", "Ende", the slider.
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void TrackBar1Change();
  // "Ausgangssymbole zeigen".
  void CheckBox1Click();
  // "Bild speichern ...": the whole diagram as PNG or SVG (only the part in
  // sight when the whole would exceed kMaxImagePixels).
  void Button4Click();
  // "Close": hides this window, then enables Form1 again.
  void Button5Click();

  static constexpr std::int64_t kMaxImagePixels = std::int64_t{64} << 20;

  // Writes the diagram to `file_name`, SVG when it ends in ".svg", PNG
  // otherwise. Returns false when the file cannot be written.
  bool SaveImage(const QString& file_name) const;
  // The part of the diagram an image holds.
  QRect ImageArea() const;

  const TrellisDiagram& Diagram() const { return diagram_; }

  platform::Label* Label1;  // the code and the decoding's figures
  TrellisView* View1;       // the diagram
  QPushButton* Button1;     // "Schritt zurück"
  QSlider* TrackBar1;       // step 0 .. N
  QPushButton* Button2;     // "Schritt vor"
  QPushButton* Button3;     // "Ende"
  platform::Label* Label2;  // "Schritt k von N"
  QCheckBox* CheckBox1;     // "Ausgangssymbole zeigen"
  QPushButton* Button4;     // "Bild speichern ..."
  QPushButton* Button5;     // "Close"

 protected:
  // The window system closing the window acts as "Close".
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetStep(std::size_t step);

  TrellisDiagram diagram_;
};

// The trellis window, created at its first use.
extern TTrellisForm* TrellisForm;

}  // namespace viterbi
