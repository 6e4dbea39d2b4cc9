#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "analyses/code_properties.h"
#include "engine/decoding.h"
#include "ui/platform/form.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace viterbi {

namespace platform {
class Label;
}  // namespace platform

class CodePicturesWindow;

// Where "Übernehmen" writes a known code: the main window's fields.
using CodeSink = std::function<void(const CodeRows& code)>;

// The window "Code-Eigenschaften": for a code G (and P) in binary and octal,
// K, memory, states, code rate, the free distance, whether the code is
// catastrophic, and the first terms of its distance spectrum; beside it the
// library of known codes, whose "Übernehmen" writes the chosen code through
// `apply` and shows its properties. It works in place of its `owner` (the
// main window), which it enables again on "Close".
class CodePropertiesWindow : public platform::OwnedForm {
  Q_OBJECT

 public:
  CodePropertiesWindow(QWidget* owner, CodeSink apply);

  // Centres the window.
  void FormCreate() override;

  // Computes and shows the properties of `code`. A code the analyses refuse
  // (the engine's message, once) leaves the window as it was and returns
  // false. A computation longer than half a second shows the progress
  // dialog; "Abbrechen" there leaves the spectrum empty and says so.
  bool ShowCode(const CodeRows& code);

  // "Übernehmen": the chosen known code into the main window, then shown here.
  // Without a choice it says so.
  void ApplyKnownCode();

  // "Kodiererschaltung ...", "Zustandsdiagramm ...": the pictures of the code
  // shown, in the pictures window at that tab.
  void ShowCircuit();
  void ShowStateDiagram();

  // The pictures window, nullptr before the first picture.
  CodePicturesWindow* pictures_window() const { return pictures_window_; }

  // Spectrum terms shown.
  static constexpr int kTerms = 10;

  platform::Label* code_label_;  // G, P, K, memory, states, rate
  platform::Label* free_distance_label_;
  QLabel* catastrophic_label_;          // yes or no with one sentence, wrapped
  platform::Label* spectrum_label_;     // what the table holds, or why it is empty
  QTableWidget* spectrum_;              // d, a_d, c_d (and per column when punctured)
  platform::Label* known_codes_label_;  // "Bekannte Codes:"
  QListWidget* known_codes_;
  QPushButton* apply_button_;          // "Übernehmen"
  QPushButton* circuit_button_;        // "Kodiererschaltung ..."
  QPushButton* state_diagram_button_;  // "Zustandsdiagramm ..."
  QPushButton* close_button_;

 private:
  void ShowSpectrum(const SpectrumResult& result, bool punctured);
  void ShowPictures(int tab);

  std::optional<Code> shown_code_;
  CodePicturesWindow* pictures_window_ = nullptr;

  CodeSink apply_;
};

}  // namespace viterbi
