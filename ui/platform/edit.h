#pragma once

#include <QLineEdit>
#include <QRect>
#include <QString>

#include <string>

namespace viterbi::platform {

// A single-line edit field without length limit.
//
// Its change event is QLineEdit::textChanged: it comes at once, inside the
// setText that changed the text, before setText returns; and only when the text
// really changes (setting the same text again sends nothing). It comes also
// while the field is hidden, disabled or read-only, and for every edit the user
// types. Connect a handler with ConnectHandler (handler.h):
//   ConnectHandler(code_sequence_, &Edit::textChanged, this, &MainWindow::CodeSequenceChanged);
class Edit : public QLineEdit {
  Q_OBJECT

 public:
  // Places the field at `geometry` (client pixels of `parent`) with `text`.
  // The text is set before any handler can be connected, so none runs.
  Edit(QWidget* parent, const QRect& geometry, const QString& text = {});

  // The text as the engine's 8-bit Windows-1252 string; a character the code
  // page cannot hold reads as "?" (ansi_text.h).
  std::string Text() const;

  // Sets the text from the engine's 8-bit Windows-1252 string and shows it
  // from its start. Runs the change handler exactly when setText would.
  void SetText(const std::string& text);
};

}  // namespace viterbi::platform
