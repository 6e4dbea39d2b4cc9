#pragma once

#include <QString>

#include "engine/decoding.h"
#include "engine/encoding.h"
#include "ui/platform/form.h"

class QAction;
class QCheckBox;
class QPushButton;
class QRadioButton;

namespace viterbi {

namespace platform {
class Edit;
class Label;
class LinePanel;
}  // namespace platform

class BerWindow;
class CodePropertiesWindow;
class EncoderStepsWindow;
class ExerciseWindow;
class TrellisWindow;

// The main window: generator matrix G and puncturing matrix P, the
// information sequence, encoding, errors injected by hand, decoding with the
// distance, and the source text. It keeps nothing beyond its controls: every
// handler reads the fields it needs and writes its results back.
//
// The two analysis windows belong to the start-up, which hands them over with
// SetAnalysisWindows; the trellis window and the code-properties window belong
// to this window and are created at their first use.
class MainWindow : public platform::Form {
  Q_OBJECT

 public:
  MainWindow();

  // The windows "periodische Fehler ..." and "Punktierung/Analyse ..." show.
  void SetAnalysisWindows(QWidget* periodic_errors, QWidget* free_distance);

  // G as typed, and P as typed when "Punktierung" is checked.
  CodeRows Code() const;
  // Writes G into its fields and, with P, P into its fields with
  // "Punktierung" checked (unchecked without), as typing would.
  void SetCode(const CodeRows& code);

  // Centres the window.
  void FormCreate() override;

  // "About ...": the About box.
  void About();
  // "Quit": closes the window, which ends the application.
  void Quit();
  // "periodische Fehler ...": disables this window, then shows the
  // periodic-error window.
  void OpenPeriodicErrors();
  // "Punktierung/Analyse ...": disables this window, then shows the
  // free-distance window.
  void OpenFreeDistance();
  // "VITERBI anwenden": decodes the received sequence ("Fehler einbauen"
  // checked) or the code sequence into the information sequence, shows the
  // distance and the decoded source text.
  void Decode();
  // "Trellis ...": the decoding Decode would run, drawn step by step in the
  // trellis window; disables this window while it is shown.
  void ShowTrellis();
  // "Hilfe ...": the help at the main window's section.
  void ShowHelp();
  // "Code-Eigenschaften ...": free distance, spectrum and known codes of the
  // current code in the code-properties window; disables this window while it
  // is shown.
  void ShowCodeProperties();
  // "Kodiererschaltung Schritt für Schritt ..." (in the information
  // sequence's context menu): the encoder circuit encoding the information
  // sequence with G (and P), step by step; disables this window while it is
  // shown. A refused code or sequence gets one message.
  void ShowEncoderSteps();
  // "Bitfehlerrate ...": the bit error rate over Eb/N0 of the current code in
  // its window; disables this window while it is shown.
  void ShowBitErrorRate();
  // "Übungen ...": the exercise window; disables this window while it is
  // shown.
  void ShowExercises();
  // "Informationsfolge -> Quelltext": source text := BitsToText(information).
  void InformationToText();
  // "Kodieren": encodes the information sequence (punctured when
  // "Punktierung" is checked) into the code sequence, which sets off the
  // change handlers below. A refusal (unequal rows of G, a P of the wrong
  // shape or without a "1") shows its message and changes no field.
  void Encode();
  // "Quelltext -> Informationsfolge": information := TextToBits(source text).
  void TextToInformation();
  // "Fehler einbauen": shows or hides the received sequence, the error
  // pattern, the radio buttons and "periodische Fehler ...".
  void InjectErrorsToggled();
  // "Punktierung": shows or hides P with its label and brackets and
  // "Punktierung/Analyse ...".
  void PuncturingToggled();
  // Received-sequence mode: received sequence enabled, error pattern disabled.
  void ReceivedModeChosen();
  // Error-pattern mode: error pattern enabled, received sequence disabled.
  void ErrorPatternModeChosen();
  // received sequence := code sequence.
  void CodeSequenceChanged();
  // In received-sequence mode: error pattern := code (+) received sequence.
  void ReceivedSequenceChanged();
  // In error-pattern mode: received sequence := code sequence (+) error pattern.
  void ErrorPatternChanged();

