/*
 * Shows one exercise at a time, checks the typed answers and presents the solution. Every way to
 * an exercise ends in ShowExercise, which replaces exercise_ and fills the widgets from it;
 * checking, solution and sheet then read exercise_, not the boxes at the top. ShowChosenExercise
 * reads those boxes and restores them when the number is refused. The trellis and sheet windows
 * are created on first use and kept for later calls.
 */
#include "ui/exercise_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "exercises/answer_check.h"
#include "ui/exercise_sheet_window.h"
#include "ui/help_sections.h"
#include "ui/platform/application.h"
#include "ui/platform/controls.h"
#include "ui/platform/fonts.h"
#include "ui/platform/handler.h"
#include "ui/platform/help.h"
#include "ui/platform/label.h"
#include "ui/platform/memo.h"
#include "ui/platform/number_field.h"
#include "ui/trellis_window.h"

namespace viterbi {

namespace {

// fromStdString reads the bytes as UTF-8, so the engine's texts must be in that encoding for their
// umlauts to show.
QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

platform::Memo* NewReadOnlyMemo(QWidget* parent, const QRect& geometry) {
  auto* memo = new platform::Memo(parent, geometry);
  memo->setReadOnly(true);
  // The fixed pitch keeps columns that are laid out with spaces in line.
  memo->setFont(platform::FixedPitchFont());
  return memo;
}

QComboBox* NewComboBox(QWidget* parent, const QRect& geometry, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setGeometry(geometry);
  box->addItems(items);
  return box;
}

// The entries follow kExerciseKinds, since ShowChosenExercise uses the box's index as a position
// in that array.
QStringList KindTitles() {
  QStringList titles;
  for (const ExerciseKind kind : kExerciseKinds) {
    titles << Text(std::string(KindTitle(kind)));
  }
  return titles;
}

}  // namespace

ExerciseWindow::ExerciseWindow(QWidget* owner)
    : OwnedForm(owner, QStringLiteral("Übungen"), QSize(720, 600), QPoint(180, 100)) {
  new platform::Label(this, QPoint(16, 16), QStringLiteral("Art:"));
  kind_ = NewComboBox(this, QRect(48, 12, 160, 22), KindTitles());
  new platform::Label(this, QPoint(224, 16), QStringLiteral("Stufe:"));
  level_ = NewComboBox(this, QRect(264, 12, 48, 22),
                       {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  new platform::Label(this, QPoint(328, 16), QStringLiteral("Nr.:"));
  seed_ = new QLineEdit(QStringLiteral("1"), this);
  seed_->setGeometry(356, 12, 96, 22);
  show_button_ = platform::NewButton(this, QRect(460, 10, 73, 25), QStringLiteral("Anzeigen"));
  new_button_ = platform::NewButton(this, QRect(607, 10, 97, 25), QStringLiteral("Neue Übung"));

  title_label_ = new platform::Label(this, QPoint(16, 48), QString(), platform::WindowFont(12, true));
  task_ = NewReadOnlyMemo(this, QRect(16, 68, 688, 140));

  new platform::Label(this, QPoint(16, 218), QStringLiteral("Antwort:"));
  // Rows lie 28 apart from 236 on, so the fourth ends at 342, just above the buttons at 352.
  // Another row needs space here and an entry in the tab order below.
  for (int row = 0; row < kAnswerRows; ++row) {
    const int top = 236 + 28 * row;
    answer_labels_[row] = new QLabel(this);
    answer_labels_[row]->setGeometry(16, top + 2, 290, 18);
    answers_[row] = new QLineEdit(this);
    answers_[row]->setGeometry(312, top, 392, 22);
  }
  check_button_ = platform::NewButton(this, QRect(16, 352, 97, 25), QStringLiteral("Prüfen"));
  solution_button_ =
      platform::NewButton(this, QRect(121, 352, 110, 25), QStringLiteral("Lösung zeigen"));
  result_ = NewReadOnlyMemo(this, QRect(16, 388, 688, 168));
  sheet_button_ =
      platform::NewButton(this, QRect(16, 566, 110, 25), QStringLiteral("Übungsblatt ..."));
  close_button_ = platform::NewButton(this, QRect(639, 566, 65, 25), QStringLiteral("Close"));

  platform::SetTabOrder({kind_, level_, seed_, show_button_, new_button_, task_, answers_[0],
                         answers_[1], answers_[2], answers_[3], check_button_, solution_button_,
                         result_, sheet_button_, close_button_});
  kind_->setFocus();
  platform::SetHelpSection(this, QString::fromLatin1(help::kExercises));
  // Has to come after the last widget is created, as ShowExercise writes to the memos, labels and
  // answer fields. From here on exercise_ holds an exercise for the handlers to work on.
  ShowExercise({ExerciseKind::kTable, 1, 1});

  using platform::ConnectHandler;
  // activated is sent only when the user picks an entry, not on setCurrentIndex. ShowExercise can
  // therefore set both boxes without starting ShowChosenExercise again; currentIndexChanged would
  // loop back into it.
  ConnectHandler(kind_, &QComboBox::activated, this, &ExerciseWindow::ShowChosenExercise);
  ConnectHandler(level_, &QComboBox::activated, this, &ExerciseWindow::ShowChosenExercise);
  ConnectHandler(seed_, &QLineEdit::returnPressed, this, &ExerciseWindow::ShowChosenExercise);
  ConnectHandler(show_button_, &QPushButton::clicked, this, &ExerciseWindow::ShowChosenExercise);
  ConnectHandler(new_button_, &QPushButton::clicked, this, &ExerciseWindow::NewExercise);
  ConnectHandler(check_button_, &QPushButton::clicked, this, &ExerciseWindow::CheckAnswer);
  for (QLineEdit* answer : answers_) {
    ConnectHandler(answer, &QLineEdit::returnPressed, this, &ExerciseWindow::CheckAnswer);
  }
  ConnectHandler(solution_button_, &QPushButton::clicked, this, &ExerciseWindow::ShowSolution);
  ConnectHandler(sheet_button_, &QPushButton::clicked, this, &ExerciseWindow::OpenSheet);
  ConnectHandler(close_button_, &QPushButton::clicked, this, &ExerciseWindow::CloseWindow);
}

void ExerciseWindow::FormCreate() {
  PlaceOnMonitor();
}

void ExerciseWindow::ShowChosenExercise() {
  const std::optional<std::int64_t> seed = platform::ReadNumberField(
      seed_, QStringLiteral("Nr."), 0, kMaxSeed, QString::number(exercise_.id.seed));
  if (!seed) {
    // The user may have changed kind or level before the number was refused, so both go back to
    // the exercise still on show. The cast relies on the enumerators being numbered in the order
    // of kExerciseKinds.
    kind_->setCurrentIndex(static_cast<int>(exercise_.id.kind));
    level_->setCurrentIndex(exercise_.id.level - 1);
    return;
  }
  ShowExercise({kExerciseKinds[static_cast<std::size_t>(kind_->currentIndex())],
                level_->currentIndex() + 1, static_cast<std::uint64_t>(*seed)});
}

void ExerciseWindow::NewExercise() {
  // generate() returns 32 bits, 0 to 4294967295, which fits the range allowed for the number.
  // Passing it through the field keeps the kind and level chosen and lets the user note the number
  // to get the same exercise again.
  seed_->setText(QString::number(QRandomGenerator::global()->generate()));
  ShowChosenExercise();
}

void ExerciseWindow::ShowExercise(const ExerciseId& id) {
  Checked<Exercise> made = MakeExercise(id);
  if (!ReportRefusal(made)) {
    return;
  }
  // Moved only after the refusal test, so a refused id leaves the old exercise and its answers in
  // place.
  exercise_ = std::move(*made);
  kind_->setCurrentIndex(static_cast<int>(id.kind));
  level_->setCurrentIndex(id.level - 1);
  seed_->setText(QString::number(id.seed));
  title_label_->SetCaption(Text(exercise_.title));
  task_->setPlainText(Text(exercise_.task));
  // Goes over all rows, not just the parts, so that nothing remains from an exercise with more
  // parts: with two parts, rows 0 and 1 are shown and rows 2 and 3 are emptied and hidden.
  for (std::size_t row = 0; row < answers_.size(); ++row) {
    const bool used = row < exercise_.parts.size();
    answer_labels_[row]->setText(used ? Text(exercise_.parts[row].label) + ":" : QString());
    answers_[row]->clear();
    answers_[row]->setVisible(used);
    answer_labels_[row]->setVisible(used);
  }
  result_->Clear();
}

// Gives one string per part in the order of the parts, with an empty string for a blank field, so
// that positions match. An exercise must not have more than kAnswerRows parts, or the index would
// run past answers_.
std::vector<std::string> ExerciseWindow::Answers() const {
  std::vector<std::string> answers;
  for (std::size_t part = 0; part < exercise_.parts.size(); ++part) {
    answers.push_back(answers_[part]->text().toStdString());
  }
  return answers;
}

void ExerciseWindow::CheckAnswer() {
  const CheckOutcome outcome = CheckAnswers(exercise_, Answers());
  // AddLine appends, so the previous result has to go first.
  result_->Clear();
  if (outcome.right) {
    result_->AddLine(QStringLiteral("Richtig."));
    return;
  }
  for (const std::string& message : outcome.messages) {
    result_->AddLine(Text(message));
  }
}

void ExerciseWindow::ShowSolution() {
  QString text = QStringLiteral("Lösung:\n") + Text(exercise_.solution) + QStringLiteral("\n");
  for (const AnswerPart& part : exercise_.parts) {
    text += QStringLiteral("\n") + Text(part.label) + QStringLiteral(": ") + Text(part.Expected());
  }
  // Set before the trellis is tried, so the written solution stays visible even if the trellis is
  // refused.
  result_->setPlainText(text);
  if (exercise_.id.kind != ExerciseKind::kDecode) {
    return;
  }
  if (trellis_window_ == nullptr) {
    trellis_window_ = &platform::Application::Instance().CreateForm<TrellisWindow>(this);
  }
  // The test of code comes first because the call dereferences it.
  if (!exercise_.code || !trellis_window_->ShowDecoding(exercise_.received, *exercise_.code)) {
    return;
  }
  const std::optional<std::size_t> step = FirstWrongStep(exercise_, Answers());
  // Tests whether a step was found, not its value, so a wrong step 0 would still be used. Without
  // one the trellis opens at its last step.
  trellis_window_->GoToStep(step ? *step : trellis_window_->Diagram().Steps());
  platform::ShowOver(this, trellis_window_);
}

void ExerciseWindow::OpenSheet() {
  if (sheet_window_ == nullptr) {
    sheet_window_ = &platform::Application::Instance().CreateForm<ExerciseSheetWindow>(this);
  }
  // Set on each opening from the exercise shown, which replaces a level chosen earlier in the
  // sheet window.
  sheet_window_->SetLevel(exercise_.id.level);
  platform::ShowOver(this, sheet_window_);
}

}  // namespace viterbi
