#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "exercises/exercise.h"
#include "ui/platform/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace viterbi {

namespace platform {
class Label;
class Memo;
}  // namespace platform

class ExerciseSheetWindow;
class TrellisWindow;

// The window "Übungen": an exercise chosen by kind, level and number (the
// seed; "Neue Übung" draws one), its task, one field per part of the answer,
// "Prüfen" (every wrong part named) and "Lösung zeigen" (the worked solution;
// for a decoding exercise also the trellis window at the first step where the
// answer goes wrong). "Übungsblatt ..." writes sheets for a lecturer. It works
// in place of its `owner` (the main window), which it enables again on
// "Close".
class ExerciseWindow : public platform::OwnedForm {
  Q_OBJECT

 public:
  explicit ExerciseWindow(QWidget* owner);

  // Centres the window.
  void FormCreate() override;

  // The exercise of the kind, level and number chosen, with empty answer
  // fields. A number that is not a whole number from 0 to kMaxSeed gets one
  // message (number_field.h) and leaves the shown exercise as it was, its
  // number back in the field.
  void ShowChosenExercise();
  // "Neue Übung": a random number, then its exercise.
  void NewExercise();
  // "Prüfen": the answer fields against the shown exercise.
  void CheckAnswer();
  // "Lösung zeigen": the worked solution and the expected answer; for a
  // decoding exercise then the trellis window at FirstWrongStep of the answer
  // typed (at the last step when nothing given is wrong).
  void ShowSolution();
  // "Übungsblatt ...": the sheet window, at this window's level.
  void OpenSheet();

  // Shows the exercise `id` as ShowChosenExercise would for these fields.
  void ShowExercise(const ExerciseId& id);

  const Exercise& Shown() const { return exercise_; }
  // The trellis window, nullptr before the first decoding solution.
  TrellisWindow* trellis_window() const { return trellis_window_; }
  // The sheet window, nullptr before the first "Übungsblatt ...".
  ExerciseSheetWindow* sheet_window() const { return sheet_window_; }

  // Answer rows: the most parts an exercise has.
  static constexpr int kAnswerRows = 4;

  QComboBox* kind_;          // the kinds' German titles, in order
  QComboBox* level_;         // "1", "2", "3"
  QLineEdit* seed_;          // the exercise's number
  QPushButton* show_button_;  // "Anzeigen"
  QPushButton* new_button_;   // "Neue Übung"
  platform::Label* title_label_;
  platform::Memo* task_;  // read only
  std::array<QLabel*, kAnswerRows> answer_labels_;
  std::array<QLineEdit*, kAnswerRows> answers_;
  QPushButton* check_button_;     // "Prüfen"
  QPushButton* solution_button_;  // "Lösung zeigen"
  platform::Memo* result_;        // "Richtig.", the mistakes or the solution; read only
  QPushButton* sheet_button_;     // "Übungsblatt ..."
  QPushButton* close_button_;

 private:
  // The answer fields' texts, one per part of the shown exercise.
  std::vector<std::string> Answers() const;

  Exercise exercise_;
  TrellisWindow* trellis_window_ = nullptr;
  ExerciseSheetWindow* sheet_window_ = nullptr;
};

}  // namespace viterbi
