/*
 * Hands message box requests to the installed presenter or, when none is set, shows them as a Qt
 * dialog and blocks until it is closed. Building the dialog is kept apart from running it, so both
 * paths to a QMessageBox share the same set-up.
 */
#include "ui/platform/message_box.h"

#include <QMessageBox>

#include <memory>
#include <utility>

#include "ui/platform/application.h"

namespace viterbi::platform {

namespace {

// Keeps bits 4 to 7, which hold the icon: 48 & 0xF0 is 48, the warning icon, while a value in the
// low four bits drops out.
constexpr int kIconMask = 0xF0;

void PresentModally(const MessageBoxRequest& request) {
  const std::unique_ptr<QMessageBox> box(BuildMessageBox(request));
  box->exec();
}

MessagePresenter& InstalledPresenter() {
  static MessagePresenter presenter;
  return presenter;
}

}  // namespace

QMessageBox* BuildMessageBox(const MessageBoxRequest& request) {
  // Created without a parent, so no other widget deletes it.
  auto* box = new QMessageBox;
  box->setWindowTitle(request.caption);
  box->setTextFormat(Qt::PlainText);
  box->setText(request.text);
  box->setStandardButtons(QMessageBox::Ok);
  switch (request.flags & kIconMask) {
    case kMbIconError:
      box->setIcon(QMessageBox::Critical);
      break;
    case kMbIconQuestion:
      box->setIcon(QMessageBox::Question);
      break;
    case kMbIconWarning:
      box->setIcon(QMessageBox::Warning);
      break;
    case kMbIconInformation:
      box->setIcon(QMessageBox::Information);
      break;
    default:
      box->setIcon(QMessageBox::NoIcon);
      break;
  }
  return box;
}

// The previous presenter is returned so that a caller can put it back later.
MessagePresenter SetMessagePresenter(MessagePresenter presenter) {
  return std::exchange(InstalledPresenter(), std::move(presenter));
}

void MessageBox(const QString& text, const QString& caption, int flags) {
  const MessageBoxRequest request{text, caption, flags};
  if (const MessagePresenter& presenter = InstalledPresenter()) {
    presenter(request);
  } else {
    PresentModally(request);
  }
}

void ShowMessage(const QString& text) {
  MessageBox(text, Application::Instance().Title(), kMbOk);
}

}  // namespace viterbi::platform
