#pragma once

#include <QPlainTextEdit>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTextCursor>

#include <string_view>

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

// Adds a long listing to a memo fast. Adding some hundred thousand lines one
// by one through the widget takes minutes; the memo's document also pays some
// microseconds for every paragraph but next to nothing for a line inside one.
// So the writer collects entries of one or more lines, ends lines by line
// separators, starts a new paragraph only every kEntriesPerParagraph entries
// (the memo shows and returns the lines alike), and writes kChunkEntries
// entries at a time. Undo is off while the writer lives.
//
//   MemoWriter writer(memo);          // memo cleared before
//   for (...) writer.Add(entry);      // Latin-1, lines separated by "\n"
//   writer.Finish();
class MemoWriter {
 public:
  explicit MemoWriter(Memo* memo);
  ~MemoWriter();
  MemoWriter(const MemoWriter&) = delete;
  MemoWriter& operator=(const MemoWriter&) = delete;

  // Adds `entry` after the last line. Returns true when a chunk has just been
  // written to the memo.
  bool Add(std::string_view entry);

  // Writes the entries not yet in the memo.
  void Flush();

  // Writes the rest and moves the memo's cursor after the last line, where
  // adding lines leaves it. (Moving it with every chunk would lay out the
  // memo's last paragraph every time.)
  void Finish();

  static constexpr int kEntriesPerParagraph = 16;
  // Some tens of milliseconds of the document's work per chunk of search blocks.
  static constexpr int kChunkEntries = 4096;

 private:
  Memo* memo_;
  QTextCursor end_;
  long long entries_ = 0;
  QString chunk_;
  int chunk_entries_ = 0;
};

}  // namespace viterbi::platform
