#pragma once

#include <QString>

#include <functional>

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

// Asks for the name of a file to write. Returns an empty name when cancelled.
SaveFileAnswer AskSaveFileName(QWidget* parent, const SaveFileRequest& request);

}  // namespace viterbi::platform
