#pragma once

#include <QPlainTextEdit>
#include <QRect>
#include <QString>
#include <QStringList>

namespace viterbi::platform {

// A multi-line, editable text field holding lines. By default it uses its
// window's font, wraps long lines at its width and shows scroll bars when
// needed; callers change that with Qt's setters, e.g. for a fixed-pitch memo
// without scroll bars:
//   memo->setFont(FixedPitchFont());                                 // fonts.h
//   memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
class Memo : public QPlainTextEdit {
  Q_OBJECT

 public:
  // Places the memo at `geometry` (client pixels) holding `lines`.
  Memo(QWidget* parent, const QRect& geometry, const QStringList& lines = {});

  // Deletes every line.
  void Clear();

  // Adds `line` as a new last line; a "\n" inside it starts a further line.
  void AddLine(const QString& line);

  // The lines, first to last; an empty memo has none.
  QStringList Lines() const;
};

}  // namespace viterbi::platform
