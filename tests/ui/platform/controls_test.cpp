/*
 * Exercises the window controls as real widgets: the edit field, its up-down buttons, label, line
 * panel, memo with chunked writer, and the fonts. The control tests place a control in a plain
 * QWidget or a small fixture, drive it by its methods or by simulated keys and clicks, and read
 * back text, geometry or pixels. Where keys or mouse clicks are simulated, the window is shown
 * first and the test waits until it is exposed.
 */
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/platform/edit.h"
#include "ui/platform/fonts.h"
#include "ui/platform/handler.h"
#include "ui/platform/label.h"
#include "ui/platform/line_panel.h"
#include "ui/platform/memo.h"
#include "ui/platform/up_down.h"
#include "ui_test_support.h"

namespace viterbi::platform {
namespace {

// A window with one edit field whose change handler logs the text it sees.
class EditWindow : public QWidget {
 public:
  // The field gets its text in the constructor, before the handler is connected, so seen starts
  // out empty.
  EditWindow() : edit(new Edit(this, QRect(10, 10, 200, 21), QStringLiteral("start"))) {
    ConnectHandler(edit, &Edit::textChanged, this, &EditWindow::EditChange);
  }
  // Reads the field and not a signal argument, which shows that text() already returns the new
  // content while the handler runs.
  void EditChange() { seen.push_back(edit->text()); }

  Edit* edit;
  std::vector<QString> seen;
};

TEST(Edit, ChangeHandlerRunsAtOnceAndOnlyOnRealChange) {
  EditWindow window;
  EXPECT_TRUE(window.seen.empty());  // the initial text ran nothing
  window.edit->setText(QStringLiteral("neu"));
  ASSERT_EQ(window.seen.size(), 1u);  // before setText returned
  EXPECT_EQ(window.seen[0], QStringLiteral("neu"));
  // Neither spelling of the same text is a change, so the count stays at one.
  window.edit->setText(QStringLiteral("neu"));
  window.edit->SetText("neu");
  EXPECT_EQ(window.seen.size(), 1u);
  // Going from "neu" to an empty text is the second change. The clear() after it finds the field
  // already empty and adds nothing, which gives a total of two.
  window.edit->SetText("");
  window.edit->clear();
  EXPECT_EQ(window.seen.size(), 2u);
}

TEST(Edit, ChangeHandlerRunsWhileHiddenOrDisabled) {
  EditWindow window;
  window.edit->hide();
  window.edit->SetText("verborgen");
  window.edit->show();
  window.edit->setEnabled(false);
  window.edit->SetText("gesperrt");
  EXPECT_EQ(window.seen,
            (std::vector<QString>{QStringLiteral("verborgen"), QStringLiteral("gesperrt")}));
}

TEST(Edit, TypingRunsHandlerPerKey) {
  EditWindow window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.edit->clear();
  // Clearing the field has itself logged an entry, since "start" became empty, so the log is
  // emptied after it.
  window.seen.clear();
  QTest::keyClicks(window.edit, "01");
  EXPECT_EQ(window.seen, (std::vector<QString>{QStringLiteral("0"), QStringLiteral("01")}));
  // The character is passed as the event's text because no key code stands for it. text() keeps
  // it, while Text() returns bytes and has to put "?" in its place.
  QTest::sendKeyEvent(QTest::Click, window.edit, Qt::Key_unknown, QStringLiteral("Ω"),
                      Qt::NoModifier);
  EXPECT_EQ(window.edit->text(), QStringLiteral("01Ω"));
  EXPECT_EQ(window.edit->Text(), "01?");
}

TEST(Edit, AnsiTextAndNoLengthLimit) {
  EditWindow window;
  // The bytes go in through the code page and must come out the same. 0x81 is undefined there and
  // travels as U+0081.
  window.edit->SetText("\x80\xE4\x81");
  EXPECT_EQ(window.edit->text(), QStringLiteral("€ä\u0081"));
  EXPECT_EQ(window.edit->Text(), "\x80\xE4\x81");
  // 100000 characters are well above 32767, the default maximum length of a QLineEdit, beyond
  // which text would be cut off.
  const std::string long_text(100000, '1');
  window.edit->SetText(long_text);
  EXPECT_EQ(window.edit->Text(), long_text);
}

// A field with up-down buttons for 0 .. 100, starting at 5.
class UpDownTest : public ::testing::Test {
 protected:
  // window has to stay declared before the two pointers, because members are constructed in that
  // order and both controls take its address. up_down in turn needs the finished edit.
  UpDownTest()
      : edit(new Edit(&window, QRect(92, 12, 33, 21))),
        up_down(new UpDown(&window, QRect(125, 12, 16, 21), edit, 0, 100, 5)) {
    window.resize(200, 50);
    window.show();
    // An ASSERT macro returns from the function, which a constructor does not allow, so EXPECT is
    // used.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  void ClickArrow(bool up) {
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier,
                      up ? QPoint(133, 15) : QPoint(133, 29));
  }

