/*
 * Collects the settings for a sheet of exercises and writes it in up to five formats. Save runs in
 * a fixed order: it reads the fields, makes the exercises, asks for one name, derives the file
 * names with FilesFor, builds the contents in memory and hands them over in a single write. Each
 * format is built from the same vector of exercises, so tasks, solutions and exports agree. A
 * problem on the way ends Save before anything is written. The texts last accepted are kept in
 * count_in_use_ and seed_in_use_ for the next refusal.
 */
#include "ui/exercise_sheet_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "exercises/ilias_pool.h"
#include "exercises/moodle_xml.h"
#include "exercises/qti21_package.h"
#include "sheets/exercise_sheet_pdf.h"
#include "ui/help_sections.h"
#include "ui/platform/application.h"
#include "ui/platform/controls.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/handler.h"
#include "ui/platform/help.h"
#include "ui/platform/label.h"
#include "ui/platform/message_box.h"
#include "ui/platform/number_field.h"

namespace viterbi {

namespace {

// The parent owns the field, as Qt deletes child widgets with their parent.
QLineEdit* NewField(QWidget* parent, const QRect& geometry, const QString& text) {
  auto* field = new QLineEdit(text, parent);
  field->setGeometry(geometry);
  return field;
}

}  // namespace

ExerciseSheetWindow::ExerciseSheetWindow(QWidget* owner)
    : OwnedForm(owner, QStringLiteral("Übungsblatt"), QSize(440, 300), QPoint(240, 180)) {
  new platform::Label(this, QPoint(16, 12), QStringLiteral("Arten, abwechselnd:"));
  // Fills two columns row by row: index 3 lands in column 1, row 1, at x = 224, y = 54. Six kinds
  // fill three rows; a seventh would start at y = 98 and run into the level row at 106, and the
  // tab order below names the six boxes one by one.
  for (std::size_t i = 0; i < kinds_.size(); ++i) {
    const int column = static_cast<int>(i % 2);
    const int row = static_cast<int>(i / 2);
    kinds_[i] =
        platform::NewCheckBox(this, QRect(24 + 200 * column, 32 + 22 * row, 180, 17),
                              QString::fromStdString(std::string(KindTitle(kExerciseKinds[i]))));
    kinds_[i]->setChecked(true);
  }
  new platform::Label(this, QPoint(16, 110), QStringLiteral("Stufe:"));
  level_ = new QComboBox(this);
  level_->setGeometry(56, 106, 48, 22);
  level_->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  new platform::Label(this, QPoint(120, 110), QStringLiteral("Anzahl:"));
  // The starting texts here and in seed_ match the initial count_in_use_ and seed_in_use_, so a
  // first entry that is refused falls back to what the window showed when it opened.
  count_ = NewField(this, QRect(168, 106, 48, 22), QStringLiteral("10"));
  new platform::Label(this, QPoint(232, 110), QStringLiteral("Nr. des Blatts:"));
  seed_ = NewField(this, QRect(320, 106, 104, 22), QStringLiteral("1"));

  new platform::Label(this, QPoint(16, 146), QStringLiteral("Schreiben:"));
  write_tasks_ =
      platform::NewCheckBox(this, QRect(24, 166, 180, 17), QStringLiteral("Aufgabenblatt (PDF)"));
  write_solutions_ =
      platform::NewCheckBox(this, QRect(24, 188, 180, 17), QStringLiteral("Lösungsblatt (PDF)"));
  write_moodle_ = platform::NewCheckBox(this, QRect(24, 210, 180, 17), QStringLiteral("Moodle-XML"));
  for (QCheckBox* output : {write_tasks_, write_solutions_, write_moodle_}) {
    output->setChecked(true);
  }
  write_qti21_ = platform::NewCheckBox(this, QRect(224, 166, 200, 17),
                                       QStringLiteral("QTI 2.1 (ZIP, z. B. OpenOlat)"));
  write_ilias_ = platform::NewCheckBox(this, QRect(224, 188, 200, 17),
                                       QStringLiteral("ILIAS-Fragenpool (ZIP)"));
  save_button_ = platform::NewButton(this, QRect(16, 262, 97, 25), QStringLiteral("Speichern ..."));
  saved_label_ = new platform::Label(this, QPoint(16, 238), QString());
  close_button_ = platform::NewButton(this, QRect(359, 262, 65, 25), QStringLiteral("Close"));

  platform::SetTabOrder({kinds_[0], kinds_[1], kinds_[2], kinds_[3], kinds_[4], kinds_[5], level_,
                         count_, seed_, write_tasks_, write_solutions_, write_moodle_,
                         write_qti21_, write_ilias_, save_button_, close_button_});
  save_button_->setFocus();
  platform::SetHelpSection(this, QString::fromLatin1(help::kExercises));
  platform::ConnectHandler(save_button_, &QPushButton::clicked, this, &ExerciseSheetWindow::Save);
  platform::ConnectHandler(close_button_, &QPushButton::clicked, this,
                           &ExerciseSheetWindow::CloseWindow);
}

void ExerciseSheetWindow::FormCreate() {
  PlaceOnMonitor();
}

// Expects 1 to 3, the entries of the box; Save turns the index back into a level by adding 1.
void ExerciseSheetWindow::SetLevel(int level) {
  level_->setCurrentIndex(level - 1);
}

// Cuts only the end of the name, so the directory stays in front of every result. The suffix is
// compared in lower case, which makes "Blatt.PDF" give "Blatt", while an unknown suffix counts as
// part of the name: "blatt.v2" becomes "blatt.v2.pdf".
ExerciseSheetWindow::SheetFiles ExerciseSheetWindow::FilesFor(const QString& chosen_name) const {
  const QFileInfo chosen(chosen_name);
  const QString suffix = chosen.suffix().toLower();
  QString base = suffix == QStringLiteral("pdf") || suffix == QStringLiteral("xml") ||
                         suffix == QStringLiteral("zip")
                     ? chosen_name.left(chosen_name.size() - suffix.size() - 1)
                     : chosen_name;
  // Choosing an archive written earlier has to lead back to the same set of names:
  // "blatt-qti21.zip" is first cut to "blatt-qti21" and here to "blatt", where the package would
  // otherwise be called "blatt-qti21-qti21.zip". Only a zip name loses these endings;
  // "blatt-qti21.pdf" keeps its own.
  for (const QString& ending : {QStringLiteral("-qti21"), QStringLiteral("_qpl")}) {
    if (suffix == QStringLiteral("zip") && base.endsWith(ending)) {
      base.chop(ending.size());
    }
  }
  SheetFiles files;
  if (write_tasks_->isChecked()) {
    files.tasks = base + QStringLiteral(".pdf");
  }
  if (write_solutions_->isChecked()) {
    files.solutions = base + QStringLiteral("-loesungen.pdf");
  }
  if (write_moodle_->isChecked()) {
    files.moodle = base + QStringLiteral(".xml");
  }
  if (write_qti21_->isChecked()) {
    files.qti21 = base + QStringLiteral("-qti21.zip");
  }
  if (write_ilias_->isChecked()) {
    files.ilias = base + QStringLiteral("_qpl.zip");
  }
  return files;
}

void ExerciseSheetWindow::Save() {
  // Collected in the order of kExerciseKinds, whose positions match those of the boxes. An empty
  // list is not tested here but left to MakeSheet.
  std::vector<ExerciseKind> kinds;
  for (std::size_t i = 0; i < kinds_.size(); ++i) {
    if (kinds_[i]->isChecked()) {
      kinds.push_back(kExerciseKinds[i]);
    }
  }
  const int level = level_->currentIndex() + 1;
  const std::optional<std::int64_t> count = platform::ReadNumberField(
      count_, QStringLiteral("Anzahl"), 1, kMaxSheetExercises, count_in_use_);
  if (!count) {
    return;
  }
  // Stored at once, so an accepted count survives even when the sheet's number is refused next.
  count_in_use_ = count_->text();
  const std::optional<std::int64_t> read_seed =
      platform::ReadNumberField(seed_, QStringLiteral("Nr. des Blatts"), 0, kMaxSeed, seed_in_use_);
  if (!read_seed) {
    return;
  }
  seed_in_use_ = seed_->text();
  // The lower bound 0 in the read above keeps this conversion from turning a negative number into
  // a huge one.
  const auto seed = static_cast<std::uint64_t>(*read_seed);
  const Checked<std::vector<Exercise>> sheet = MakeSheet(kinds, level, *count, seed);
  if (!ReportRefusal(sheet)) {
    return;
  }
  // Tested before the dialog, so that nobody is asked for a name when there is nothing to write.
  if (!write_tasks_->isChecked() && !write_solutions_->isChecked() &&
      !write_moodle_->isChecked() && !write_qti21_->isChecked() && !write_ilias_->isChecked()) {
    platform::ShowMessage(
        QStringLiteral("Bitte mindestens eine Datei wählen: Aufgabenblatt, Lösungsblatt, "
                       "Moodle-XML, QTI 2.1 oder ILIAS-Fragenpool."));
    return;
  }
  // The dialog offers the first format chosen.
  const bool pdf = write_tasks_->isChecked() || write_solutions_->isChecked();
  // PDF goes before XML and XML before ZIP. With only the ILIAS pool checked and number 7, the
  // dialog offers "blatt-7.zip", and FilesFor turns that into "blatt-7_qpl.zip".
  const bool xml = !pdf && write_moodle_->isChecked();
  const platform::SaveFileAnswer answer = platform::AskSaveFileName(
      this, {QStringLiteral("Übungsblatt speichern"),
             QStringLiteral("blatt-%1.%2").arg(seed).arg(pdf ? "pdf" : xml ? "xml" : "zip"),
             pdf   ? QStringLiteral("PDF-Dokument (*.pdf)")
             : xml ? QStringLiteral("Moodle-XML (*.xml)")
                   : QStringLiteral("ZIP-Archiv (*.zip)")});
  // An empty name means that the dialog was cancelled.
  if (answer.file_name.isEmpty()) {
    return;
  }
  const SheetFiles names = FilesFor(answer.file_name);
  // Filled completely before the write starts, because WriteFilesWhole needs the whole set in one
  // call to write all files or none.
  std::vector<platform::FileContents> files;
  if (!names.tasks.isEmpty()) {
    files.push_back({names.tasks, ExerciseSheetPdf(*sheet, level, seed, SheetPart::kTasks)});
  }
  if (!names.solutions.isEmpty()) {
    files.push_back(
        {names.solutions, ExerciseSheetPdf(*sheet, level, seed, SheetPart::kSolutions)});
  }
  if (!names.moodle.isEmpty()) {
    files.push_back({names.moodle, QByteArray::fromStdString(MoodleXml(
                                       *sheet, SheetCategory(seed)))});
  }
  if (!names.qti21.isEmpty()) {
    files.push_back({names.qti21, QByteArray::fromStdString(Qti21Package(*sheet, seed))});
  }
  if (!names.ilias.isEmpty()) {
    // ILIAS finds the pool's files by the archive's name.
    const std::string pool = QFileInfo(names.ilias).completeBaseName().toStdString();
    files.push_back({names.ilias, QByteArray::fromStdString(IliasPool(*sheet, seed, pool))});
  }
  // The result is the name of the file that failed, empty on success. On failure the label below
  // keeps the names from the last successful save.
  if (const QString failed = platform::WriteFilesWhole(files); !failed.isEmpty()) {
    platform::MessageBox(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.")
                             .arg(QDir::toNativeSeparators(failed)),
                         platform::Application::Instance().Title(),
                         platform::kMbOk | platform::kMbIconError);
    return;
  }
  QStringList written;
  for (const platform::FileContents& file : files) {
    written << QFileInfo(file.file_name).fileName();
  }
  saved_label_->SetCaption(QStringLiteral("Geschrieben: ") + written.join(QStringLiteral(", ")));
}

}  // namespace viterbi
