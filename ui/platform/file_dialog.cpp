/*
 * Asks where to save a file and writes files through QSaveFile. AskImageFileName and SaveCsvAs
 * both ask through AskSaveFileName, which uses the installed presenter or, when that is empty, a
 * QFileDialog, and stores the chosen folder in an INI file for the next question. SaveCsvAs then
 * hands its bytes to WriteFilesWhole and reports a failure in a message box, while
 * AskImageFileName leaves the writing to its caller.
 */
#include "ui/platform/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <memory>
#include <utility>

#include "ui/platform/application.h"
#include "ui/platform/message_box.h"

namespace viterbi::platform {

namespace {

constexpr char kFolderKey[] = "Dateien/Ordner";

QSettings Settings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("viterbi"),
                   QStringLiteral("viterbi"));
}

SaveFilePresenter& InstalledPresenter() {
  // Constructed empty on the first call, and an empty function is what selects the QFileDialog in
  // AskSaveFileName.
  static SaveFilePresenter presenter;
  return presenter;
}

}  // namespace

SaveFilePresenter SetSaveFilePresenter(SaveFilePresenter presenter) {
  return std::exchange(InstalledPresenter(), std::move(presenter));
}

QString LastSaveFolder() {
  return Settings().value(QString::fromLatin1(kFolderKey)).toString();
}

SaveFileAnswer AskSaveFileName(QWidget* parent, const SaveFileRequest& request) {
  SaveFileAnswer answer;
  if (const SaveFilePresenter& presenter = InstalledPresenter()) {
    answer = presenter(request);
  } else {
    const QString folder = LastSaveFolder();
    // Without a stored folder the bare name goes to the dialog; with "/home/a" stored, "x.png"
    // becomes "/home/a/x.png".
    const QString start =
        folder.isEmpty() ? request.suggested_name : QDir(folder).filePath(request.suggested_name);
    answer.file_name = QFileDialog::getSaveFileName(parent, request.caption, start, request.filters,
                                                    &answer.selected_filter);
  }
  // Runs for a presenter's answer too, and before anything is written, so the folder is remembered
  // even if the write then fails. A cancelled dialog leaves the old folder.
  if (!answer.file_name.isEmpty()) {
    Settings().setValue(QString::fromLatin1(kFolderKey),
                        QFileInfo(answer.file_name).absolutePath());
  }
  return answer;
}

QString AskImageFileName(QWidget* parent, const QString& suggested_name) {
  const QString svg_filter = QStringLiteral("SVG-Grafik (*.svg)");
  const SaveFileAnswer answer =
      AskSaveFileName(parent, {QStringLiteral("Bild speichern"), suggested_name,
                               QStringLiteral("PNG-Bild (*.png);;") + svg_filter});
  QString file_name = answer.file_name;
  // "kurve" chosen with the SVG filter becomes "kurve.svg", "kurve.jpg" with the PNG filter
  // "kurve.jpg.png", and "A.PNG" stays. An answer that carries no filter gets ".png".
  if (!file_name.isEmpty() && !file_name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) &&
      !file_name.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    file_name +=
        answer.selected_filter == svg_filter ? QStringLiteral(".svg") : QStringLiteral(".png");
  }
  return file_name;
}

void SaveCsvAs(QWidget* parent, const QString& suggested_name, const std::string& contents) {
  const SaveFileAnswer answer =
      AskSaveFileName(parent, {QStringLiteral("CSV speichern"), suggested_name,
                               QStringLiteral("CSV-Datei (*.csv);;Alle Dateien (*)")});
  if (answer.file_name.isEmpty()) {
    return;
  }
  QString file_name = answer.file_name;
  // Unlike for images, a foreign suffix stays: "werte.txt" is kept, "werte" becomes "werte.csv".
  if (QFileInfo(file_name).suffix().isEmpty()) {
    file_name += QStringLiteral(".csv");
  }
  if (!WriteFilesWhole({{file_name, QByteArray::fromStdString(contents)}}).isEmpty()) {
    MessageBox(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.")
                   .arg(QDir::toNativeSeparators(file_name)),
               Application::Instance().Title(), kMbOk | kMbIconError);
  }
}

QString WriteFilesWhole(const std::vector<FileContents>& files) {
  // Unfinished save files are removed when they go.
  std::vector<std::unique_ptr<QSaveFile>> written;
  for (const FileContents& file : files) {
    auto out = std::make_unique<QSaveFile>(file.file_name);
    // A short write counts as a failure. Returning here destroys the save files gathered so far
    // uncommitted, so if the third of three fails, the first two targets keep their old contents.
    if (!out->open(QIODevice::WriteOnly) ||
        out->write(file.contents) != static_cast<qint64>(file.contents.size())) {
      return file.file_name;
    }
    written.push_back(std::move(out));
  }
  for (const std::unique_ptr<QSaveFile>& out : written) {
    if (!out->commit()) {
      return out->fileName();
    }
  }
  return {};
}

}  // namespace viterbi::platform