  QWidget window;
  Edit* edit;
  UpDown* up_down;
};

TEST_F(UpDownTest, ShowsPositionAndStepsByButtons) {
  EXPECT_EQ(edit->text(), QStringLiteral("5"));
  // The buttons are found by position. The control covers rows 12 to 32, so row 15 lies in its
  // upper half and row 29 in its lower half.
  auto* up = window.childAt(133, 15);
  auto* down = window.childAt(133, 29);
  ASSERT_NE(up, nullptr);
  ASSERT_NE(down, nullptr);
  ASSERT_NE(up, down);
  QTest::mouseClick(up, Qt::LeftButton);
  QTest::mouseClick(up, Qt::LeftButton);
  EXPECT_EQ(edit->text(), QStringLiteral("7"));
  QTest::mouseClick(down, Qt::LeftButton);
  EXPECT_EQ(edit->text(), QStringLiteral("6"));
  EXPECT_EQ(up_down->Position(), 6);
}

TEST_F(UpDownTest, ArrowKeysInFieldStep) {
  QTest::keyClick(edit, Qt::Key_Up);
  EXPECT_EQ(edit->text(), QStringLiteral("6"));
  QTest::keyClick(edit, Qt::Key_Down);
  QTest::keyClick(edit, Qt::Key_Down);
  EXPECT_EQ(edit->text(), QStringLiteral("4"));
}

TEST_F(UpDownTest, StopsAtRangeWithoutWrapping) {
  // Setting the text also moves the starting point for the next step. From 1 the first step
  // reaches 0 and the second has no effect; from 99 the position likewise stops at 100.
  edit->setText(QStringLiteral("1"));
  up_down->Step(-1);
  up_down->Step(-1);
  EXPECT_EQ(edit->text(), QStringLiteral("0"));
  edit->setText(QStringLiteral("99"));
  up_down->Step(+1);
  up_down->Step(+1);
  EXPECT_EQ(edit->text(), QStringLiteral("100"));
  EXPECT_EQ(up_down->Position(), 100);
}

TEST_F(UpDownTest, FieldKeepsFreeTextAndSteppingStartsFromLastPosition) {
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(edit->text(), QStringLiteral("5x"));
  edit->setText(QStringLiteral("250"));  // beyond the range: the text stays
  EXPECT_EQ(edit->text(), QStringLiteral("250"));
  up_down->Step(-1);  // from 250 clamped to 100
  EXPECT_EQ(edit->text(), QStringLiteral("99"));
  edit->setText(QStringLiteral("abc"));
  up_down->Step(+1);  // no integer: from the last position 99
  EXPECT_EQ(edit->text(), QStringLiteral("100"));
}

TEST(Label, SizesToCaptionKeepingBlanks) {
  QWidget window;
  Label plain(&window, QPoint(16, 48), QStringLiteral("bis"));
  Label gapped(&window, QPoint(16, 48), QStringLiteral("                   bis"));
  EXPECT_EQ(plain.pos(), QPoint(16, 48));
  // Both captions hold the same word, one with 19 blanks in front. Demanding more than 2 pixels
  // for each blank shows that they are neither trimmed nor collapsed.
  EXPECT_GT(gapped.width(), plain.width() + 19 * 2);
  plain.SetCaption(QStringLiteral("bis zum Ende"));
  // The label has to resize itself when its caption changes; with its old width the longer text
  // would be cut off.
  EXPECT_GT(plain.width(), gapped.width() / 2);
  EXPECT_EQ(plain.text(), QStringLiteral("bis zum Ende"));
}

TEST(LinePanel, FilledWithWindowTextColour) {
  QWidget window;
  window.resize(50, 50);
  LinePanel line(&window, QRect(48, 48, 1, 85));
  EXPECT_EQ(line.geometry(), QRect(48, 48, 1, 85));
  // grab() renders the widget although its window was never shown. The panel is one pixel wide, so
  // column 0 is its only column, and row 40 lies inside its 85 rows.
  const QImage image = line.grab().toImage();
  EXPECT_EQ(QColor(image.pixel(0, 40)), window.palette().color(QPalette::WindowText));
}

TEST(Memo, AddsAndClearsLines) {
  QWidget window;
  Memo memo(&window, QRect(16, 160, 553, 225), {QStringLiteral("Ergebnis:")});
  EXPECT_EQ(memo.Lines(), QStringList{QStringLiteral("Ergebnis:")});
  memo.Clear();
  // A cleared memo has no lines at all, not one empty line. An empty line that was added does
  // count, as the third entry below shows.
  EXPECT_TRUE(memo.Lines().isEmpty());
  memo.AddLine(QStringLiteral("    |1|"));
  memo.AddLine(QStringLiteral("P = |0|"));
  memo.AddLine(QString());
  EXPECT_EQ(memo.Lines(),
            (QStringList{QStringLiteral("    |1|"), QStringLiteral("P = |0|"), QString()}));
}

// Entries of one to three lines, across chunk and paragraph boundaries: the
// memo returns exactly the lines added, in few paragraphs, cursor at the end.
TEST(MemoWriter, WritesEntriesAsLinesInChunks) {
  QWidget window;
  Memo memo(&window, QRect(16, 160, 553, 225), {QStringLiteral("Ergebnis:")});
  memo.Clear();
  QStringList expected;
  int chunks = 0;
  {
    // The writer lives in its own block so that its end can be observed: undo is off while it
    // exists and must be on again after the block.
    MemoWriter writer(&memo);
    EXPECT_FALSE(memo.isUndoRedoEnabled());
    // One full chunk and 20 entries more, so a single chunk is written by Add and the rest is left
    // to Finish.
    const int entries = MemoWriter::kChunkEntries + 20;
    for (int i = 0; i < entries; ++i) {
      std::string entry = "Eintrag " + std::to_string(i);
      expected.append(QString::fromStdString(entry));
      // i % 3 gives 0, 1 or 2 additional lines. Entry 5, for example, is "Eintrag 5" followed by
      // "Zeile 0" and "Zeile 1".
      for (int line = 0; line < i % 3; ++line) {
        entry += "\n  Zeile " + std::to_string(line);
        expected.append(QStringLiteral("  Zeile %1").arg(line));
      }
      chunks += writer.Add(entry);
      // The index is zero-based, so at this point kChunkEntries - 1 entries were added, one short
      // of a chunk.
      if (i == MemoWriter::kChunkEntries - 2) {
        EXPECT_EQ(chunks, 0);
        EXPECT_TRUE(memo.Lines().isEmpty());  // nothing written before the first chunk
      }
    }
    EXPECT_EQ(chunks, 1);
    writer.Finish();
  }
  EXPECT_TRUE(memo.isUndoRedoEnabled());
  EXPECT_EQ(memo.Lines(), expected);
  // Paragraphs are counted by entries, not by lines, and a started paragraph counts in full, hence
  // the division rounded up. With 10 entries per paragraph, 21 entries would give (21 + 9) / 10 =
  // 3.
  EXPECT_EQ(memo.document()->blockCount(),
            (MemoWriter::kChunkEntries + 20 + MemoWriter::kEntriesPerParagraph - 1) /
                MemoWriter::kEntriesPerParagraph);
  // characterCount() includes the separator that ends the last paragraph, so the last cursor
  // position is one less.
  EXPECT_EQ(memo.textCursor().position(), memo.document()->characterCount() - 1);
}

TEST(Fonts, StandInsAreInstalledWithWholePixelAdvances) {
  // QFontInfo describes the font that was actually matched, not the one requested, so a missing
  // font shows up here under the name of its substitute.
  const QFontInfo window_font(WindowFont());
  EXPECT_EQ(window_font.family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(window_font.pixelSize(), 11);
  const QFontInfo fixed(FixedPitchFont());
  EXPECT_EQ(fixed.family(), QStringLiteral("Liberation Mono"));
  EXPECT_TRUE(fixed.fixedPitch());
  // Bits stacked in equal fields stand in columns: a digit is 6 pixels wide.
  const QFontMetrics metrics(WindowFont());
  // 120 digits of 6 pixels make 720. The long run exposes fractional widths: at 6.1 pixels a digit
  // it would measure 732, a difference that rounding could hide in a short text.
  EXPECT_EQ(metrics.horizontalAdvance(QString(120, u'1')), 720);
  EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("10")), 12);
}

}  // namespace
}  // namespace viterbi::platform
