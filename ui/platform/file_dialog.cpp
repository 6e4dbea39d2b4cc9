#include "ui/platform/file_dialog.h"

#include <QFileDialog>

#include <utility>

namespace viterbi::platform {

namespace {

SaveFilePresenter& InstalledPresenter() {
  static SaveFilePresenter presenter;
  return presenter;
}

}  // namespace

SaveFilePresenter SetSaveFilePresenter(SaveFilePresenter presenter) {
  return std::exchange(InstalledPresenter(), std::move(presenter));
}

SaveFileAnswer AskSaveFileName(QWidget* parent, const SaveFileRequest& request) {
  if (const SaveFilePresenter& presenter = InstalledPresenter()) {
    return presenter(request);
  }
  SaveFileAnswer answer;
  answer.file_name = QFileDialog::getSaveFileName(parent, request.caption, request.suggested_name,
                                                  request.filters, &answer.selected_filter);
  return answer;
}

}  // namespace viterbi::platform
