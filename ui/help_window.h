#pragma once

#include <QString>
#include <QUrl>

#include "ui/platform/form.h"

class QPushButton;
class QTextBrowser;

namespace viterbi {

// The help: a German text in the words of a short lecture (G and the trellis
// table, encoding, the Viterbi decoder, puncturing, the text code, and one
// section per window), read from Qt's resources and shown in a browser whose
// links lead from section to section. "Inhalt" goes to the table of contents,
// "Zurück" and "Vor" through the sections visited. The window stands beside
// the others without blocking them and may be resized; "Close" and Escape
// hide it.
class HelpWindow : public platform::Form {
  Q_OBJECT

 public:
  HelpWindow();

  // The help text's address; `section` (help_sections.h) as its fragment.
  static QUrl SectionUrl(const QString& section);

  // Centres the window.
  void FormCreate() override;

  // Shows the window, raised and active, at `section` (an anchor of the text;
  // empty: the beginning).
  void ShowSection(const QString& section);

  // The section shown last through ShowSection or a link; empty at the
  // beginning.
  QString Section() const;

  QPushButton* contents_button_;  // "Inhalt"
  QPushButton* back_button_;      // "Zurück"
  QPushButton* forward_button_;   // "Vor"
  QTextBrowser* browser_;
  QPushButton* close_button_;
};

}  // namespace viterbi
