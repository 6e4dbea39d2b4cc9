#pragma once

#include <QString>

#include "engine/code.h"
#include "ui/platform/form.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace viterbi {

class PictureView;

// The pictures of a code from the code-properties window, a tab each: the
// encoder circuit ("Kodiererschaltung", diagrams/encoder_circuit.h) and the
// state diagram ("Zustandsdiagramm", diagrams/state_diagram.h). A picture the
// layout refuses (K above 8, m above 4) leaves its tab with the refusal's
// message instead. "Bild speichern ..." saves the picture of the tab shown as
// PNG or SVG. It works in place of its `owner`, enabled again on "Close".
class CodePicturesWindow : public platform::OwnedForm {
  Q_OBJECT

 public:
  explicit CodePicturesWindow(QWidget* owner);

  void FormCreate() override;

  // Lays out both pictures of `code`.
  void ShowCode(const Code& code);

  // "Bild speichern ...": the picture of the current tab (SavePictureAs).
  void SaveImageAs();

  enum Tab { kCircuitTab = 0, kStateDiagramTab = 1 };

  QTabWidget* pictures_;
  PictureView* circuit_view_;
  QLabel* circuit_refusal_;  // why there is no circuit, hidden when there is
  PictureView* state_diagram_view_;
  QLabel* state_diagram_refusal_;
  QPushButton* save_button_;  // "Bild speichern ...", only for a tab with a picture
  QPushButton* close_button_;

 private:
  void TabChosen();

  QScrollArea* circuit_area_;
  QScrollArea* state_diagram_area_;
};

}  // namespace viterbi
