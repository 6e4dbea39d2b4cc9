#pragma once

#include <QString>

#include <array>

#include "exercises/exercise.h"
#include "ui/platform/form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace viterbi {

namespace platform {
class Label;
}  // namespace platform

// The window "Übungsblatt": a sheet of exercises for a lecturer, made from
// the kinds checked (in turn), a level, a count and the sheet's number (its
// seed), written as an exercise sheet and a solution sheet (PDF), as Moodle
// XML, as a QTI 2.1 package and as an ILIAS question pool. "Speichern ..."
// asks for one file name and writes, beside it, the sheet ("blatt.pdf"), its
// solutions ("blatt-loesungen.pdf"), the Moodle file ("blatt.xml"), the QTI
// package ("blatt-qti21.zip") and the ILIAS pool ("blatt_qpl.zip"), those
// checked, all of them or none. It works in place of its `owner`
// (the exercise window), which it enables again on "Close".
class ExerciseSheetWindow : public platform::OwnedForm {
  Q_OBJECT

 public:
  explicit ExerciseSheetWindow(QWidget* owner);

  // Centres the window.
  void FormCreate() override;

  // Chooses `level`, as the exercise window opens the sheet at its own.
  void SetLevel(int level);

  // "Speichern ...": reads and checks the fields (one message for the first
  // problem: a count that is not a whole number from 1 to 200 or a number not
  // one from 0 to 4294967295 (number_field.h: the field then shows its value
  // last accepted), no kind, no file chosen to write), asks for the file
  // name and writes the files. A file that cannot be written gets one message
  // and none of the files is written.
  void Save();

  // The files Save writes for the name the user chose: the name without its
  // suffix (".pdf", ".xml", ".zip", and "-qti21.zip" or "_qpl.zip" whole),
  // then ".pdf", "-loesungen.pdf", ".xml", "-qti21.zip" and "_qpl.zip", for
  // the outputs checked.
  struct SheetFiles {
    QString tasks;      // empty when not written
    QString solutions;  // empty when not written
    QString moodle;     // empty when not written
    QString qti21;      // empty when not written
    QString ilias;      // empty when not written
  };
  SheetFiles FilesFor(const QString& chosen_name) const;

  std::array<QCheckBox*, kExerciseKinds.size()> kinds_;  // in the kinds' order
  QComboBox* level_;
  QLineEdit* count_;
  QLineEdit* seed_;               // the sheet's number
  // The field texts last accepted, which a refused field shows again.
  QString count_in_use_ = QStringLiteral("10");
  QString seed_in_use_ = QStringLiteral("1");
  QCheckBox* write_tasks_;        // "Aufgabenblatt (PDF)"
  QCheckBox* write_solutions_;    // "Lösungsblatt (PDF)"
  QCheckBox* write_moodle_;       // "Moodle-XML"
  QCheckBox* write_qti21_;        // "QTI 2.1 (ZIP, z. B. OpenOlat)", unchecked at first
  QCheckBox* write_ilias_;        // "ILIAS-Fragenpool (ZIP)", unchecked at first
  QPushButton* save_button_;      // "Speichern ..."
  platform::Label* saved_label_;  // the files written last
  QPushButton* close_button_;
};

}  // namespace viterbi
