#pragma once

#include <QString>

#include <functional>

class QMessageBox;

namespace viterbi::platform {

// Modal message boxes. Every box the application shows goes through one
// replaceable presenter: the default one shows a QMessageBox and waits until it
// is closed; tests install a recorder that returns at once.

// Flags of the window system's message boxes (the Windows MB_ values): one
// button set plus one icon. Only the OK button set is offered.
inline constexpr int kMbOk = 0;
inline constexpr int kMbIconError = 16;        // MB_ICONERROR, a stop sign
inline constexpr int kMbIconQuestion = 32;     // MB_ICONQUESTION
inline constexpr int kMbIconWarning = 48;      // MB_ICONWARNING
inline constexpr int kMbIconInformation = 64;  // MB_ICONINFORMATION

struct MessageBoxRequest {
  QString text;     // lines separated by "\n"
  QString caption;  // the box's title
  int flags = kMbOk;

  bool operator==(const MessageBoxRequest&) const = default;
};

using MessagePresenter = std::function<void(const MessageBoxRequest& request)>;

// Installs `presenter` (an empty function restores the default) and returns the
// previous one.
MessagePresenter SetMessagePresenter(MessagePresenter presenter);

// Shows a modal box with `text`, `caption` and `flags` and returns when the
// user has closed it.
void MessageBox(const QString& text, const QString& caption, int flags);

// The plain message box: the application title as caption, no icon, one OK
// button.
void ShowMessage(const QString& text);

// The dialog the default presenter shows for `request`, built but not shown
// (screenshots use it). The caller owns it.
QMessageBox* BuildMessageBox(const MessageBoxRequest& request);

}  // namespace viterbi::platform