  // The trellis window, nullptr before the first "Trellis ...".
  TrellisWindow* trellis_window() const { return trellis_window_; }
  // The code-properties window, nullptr before the first "Code-Eigenschaften ...".
  CodePropertiesWindow* code_properties_window() const { return code_properties_window_; }
  // The step-by-step circuit, nullptr before its first use.
  EncoderStepsWindow* encoder_steps_window() const { return encoder_steps_window_; }
  // The bit-error-rate window, nullptr before the first "Bitfehlerrate ...".
  BerWindow* ber_window() const { return ber_window_; }
  // The exercise window, nullptr before the first "Übungen ...".
  ExerciseWindow* exercise_window() const { return exercise_window_; }

  // The distance label's text before the number.
  static const QString kDistancePrefix;

  // The controls, in tab order after "About ..." and "Quit".
  platform::Edit* code_sequence_;  // the received sequence without errors
  QCheckBox* inject_errors_;       // "Fehler einbauen"
  QPushButton* periodic_errors_button_;
  QRadioButton* received_mode_;
  platform::Edit* received_sequence_;  // with errors
  QRadioButton* error_pattern_mode_;
  platform::Edit* error_pattern_;  // in red
  platform::Edit* generator_rows_[3];
  QCheckBox* puncturing_;  // "Punktierung"
  QPushButton* free_distance_button_;
  platform::Edit* puncturing_rows_[3];
  QPushButton* decode_button_;  // "VITERBI anwenden"
  QPushButton* encode_button_;  // "Kodieren"
  platform::Edit* information_;
  // "Kodiererschaltung Schritt für Schritt ...", added to the information
  // sequence's context menu.
  QAction* encoder_steps_action_;
  platform::Label* distance_label_;
  QPushButton* bits_to_text_button_;  // "Informationsfolge -> Quelltext"
  QPushButton* text_to_bits_button_;  // "Quelltext -> Informationsfolge"
  platform::Edit* source_text_;
  QPushButton* about_button_;
  QPushButton* quit_button_;
  QPushButton* trellis_button_;
  QPushButton* code_properties_button_;
  QPushButton* bit_error_rate_button_;  // "Bitfehlerrate ..."
  QPushButton* exercises_button_;       // "Übungen ..."
  QPushButton* help_button_;            // "Hilfe ...", last in tab order

  platform::Label* puncturing_label_;  // "P ="
  // The brackets around P: a vertical line and two strokes on each side.
  platform::LinePanel* puncturing_brackets_[6];

 private:
  // The constructor's steps, the controls created from the top of the window
  // down, which is their stacking order.
  void CreateSequenceFields();  // code and received sequence, error injection
  void CreateMatrices();        // G, "Punktierung" and P in their brackets
  void CreateCodingButtons();   // "VITERBI anwenden", "Kodieren", "Trellis ..." and the arrows
  void CreateTextFields();      // information sequence, distance and source text
  void CreateWindowButtons();   // the row of buttons at the bottom
  void HideOptionalControls();  // what "Fehler einbauen" and "Punktierung" show
  void OrderTabs();             // the tab order, "About ..." focused
  void ConnectSignals();        // the handlers

  // The sequence Decode and ShowTrellis decode.
  BitString ReceivedSequence() const;

  QWidget* periodic_errors_window_ = nullptr;
  QWidget* free_distance_window_ = nullptr;
  TrellisWindow* trellis_window_ = nullptr;
  CodePropertiesWindow* code_properties_window_ = nullptr;
  EncoderStepsWindow* encoder_steps_window_ = nullptr;
  BerWindow* ber_window_ = nullptr;
  ExerciseWindow* exercise_window_ = nullptr;
};

}  // namespace viterbi
