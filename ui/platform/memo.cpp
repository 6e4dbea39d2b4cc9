/*
 * Fills a text field either line by line or, through the writer, in large chunks inserted by a
 * separate cursor at the document's end. Finish or Flush has to run before the writer is
 * destroyed: the destructor only turns undo back on and does not write what is still collected.
 */
#include "ui/platform/memo.h"

#include <QChar>
#include <QLatin1StringView>
#include <QTextDocument>

#include <cstddef>

namespace viterbi::platform {

Memo::Memo(QWidget* parent, const QRect& geometry, const QStringList& lines)
    : QPlainTextEdit(parent) {
  setGeometry(geometry);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  for (const QString& line : lines) {
    AddLine(line);
  }
}

void Memo::Clear() {
  clear();
}

void Memo::AddLine(const QString& line) {
  appendPlainText(line);
}

QStringList Memo::Lines() const {
  // Splitting an empty text would give one empty string instead of no lines.
  if (document()->isEmpty()) {
    return {};
  }
  return toPlainText().split(u'\n');
}

MemoWriter::MemoWriter(Memo* memo) : memo_(memo), end_(memo->document()) {
  memo_->setUndoRedoEnabled(false);
}

MemoWriter::~MemoWriter() {
  memo_->setUndoRedoEnabled(true);
}

bool MemoWriter::Add(std::string_view entry) {
  if (entries_ > 0) {
    // The count runs on across chunks: with 16 entries added, the 17th starts a new paragraph. The
    // very first entry gets no break.
    chunk_ += entries_ % kEntriesPerParagraph == 0 ? QChar(u'\n') : QChar::LineSeparator;
  }
  ++entries_;
  const qsizetype start = chunk_.size();
  chunk_.append(QLatin1StringView(entry.data(), static_cast<qsizetype>(entry.size())));
  QChar* const text = chunk_.data() + start;
  for (std::size_t k = 0; k < entry.size(); ++k) {
    if (entry[k] == '\n') {
      // Latin-1 gives one QChar per byte, so k is the same position in both texts.
      text[k] = QChar::LineSeparator;
    }
  }
  if (++chunk_entries_ < kChunkEntries) {
    return false;
  }
  Flush();
  return true;
}

void MemoWriter::Flush() {
  if (!chunk_.isEmpty()) {
    end_.movePosition(QTextCursor::End);
    end_.insertText(chunk_);
    chunk_.clear();
    chunk_entries_ = 0;
  }
}

void MemoWriter::Finish() {
  Flush();
  memo_->moveCursor(QTextCursor::End);
}

}  // namespace viterbi::platform
