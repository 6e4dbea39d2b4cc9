#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace viterbi::platform {

// The modal "save as" dialog. Like the message boxes it goes through one
// replaceable presenter: the default one shows a QFileDialog and waits; tests
// install one that answers at once with a chosen file name.

struct SaveFileRequest {
  QString caption;         // the dialog's title
  QString suggested_name;  // file name offered at first
  QString filters;         // e.g. "PNG-Bild (*.png);;SVG-Grafik (*.svg)"

  bool operator==(const SaveFileRequest&) const = default;
};

// The answer: the chosen file name and the filter it was chosen with, or an
// empty name when the user cancelled.
struct SaveFileAnswer {
  QString file_name;
  QString selected_filter;
};

using SaveFilePresenter = std::function<SaveFileAnswer(const SaveFileRequest& request)>;

// Installs `presenter` (an empty function restores the default) and returns the
// previous one.
SaveFilePresenter SetSaveFilePresenter(SaveFilePresenter presenter);

// Asks for the name of a file to write, in LastSaveFolder, and remembers the
// folder of the chosen name. Returns an empty name when cancelled.
// The folder a file was last saved to, in this run or an earlier one (QSettings
// "Dateien/Ordner"); empty before the first save, for the working directory.
QString LastSaveFolder();

SaveFileAnswer AskSaveFileName(QWidget* parent, const SaveFileRequest& request);

// "Bild speichern" for a PNG or SVG image, offering `suggested_name`. A name
// ending in neither ".png" nor ".svg" gets the suffix of the chosen filter.
// Returns an empty name when cancelled.
QString AskImageFileName(QWidget* parent, const QString& suggested_name);

// "CSV speichern", offering `suggested_name` (".csv" added to a name without a
// suffix), then writes `contents` whole or not at all; a file that cannot be
// written gets one message box: "Die Datei "<name>" konnte nicht geschrieben
// werden." Nothing happens when cancelled.
void SaveCsvAs(QWidget* parent, const QString& suggested_name, const std::string& contents);

// One of several files written together.
struct FileContents {
  QString file_name;
  QByteArray contents;
};

// Writes every file whole or none of them: each goes into a temporary file
// beside it, and only when all are written are they put in place, so a file
// that was there stays as it was when writing fails. Returns the name of the
// first file that could not be written, empty when all were.
QString WriteFilesWhole(const std::vector<FileContents>& files);

}  // namespace viterbi::platform
