/*
 * Drives the trellis window through the main window's widgets and checks what it decodes, draws,
 * reports and saves. A test fills or keeps the main window's fields, clicks the trellis button,
 * then compares the diagram's numbers, the label and message texts, and pixels grabbed from the
 * view or loaded from a saved image. Opening comes first, as Trellis() may be null until then. The
 * red path is drawn after the last step, so tests that look for it click the end button
 * beforehand. Zoom and scroll position decide what a grab contains, so they are set before the
 * visible area is read. The later parameterised suites share one fixture that opens a trellis of a
 * chosen shape.
 */
#include "ui/trellis_window.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/decoding_trace.h"
#include "engine/engine_messages.h"
#include "engine/puncturing.h"
#include "engine/string_functions.h"
#include "progress_recorder.h"
#include "ui/platform/edit.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/label.h"
#include "ui/trellis_image.h"
#include "ui/trellis_layout.h"
#include "windows_fixture.h"

namespace viterbi {
namespace {

using testing::Main;
using testing::Trellis;

using testing::Click;
using testing::SaveFileAnswers;

// Compared exactly, so blended pixels at the edge of a line do not count. The SVG test looks for
// the same colour, written as #d01010.
const QColor kRed(0xD0, 0x10, 0x10);

// Pixels of the red path's colour.
int RedPixels(const QImage& image) {
  // The comparison yields 0 or 1, which is added directly. A null image has no rows and gives 0.
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      count += image.pixelColor(x, y) == kRed;
    }
  }
  return count;
}

// In the diagram's view as the user sees it.
int RedPixels() {
  // Grabbing renders the viewport at its present scroll position and zoom, so a path that is drawn
  // but scrolled out of sight counts as 0.
  return RedPixels(Trellis()->view_->viewport()->grab().toImage());
}

// Opens the window on whatever the main window holds at that moment; tests that need another code
// or sequence set the fields first.
class TrellisWindowTest : public testing::WindowsTest {
 protected:
  void Open() {
    Click(Main()->trellis_button_);
    // A fatal assertion returns from the function it stands in, so a failure here ends Open() and
    // not the test that called it.
    ASSERT_NE(Trellis(), nullptr);
  }
};

// Walks once through the window's life: opening, single steps, the slider, the jump to the end,
// closing. Caption, buttons and path must change together at the last step.
TEST_F(TrellisWindowTest, OpensOnTheMainWindowsDecodingAndSteps) {
  Click(Main()->decode_button_);  // what "VITERBI anwenden" decodes
  const std::string decoded = Main()->information_->Text();
  Open();
  ASSERT_TRUE(Trellis()->isVisible());
  EXPECT_FALSE(Main()->isEnabled());
  EXPECT_TRUE(boxes_.requests().empty());

  const DecoderTrace& trace = Trellis()->Diagram().Trace();
  EXPECT_EQ(trace.decoded, decoded);
  EXPECT_EQ(trace.distance, 18u);
  // Six columns in the generator rows leave five bits of memory, so 2^5 = 32 states. The 120
  // received bits, three to a step, make the 40 steps below.
  EXPECT_EQ(trace.States(), 32u);
  EXPECT_EQ(Trellis()->Diagram().Steps(), 40u);
  // The distance is the exercise's answer: shown only from the last step on.
  EXPECT_TRUE(Trellis()->caption_label_->text().endsWith(QStringLiteral("Abstand: –")))
      << Trellis()->caption_label_->text().toStdString();
  EXPECT_EQ(Trellis()->step_label_->text(), QStringLiteral("Schritt 0 von 40"));
  EXPECT_FALSE(Trellis()->step_back_button_->isEnabled());
  EXPECT_EQ(RedPixels(), 0);

  Click(Trellis()->step_forward_button_);
  Click(Trellis()->step_forward_button_);
  EXPECT_EQ(Trellis()->Diagram().Step(), 2u);
  // Buttons and slider are two ways to the same step: a click has to move the slider, and setting
  // the slider further down has to move the diagram.
  EXPECT_EQ(Trellis()->step_slider_->value(), 2);
  Click(Trellis()->step_back_button_);
  EXPECT_EQ(Trellis()->step_label_->text(), QStringLiteral("Schritt 1 von 40"));
  // One short of the 40 steps, the last position at which path and distance must still be held
  // back.
  Trellis()->step_slider_->setValue(39);
  EXPECT_EQ(Trellis()->Diagram().Step(), 39u);
  EXPECT_EQ(RedPixels(), 0) << "the path is drawn after the last step only";
  EXPECT_TRUE(Trellis()->caption_label_->text().endsWith(QStringLiteral("Abstand: –")));

  Click(Trellis()->end_button_);
  EXPECT_TRUE(Trellis()->Diagram().Finished());
  EXPECT_TRUE(Trellis()->caption_label_->text().endsWith(QStringLiteral("Abstand: 18")))
      << Trellis()->caption_label_->text().toStdString();
  EXPECT_EQ(Trellis()->step_label_->text(), QStringLiteral("Schritt 40 von 40"));
  EXPECT_FALSE(Trellis()->step_forward_button_->isEnabled());
  // A lower bound, since the exact count depends on how much of the path the scroll position
  // shows.
  EXPECT_GT(RedPixels(), 200) << "the red path in sight";

  Click(Trellis()->close_button_);
  EXPECT_FALSE(Trellis()->isVisible());
  EXPECT_TRUE(Main()->isEnabled());
}

// Changes the received sequence between two openings, so a trace or step kept from the first
// opening would show up as a mismatch.
TEST_F(TrellisWindowTest, ReopensWithTheMainWindowsNewInput) {
  Open();
  Click(Trellis()->end_button_);
  Click(Trellis()->close_button_);
  // Errors injected in the received sequence: the window decodes that one.
  Click(Main()->inject_errors_);
  QString received = Main()->received_sequence_->text();
  // Flipping the first bit, rather than writing a fixed one, guarantees a change whatever the bit
  // was. It lies in the first step, whose label is checked at the end.
  received[0] = received[0] == u'0' ? u'1' : u'0';
  Main()->received_sequence_->setText(received);
  // Filled in by ViterbiDecode. The expected result comes from calling the decoder directly with
  // the three generator rows, independently of the window.
  PathMetric distance = 0;
  const BitString decoded =
      ViterbiDecode(Main()->received_sequence_->Text(), "100111", "101011", "111101", distance);
  Open();
  EXPECT_EQ(Trellis()->Diagram().Step(), 0u) << "starts over";
  EXPECT_EQ(Trellis()->Diagram().Trace().decoded, decoded);
  EXPECT_EQ(Trellis()->Diagram().Trace().distance, distance);
  // Steps are counted from 1 here: label 1 holds the first three received bits, the flipped one
  // included.
  EXPECT_EQ(Trellis()->Diagram().ReceivedLabel(1), received.left(3));
}

// Sets a puncturing matrix with a period of two steps that sends four of six bits. Bits left out
// appear as dashes, and metrics count in halves so that an erasure can cost half a bit error.
TEST_F(TrellisWindowTest, PuncturedShowsErasuresAndHalfUnits) {
  Click(Main()->puncturing_);
  Main()->puncturing_rows_[0]->setText(QStringLiteral("11"));
  Main()->puncturing_rows_[1]->setText(QStringLiteral("10"));
  Main()->puncturing_rows_[2]->setText(QStringLiteral("01"));
  // The label checks below pick code bits by the pattern of P, so the sequence has to be encoded
  // anew once P is set.
  Click(Main()->encode_button_);  // encode the information sequence with P
  Click(Main()->decode_button_);
  const std::string decoded = Main()->information_->Text();
  Open();
  ASSERT_TRUE(Trellis()->isVisible());
  const TrellisDiagram& diagram = Trellis()->Diagram();
  EXPECT_TRUE(diagram.Punctured());
  EXPECT_EQ(diagram.Trace().decoded, decoded);
  EXPECT_EQ(diagram.Trace().start_metric, 64u);  // 2^(m+1): half units
  // Column 1 of P sends rows 1 and 2, column 2 rows 1 and 3.
  const std::string code = Main()->code_sequence_->Text();
  // With code bits c0 c1 c2 c3, step 1 shows c0 c1 and a dash for row 3, and step 2 shows c2, a
  // dash for row 2, then c3. Each step uses up two sent bits.
  EXPECT_EQ(diagram.ReceivedLabel(1), QString::fromLatin1(code.substr(0, 2)) + QStringLiteral("–"));
  EXPECT_EQ(diagram.ReceivedLabel(2),
            QString(QLatin1Char(code[2])) + QStringLiteral("–") + QLatin1Char(code[3]));
  // The window's distance is the main window's; the metrics count half units.
  const QString distance_text = Main()->distance_label_->text().section(QLatin1Char(' '), -1);
  Click(Trellis()->end_button_);
  // The caption must give both numbers: the distance as the main window states it, and the trace's
  // own value in half units in brackets.
  EXPECT_TRUE(Trellis()->caption_label_->text().contains(
      QStringLiteral("Abstand: ") + distance_text +
      QStringLiteral(" (Metriken in halben Bitfehlern: %1)").arg(diagram.Trace().distance)))
      << Trellis()->caption_label_->text().toStdString();
  EXPECT_TRUE(Trellis()->caption_label_->text().contains(QStringLiteral("P = (11, 10, 01)")));
}

// Fixes the numbering of states: the newest bit is the most significant one. State 16 is 10000,
// and a new bit pushes the older ones to the right.
TEST_F(TrellisWindowTest, StateLabelsShowTheMostRecentBitFirst) {
  Open();
  const TrellisDiagram& diagram = Trellis()->Diagram();
  EXPECT_EQ(diagram.StateLabel(0), QStringLiteral("00000"));
  EXPECT_EQ(diagram.StateLabel(16), QStringLiteral("10000"));  // bit just taken in
  EXPECT_EQ(diagram.StateLabel(1), QStringLiteral("00001"));
  // Input 1 from state 0 leads to 10000.
  EXPECT_EQ(diagram.Trace().InputBit(16), 1u);
  // Input 1 takes both 00000 and 00001 to 10000, because the shift drops the oldest bit. State 16
  // therefore has the predecessors 0 and 1, and index 0 names the first.
  EXPECT_EQ(diagram.Trace().Predecessor(16, 0), 0u);
}

// One input the window must refuse, with the exact message expected. The strings are owned because
// some messages are put together at run time.
struct RefusedCase {
  // Becomes the end of the test's name, so it keeps to letters, digits and underscores.
  std::string name;
  QString row1, row2, row3;
  // Number of received bits, not steps; the test fills the field with that many ones.
  int received_length;
  QString message;
};

class TrellisRefusalTest : public testing::WindowsTest,
                           public ::testing::WithParamInterface<RefusedCase> {};

// A refusal shows one message, leaves the trellis window closed and gives the main window back to
// the user.
TEST_P(TrellisRefusalTest, RefusesWithOneMessageAndStaysClosed) {
  const RefusedCase& c = GetParam();
  Main()->generator_rows_[0]->setText(c.row1);
  Main()->generator_rows_[1]->setText(c.row2);
  Main()->generator_rows_[2]->setText(c.row3);
  Main()->code_sequence_->setText(QString(c.received_length, QLatin1Char('1')));
  Click(Main()->trellis_button_);
  // Fatal, because the next line reads the first request and would index an empty list.
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0].text, c.message);
  // Accepts both outcomes of a refusal: no window was ever made, or one exists but is hidden.
  EXPECT_TRUE(Trellis() == nullptr || !Trellis()->isVisible());
  EXPECT_TRUE(Main()->isEnabled());
}

// The first two cases use 30 bits, ten whole steps, so the generator rows alone cause the refusal.
// The last has 16 columns and 3 * 1025 = 3075 bits, which makes 1025 steps, one more than allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrellisRefusalTest,
    ::testing::Values(RefusedCase{"unequal_rows", "1011", "101", "1111", 30,
                                  QString::fromUtf8(messages::kUnequalRows)},
                      RefusedCase{"one_column", "1", "1", "1", 30,
                                  QString::fromUtf8(messages::kConstraintLength)},
                      // 2^15 states: at most 1024 steps are drawn.
                      RefusedCase{"too_many_nodes", "1000000000000001", "1100000000000001",
                                  "1010000000000001", 3 * 1025,
                                  QString::fromStdString(TraceTooLargeMessage(16, 1025))}),
    [](const auto& info) { return info.param.name; });

// 32768 states and 1024 steps: too many metrics to keep, so the nodes off the
// path show none; the view still scrolls and draws what is in sight.
TEST_F(TrellisWindowTest, LargestTrellisStaysUsable) {
  Main()->generator_rows_[0]->setText(QStringLiteral("1000000000000001"));
  Main()->generator_rows_[1]->setText(QStringLiteral("1100000000000001"));
  Main()->generator_rows_[2]->setText(QStringLiteral("1010000000000001"));
  // Exactly 1024 steps, the largest count accepted with 16 columns; the refusal case above goes
  // one step beyond.
  Main()->code_sequence_->setText(QString(3 * 1024, QLatin1Char('1')));
  Open();
  ASSERT_TRUE(Trellis()->isVisible());
  ASSERT_TRUE(boxes_.requests().empty());
  const TrellisDiagram& diagram = Trellis()->Diagram();
  EXPECT_FALSE(diagram.Trace().HasAllMetrics());
  EXPECT_TRUE(Trellis()->caption_label_->text().contains(QStringLiteral("nur entlang des Pfads")));
  Click(Trellis()->end_button_);
  EXPECT_GT(RedPixels(), 100) << "the end of the path, at state 0, is in sight";
  // The argument asks for a PNG plan (true would mean SVG). At this size the picture must be both
  // reduced and drawn as an overview.
  const TrellisWindow::ImagePlan plan = Trellis()->PlanImage(false);
  EXPECT_TRUE(plan.scaled && plan.overview) << "an image of the whole, reduced";
  Trellis()->view_->verticalScrollBar()->setValue(Trellis()->view_->verticalScrollBar()->maximum());
  // The end button has already moved the view to the last step, so scrolling down as well reaches
  // the last states there. The grab paints at once, and its result is not needed.
  Trellis()->view_->viewport()->grab();  // draws the far corner
}

// Saves three times: a PNG by filter, an SVG by file name, and the SVG again at an earlier step.
// The files are then read back and compared with the plan, the figure and the view.
TEST_F(TrellisWindowTest, SavesTheDiagramAsPngAndSvg) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  Open();
  Click(Trellis()->end_button_);

  // Given without a suffix on purpose, so that the chosen filter has to supply it.
  const QString png = folder.filePath(QStringLiteral("bild"));
  {
    // Lives in its own block, so this set of answers is gone before the next one is created.
    SaveFileAnswers answers(png, QStringLiteral("PNG-Bild (*.png)"));
    Click(Trellis()->save_image_button_);
    ASSERT_EQ(answers.requests().size(), 1u);
    EXPECT_EQ(answers.requests()[0].filters,
              QStringLiteral("PNG-Bild (*.png);;SVG-Grafik (*.svg)"));
  }
  const QImage image(png + QStringLiteral(".png"));
  ASSERT_FALSE(image.isNull()) << "the suffix of the chosen filter is added";
  const TrellisWindow::ImagePlan plan = Trellis()->PlanImage(false);
  EXPECT_EQ(image.size(), plan.size) << "the whole figure";
  // The figure is laid out in diagram pixels and enlarged by the plan's scale on both sides, so
  // the sizes have to agree exactly.
  EXPECT_EQ(image.size(), Trellis()->Figure().Size() * plan.scale);
  EXPECT_GE(image.width(), TrellisWindow::kFigureWidth) << "fit for a slide";
  EXPECT_GT(Trellis()->Figure().Size().height(), Trellis()->Diagram().Size().height())
      << "with its caption line";
  // Enlarging by s turns one pixel into s * s, so the bound grows with the square: at scale 2 it
  // is 4000.
  EXPECT_GT(RedPixels(image), 1000 * plan.scale * plan.scale);
  // The view highlights the current step; the figure does not.
  const QColor highlight(0xDD, 0xEE, 0xFF);
  // Counts exact matches of the highlight colour, both for the view, which must contain it, and
  // for the saved picture, which must not.
  const auto highlighted = [&](const QImage& picture) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        count += picture.pixelColor(x, y) == highlight;
      }
    }
    return count;
  };
  EXPECT_GT(highlighted(Trellis()->view_->viewport()->grab().toImage()), 100);
  EXPECT_EQ(highlighted(image), 0);

  const QString svg = folder.filePath(QStringLiteral("bild.svg"));
  {
    // The filter says PNG but the name ends in .svg. The suffix typed by the user wins, as the SVG
    // content read back below shows.
    SaveFileAnswers answers(svg, QStringLiteral("PNG-Bild (*.png)"));
    Click(Trellis()->save_image_button_);
  }
  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray content = file.readAll();
  EXPECT_TRUE(content.contains("<svg"));
  EXPECT_TRUE(content.contains("#d01010")) << "the red path";
  // A search for plain ASCII bytes is enough here, since the finished caption shows a number where
  // the unfinished one has a dash.
  EXPECT_TRUE(content.contains("G = (47, 53, 75) oktal, K = 6, 120 empfangene Bits, Abstand: 18"))
      << "the caption line";
  EXPECT_TRUE(boxes_.requests().empty());

  // Before the last step the figure keeps the distance back, as the window does.
  Trellis()->step_slider_->setValue(10);
  {
    SaveFileAnswers answers(svg);
    Click(Trellis()->save_image_button_);
  }
  // The same name was saved again, so this reads what replaced the finished figure.
  QFile early(svg);
  ASSERT_TRUE(early.open(QIODevice::ReadOnly));
  // The dash lies outside Latin-1, so the expected text is converted to UTF-8, the encoding of the
  // SVG, before the bytes are compared.
  EXPECT_TRUE(early.readAll().contains(QStringLiteral("120 empfangene Bits, Abstand: –").toUtf8()));
}

// Two ways for a save to produce no file. Cancelling stays silent, a failed write gives one
// message, and the window stays open after both.
TEST_F(TrellisWindowTest, CancelledOrUnwritableSaveLosesNothing) {
  QTemporaryDir folder;
  Open();
  {
    // An empty name answers the dialog as if it had been cancelled. The braces matter: with round
    // brackets this line would declare a function instead of an object.
    SaveFileAnswers cancel{QString()};
    Click(Trellis()->save_image_button_);
  }
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
  EXPECT_TRUE(boxes_.requests().empty());

  // The subfolder does not exist in the fresh temporary folder, so the file cannot be created
  // there.
  const QString unwritable = folder.filePath(QStringLiteral("fehlt/bild.png"));
  {
    SaveFileAnswers answers(unwritable);
    Click(Trellis()->save_image_button_);
  }
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0].text,
            QStringLiteral("Das Bild konnte nicht gespeichert werden: ") + unwritable);
  EXPECT_TRUE(Trellis()->isVisible());
}

}  // namespace
}  // namespace viterbi

namespace viterbi {
namespace {

using testing::Click;
using testing::Main;
using testing::Trellis;

// Base of the zoom, fit, label, image and band tests. It opens a trellis whose number of states
// follows from the length of one generator row and whose length follows from the number of steps.
class TrellisZoomTest : public testing::WindowsTest {
 protected:
  // A row of n digits gives 2^(n-1) states: "1011" gives 8, and 16 digits give 32768. The
  // assertions leave this helper alone on failure, not the calling test.
  void OpenAt(const char* row, std::size_t steps, bool punctured = false) {
    const QString g = QString::fromLatin1(row);
    for (auto* field : Main()->generator_rows_) {
      field->setText(g);
    }
    // Sets the last but one digit of the second row to 1, on a copy because replace() works in
    // place. "101" becomes "111", while "100111" has a 1 there already and leaves all three rows
    // equal.
    Main()->generator_rows_[1]->setText(QString(g).replace(g.size() - 2, 1, QLatin1Char('1')));
    // Sets the state outright; a click would toggle it and depend on what was there before.
    Main()->puncturing_->setChecked(punctured);
    if (punctured) {
      Main()->puncturing_rows_[0]->setText(QStringLiteral("11"));
      Main()->puncturing_rows_[1]->setText(QStringLiteral("10"));
      Main()->puncturing_rows_[2]->setText(QStringLiteral("01"));
    }
    // Punctured: 4 of 6 bits per two steps are sent.
    const qsizetype length = static_cast<qsizetype>(punctured ? 2 * steps : 3 * steps);
    QString received(length, QLatin1Char('0'));
    // Puts a one at positions 0, 5, 10 and so on. The pattern is fixed, so a run is repeatable,
    // and 120 bits contain 24 ones.
    for (qsizetype i = 0; i < length; i += 5) {
      received[i] = QLatin1Char('1');
    }
    Main()->code_sequence_->setText(received);
    Click(Main()->trellis_button_);
    ASSERT_NE(Trellis(), nullptr);
    ASSERT_TRUE(Trellis()->isVisible());
  }
  // Refers to the window's live diagram, so values needed after a zoom or step have to be copied
  // out beforehand.
  const TrellisDiagram& Diagram() { return Trellis()->Diagram(); }
  QSize Viewport() { return Trellis()->view_->viewport()->size(); }
};

// Checks the layout at two sizes. The view takes up the growth, while buttons and slider keep
// their distance from the window's edges.
TEST_F(TrellisZoomTest, WindowGrowsAndKeepsItsButtonsAtTheEdges) {
  Click(Main()->trellis_button_);
  TrellisWindow* window = Trellis();
  EXPECT_EQ(window->size(), QSize(900, 600));
  EXPECT_NE(window->minimumSize(), window->maximumSize()) << "resizable";
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  // The view leaves 16 pixels of the width and 112 of the height: 900 x 600 gives 884 x 488, and
  // 1280 x 1000 gives 1264 x 888.
  EXPECT_EQ(window->view_->geometry(), QRect(8, 28, 884, 488));

  window->resize(1280, 1000);
  EXPECT_EQ(window->view_->geometry(), QRect(8, 28, 1264, 888));
  // QRect::right() is the last pixel inside, left + width - 1, so 1280 - 9 means a margin of 8. In
  // the same way 1000 - 12 below means a margin of 11.
  EXPECT_EQ(window->close_button_->geometry().right(), 1280 - 9);
  EXPECT_EQ(window->close_button_->geometry().bottom(), 1000 - 12);
  EXPECT_EQ(window->end_button_->y(), 1000 - 74);
  EXPECT_EQ(window->step_slider_->width(), 1280 - 460);
  // Less than the view's 888 pixels, which leaves room for a scroll bar and frame inside it.
  EXPECT_GT(window->view_->VisibleArea().height(), 850) << "more states in sight";
}

// Follows one window through all ways to zoom; each part starts from the zoom the part before it
// left.
TEST_F(TrellisZoomTest, ButtonsWheelAndFit) {
  Click(Main()->trellis_button_);
  TrellisWindow* window = Trellis();
  EXPECT_EQ(window->zoom_label_->text(), QStringLiteral("100 %"));
  Click(window->zoom_out_button_);
  EXPECT_DOUBLE_EQ(Diagram().Zoom().horizontal, 1 / TrellisWindow::kZoomStep);
  EXPECT_DOUBLE_EQ(Diagram().Zoom().vertical, 1 / TrellisWindow::kZoomStep);
  EXPECT_EQ(window->zoom_label_->text(), QStringLiteral("80 %"));
  // The first click undoes the step down and returns to 100 %, the second goes one step above it.
  Click(window->zoom_in_button_);
  Click(window->zoom_in_button_);
  EXPECT_DOUBLE_EQ(Diagram().Zoom().horizontal, TrellisWindow::kZoomStep);

  // Ctrl + wheel zooms about the mouse: the step and state under it stay there.
  const QPointF mouse(300, 200);
  const QRect before = window->view_->VisibleArea();
  // Turns the mouse position into a fractional step: visible left edge plus mouse x is the diagram
  // coordinate, less the first node's x, divided by the column width. A result of 2.5 means
  // halfway between steps 2 and 3.
  const double step = (before.left() + mouse.x() - Diagram().NodeX(0)) / Diagram().Column();
  const double state = (before.top() + mouse.y() - Diagram().NodeY(0)) / Diagram().Row();
  // Qt reports 120 units for one notch, so 240 stands for two zoom steps. Starting one step above
  // 100 %, the zoom ends at the third power of the step.
  QWheelEvent wheel(mouse, window->view_->viewport()->mapToGlobal(mouse), QPoint(),
                    QPoint(0, 2 * 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                    false);
  QCoreApplication::sendEvent(window->view_->viewport(), &wheel);
  EXPECT_DOUBLE_EQ(Diagram().Zoom().horizontal, std::pow(TrellisWindow::kZoomStep, 3));
  EXPECT_DOUBLE_EQ(Diagram().Zoom().vertical, std::pow(TrellisWindow::kZoomStep, 3));
  const QRect after = window->view_->VisibleArea();
  // Scroll positions are whole pixels, so the point under the mouse may shift by a fraction of a
  // column; hence a tolerance instead of equality.
  EXPECT_NEAR((after.left() + mouse.x() - Diagram().NodeX(0)) / Diagram().Column(), step, 0.05);
  EXPECT_NEAR((after.top() + mouse.y() - Diagram().NodeY(0)) / Diagram().Row(), state, 0.05);

  // Fitted, the trellis fills the view in both directions, each with its own
  // zoom.
  Click(window->fit_button_);
  const QSize whole = Diagram().Size();
  EXPECT_LE(whole.width(), Viewport().width());
  EXPECT_LE(whole.height(), Viewport().height());
  // The lower bounds keep a fit that shrinks the trellis too far from passing the two checks
  // above.
  EXPECT_GT(whole.width(), Viewport().width() * 9 / 10) << "as wide as fits";
  EXPECT_GT(whole.height(), Viewport().height() * 9 / 10) << "as high as fits";
  EXPECT_NE(Diagram().Zoom().horizontal, Diagram().Zoom().vertical);
  EXPECT_EQ(window->zoom_label_->text(), TrellisWindow::ZoomText(Diagram().Zoom()));
  // The label shows two percentages once the directions differ, where a common zoom needs just
  // one.
  EXPECT_TRUE(window->zoom_label_->text().contains(QStringLiteral(" % × ")));
  EXPECT_FALSE(window->zoom_out_button_->isEnabled()) << "no further than the whole trellis";
  Click(window->end_button_);
  // The fitted diagram is no larger than the viewport, so its footer coordinates can be compared
  // with the viewport's height directly.
  EXPECT_GE(Diagram().FooterTop() + Diagram().FooterHeight(), 0);
  EXPECT_LE(Diagram().FooterTop() + Diagram().FooterHeight(), Viewport().height())
      << "the decoded bits in sight";
  Click(window->zoom_in_button_);
  EXPECT_TRUE(window->zoom_out_button_->isEnabled());
}

// "Einpassen" fills the view with trellises of every shape, each direction as
// far as it goes, and never beyond the largest zoom.
struct FitCase {
  const char* name;
  // Handed to OpenAt(), so its length decides the number of states and with it the height.
  const char* row;
  std::size_t steps;
  // Whether the fitted trellis takes more than 95 % of the viewport in this direction. If false,
  // the largest zoom must have stopped it, and the test checks that too.
  bool fills_width;
  bool fills_height;
};

class TrellisFitTest : public TrellisZoomTest, public ::testing::WithParamInterface<FitCase> {};

// Compares the fitted size with the viewport in each direction separately, since the two zooms are
// independent of each other.
TEST_P(TrellisFitTest, FillsTheViewInBothDirections) {
  const FitCase& c = GetParam();
  OpenAt(c.row, c.steps);
  Click(Trellis()->end_button_);
  Click(Trellis()->fit_button_);
  const QSize whole = Diagram().Size();
  const TrellisDiagram::Zooms zoom = Diagram().Zoom();
  EXPECT_LE(whole.width(), Viewport().width());
  EXPECT_LE(whole.height(), Viewport().height());
  // Multiplied before dividing, as integer division of 95 by 100 would give 0. A viewport 880
  // pixels wide sets the mark at 836.
  EXPECT_EQ(whole.width() > Viewport().width() * 95 / 100, c.fills_width) << whole.width();
  EXPECT_EQ(whole.height() > Viewport().height() * 95 / 100, c.fills_height) << whole.height();
  // A direction that does not fill the view is at the largest zoom.
  if (!c.fills_width) {
    EXPECT_DOUBLE_EQ(zoom.horizontal, Diagram().MaxZoom());
  }
  if (!c.fills_height) {
    EXPECT_DOUBLE_EQ(zoom.vertical, Diagram().MaxZoom());
  }
  EXPECT_EQ(Trellis()->view_->VisibleArea().topLeft(), QPoint(0, 0));
  // A bar may be visible yet have nothing to scroll, so the check fails just when it is shown and
  // has a range.
  EXPECT_FALSE(Trellis()->view_->horizontalScrollBar()->isVisible() &&
               Trellis()->view_->horizontalScrollBar()->maximum() > 0);
  EXPECT_GT(RedPixels(), 20) << "the path drawn";
}

// With one step and two states, "11" reaches the largest zoom both ways. "10000001" has 128 states
// and one step, so it fills the height alone. The others are big enough to fill both directions.
INSTANTIATE_TEST_SUITE_P(Shapes, TrellisFitTest,
                         ::testing::Values(FitCase{"long_and_low", "101", 60, true, true},
                                           FitCase{"square", "100111", 40, true, true},
                                           FitCase{"short_grows_to_the_largest_zoom", "11", 1,
                                                   false, false},
                                           FitCase{"tall_and_short", "10000001", 1, false, true},
                                           FitCase{"largest", "1000000000000001", 300, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Above zoom 1 the text grows with the lesser zoom, up to twice its size;
// below, it keeps its size.
TEST_F(TrellisZoomTest, TextGrowsWithTheZoomUpToALimit) {
  OpenAt("1011", 30);
  TrellisWindow* window = Trellis();
  Click(window->end_button_);
  // Looks at the labels in sight. With none in sight it returns 0, which fails the comparison with
  // the expected label height.
  const auto tallest_label = [&] {
    int height = 0;
    for (const QRect& label : Diagram().NodeLabelRects(window->view_->VisibleArea())) {
      height = std::max(height, label.height());
    }
    return height;
  };
  struct Step {
    TrellisDiagram::Zooms zoom;
    double text_scale;
  };
  // The expected scale is the lesser of the two zooms, held between 1 and 2: {0.8, 0.8} gives 1,
  // {4, 1.25} gives 1.25 and {4, 4} gives 2.
  for (const Step& step : {Step{{1, 1}, 1}, Step{{0.8, 0.8}, 1}, Step{{1.5, 1.5}, 1.5},
                           Step{{4, 4}, 2}, Step{{4, 1.25}, 1.25}, Step{{1.25, 4}, 1.25}}) {
    SCOPED_TRACE(step.zoom.horizontal);
    SCOPED_TRACE(step.zoom.vertical);
    window->SetZoom(step.zoom, QPointF(0, 0));
    EXPECT_DOUBLE_EQ(Diagram().TextScale(), step.text_scale);
    // Heights are whole pixels, so the scaled constant is rounded to the nearest one, as in the
    // comparisons that follow.
    EXPECT_EQ(Diagram().HeaderHeight(), std::lround(TrellisDiagram::kHeader * step.text_scale));
    EXPECT_EQ(Diagram().FooterHeight(), std::lround(TrellisDiagram::kFooter * step.text_scale));
    EXPECT_TRUE(Diagram().MetricsShown());
    EXPECT_EQ(tallest_label(), std::lround(TrellisDiagram::kLabelHeight * step.text_scale));
    EXPECT_EQ(Diagram().Size().height(), Diagram().FooterTop() + Diagram().FooterHeight());
    // The first row reaches half a row above its nodes, and that part must not slide under the
    // header when the text grows.
    EXPECT_GE(Diagram().NodeY(0) - Diagram().Row() / 2, Diagram().HeaderHeight());
  }
}

// Labels at every zoom: none overlaps another, each lies in its node's row,
// and each has a background that the branches run under.
struct LabelCase {
  const char* name;
  const char* row;
  std::size_t steps;
  bool punctured;
  // State of the checkbox that adds the branch symbols to the metrics, which leaves less room for
  // each label.
  bool symbols;
  double zoom;  // 0: fitted
};

class TrellisLabelTest : public TrellisZoomTest, public ::testing::WithParamInterface<LabelCase> {};

// Checks the labels twice: first the rectangles the diagram reports, pair by pair, then the pixels
// actually painted at those places.
TEST_P(TrellisLabelTest, NeverOverlapAndCoverTheBranches) {
  const LabelCase& c = GetParam();
  OpenAt(c.row, c.steps, c.punctured);
  TrellisWindow* window = Trellis();
  window->show_symbols_->setChecked(c.symbols);
  if (c.zoom == 0) {
    window->FitToView();
  } else {
    window->SetZoom(c.zoom, QPointF(0, 0));
  }
  Click(window->end_button_);
  // Halfway down, so rows lie above and below the visible part. The area is read after this,
  // because labels and grabbed image have to refer to the same scroll position.
  window->view_->verticalScrollBar()->setValue(window->view_->verticalScrollBar()->maximum() / 2);
  const QRect area = window->view_->VisibleArea();
  const std::vector<QRect> labels = Diagram().NodeLabelRects(area);
  // Below zoom 1 the diagram may leave labels out, so an empty list is accepted there.
  if (c.zoom >= 1) {
    EXPECT_FALSE(labels.empty());
  }
  for (std::size_t i = 0; i < labels.size(); ++i) {
    for (std::size_t j = i + 1; j < labels.size(); ++j) {
      // Rectangles intersect once they share a pixel, so labels that merely touch pass. Starting j
      // at i + 1 takes each pair once and never compares a label with itself.
      ASSERT_FALSE(labels[i].intersects(labels[j]))
          << "labels " << i << " and " << j << " at (" << labels[i].x() << ", " << labels[i].y()
          << ") and (" << labels[j].x() << ", " << labels[j].y() << ")";
    }
  }
  // The ring just inside each label's edge holds no text: white, whatever
  // branch runs under it.
  const QImage image = window->view_->viewport()->grab().toImage();
  const int header = Diagram().HeaderHeight();
  const int left = Diagram().LabelWidth();
  int checked = 0;
  for (const QRect& label : labels) {
    // Moves the label from diagram to view coordinates: with the area starting at (200, 100), a
    // label at (250, 130) lies at (50, 30) in the image.
    const QRect in_view = label.translated(-area.topLeft());
    // Header and state labels cover the scrolled diagram, so pixels there say nothing about a
    // label beneath them. right() and bottom() are the last pixels inside, hence >= against width
    // and height.
    if (in_view.top() < header || in_view.left() < left || in_view.right() >= image.width() ||
        in_view.bottom() >= image.height()) {
      continue;  // under the header or the state labels, or cut at the edge
    }
    for (int x = in_view.left(); x <= in_view.right(); ++x) {
      ASSERT_EQ(image.pixelColor(x, in_view.top()), QColor(Qt::white)) << x;
      ASSERT_EQ(image.pixelColor(x, in_view.bottom()), QColor(Qt::white)) << x;
    }
    ++checked;
  }
  if (c.zoom >= 1) {
    // Without a minimum the test would also pass if the loop had skipped all labels.
    EXPECT_GE(checked, 10);
  }
}

// Zoom 0 goes through FitToView(), the others through SetZoom(). The ten-digit row gives 512
// states over 400 steps, far more than the view can show at once.
INSTANTIATE_TEST_SUITE_P(
    Zooms, TrellisLabelTest,
    ::testing::Values(LabelCase{"default_zoom_1", "100111", 40, false, false, 1},
                      LabelCase{"symbols_zoom_1", "100111", 40, false, true, 1},
                      LabelCase{"punctured_symbols", "100111", 40, true, true, 1},
                      LabelCase{"symbols_zoomed_in", "100111", 40, false, true, 2.44},
                      LabelCase{"symbols_largest_zoom", "1011", 30, false, true, 4},
                      LabelCase{"symbols_zoomed_out", "100111", 40, false, true, 0.8},
                      LabelCase{"metrics_only_fit", "100111", 40, false, true, 0.64},
                      LabelCase{"fitted", "100111", 40, false, true, 0},
                      LabelCase{"wide_metrics", "1000000001", 400, false, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Through the window: the red path strikes through no label but its own
// metrics (drawn in red), and no grey branch runs through a symbol label
// other than the one it belongs to.
struct StrikeCase {
  const char* name;
  const char* row;
  std::size_t steps;
  bool punctured;
  double zoom;
};

class TrellisStrikeTest : public TrellisZoomTest,
                          public ::testing::WithParamInterface<StrikeCase> {};

// Works in two parts: the first searches the painted pixels of the labels in sight for red, the
// second tests the layout's geometry for the whole trellis, out of sight included.
TEST_P(TrellisStrikeTest, NoLineRunsThroughALabel) {
  const StrikeCase& c = GetParam();
  OpenAt(c.row, c.steps, c.punctured);
  TrellisWindow* window = Trellis();
  window->show_symbols_->setChecked(true);
  window->SetZoom(c.zoom, QPointF(0, 0));
  Click(window->end_button_);
  window->view_->horizontalScrollBar()->setValue(0);
  window->view_->verticalScrollBar()->setValue(0);
  const QRect area = window->view_->VisibleArea();
  const QImage image = window->view_->viewport()->grab().toImage();
  // Fetched after the zoom is set, because the boxes and branches have to match the picture just
  // grabbed.
  const TrellisLabelLayout layout = Diagram().Layout();
  const DecoderTrace& trace = Diagram().Trace();
  std::vector<QRect> red_text;  // the path's own metrics
  // The path has one state more than there are steps, as it includes the start state at index 0;
  // hence <=.
  for (std::size_t l = 0; l <= Diagram().Steps(); ++l) {
    const LayoutBox box = layout.MetricBox(l, trace.path[l]);
    // Widens the fractional box to whole pixels, so that it can be found by equality among the
    // rectangles from NodeLabelRects().
    red_text.push_back(
        QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom)).toAlignedRect());
  }
  int labels = 0;
  for (const QRect& label : Diagram().NodeLabelRects(area)) {
    if (std::find(red_text.begin(), red_text.end(), label) != red_text.end()) {
      continue;
    }
    const QRect in_view = label.translated(-area.topLeft());
    if (in_view.top() < Diagram().HeaderHeight() || in_view.left() < Diagram().LabelWidth() ||
        in_view.right() >= image.width() || in_view.bottom() >= image.height()) {
      continue;
    }
    ++labels;
    for (int y = in_view.top(); y <= in_view.bottom(); ++y) {
      for (int x = in_view.left(); x <= in_view.right(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        // Looser than an exact match, to catch blended pixels too. The path colour over white
        // falls below 100 in green from about 65 % coverage on.
        ASSERT_FALSE(pixel.red() > 150 && pixel.green() < 100 && pixel.blue() < 100)
            << "red at (" << x << ", " << y << ") in the label at (" << in_view.x() << ", "
            << in_view.y() << ")";
      }
    }
  }
  EXPECT_GT(labels, 10);
  // The symbols shown sit by their own branch: every other branch keeps out.
  int symbols = 0;
  // Starts at 1 because a branch is named by the step and state it leads into, and nothing leads
  // into step 0.
  for (std::size_t l = 1; l <= Diagram().Steps(); ++l) {
    for (std::size_t s = 0; s < trace.States(); ++s) {
      const std::optional<LayoutBox> box = layout.SymbolBox(l, s);
      // No box means that this branch shows no symbol, so there is nothing to keep clear.
      if (!box) {
        continue;
      }
      ++symbols;
      for (std::size_t t = 0; t < trace.States(); ++t) {
        // Each symbol is tested against the branches into all states of the same step; its own
        // branch is exempt, since the symbol sits next to it.
        ASSERT_TRUE(t == s || !SegmentCrossesBox(layout.Branch(l, t), *box))
            << "the branch into (" << l << ", " << t << ") through the symbol of " << s;
      }
    }
  }
  // Above this number of states symbols are left out altogether, so the count must be exactly 0,
  // even with the checkbox set.
  if (trace.States() <= TrellisLabelLayout::kMaxSymbolStates) {
    EXPECT_GT(symbols, 0);
  } else {
    EXPECT_EQ(symbols, 0);
  }
}

// Row lengths from two to seven digits give 2 to 64 states, with and without puncturing, so the
// label layout is tested from sparse to dense.
INSTANTIATE_TEST_SUITE_P(
    Codes, TrellisStrikeTest,
    ::testing::Values(StrikeCase{"k2", "11", 20, false, 1}, StrikeCase{"k3", "111", 20, false, 1},
                      StrikeCase{"k4_punctured", "1011", 24, true, 1},
                      StrikeCase{"k5_zoomed", "10011", 20, false, 2},
                      StrikeCase{"k6", "100111", 40, false, 1},
                      StrikeCase{"k6_punctured_zoomed", "100111", 40, true, 1.5},
                      StrikeCase{"k7", "1000011", 20, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The red path is whole at every zoom: no label's background chops it.
TEST_F(TrellisZoomTest, ThePathIsNeverChoppedByALabel) {
  OpenAt("100111", 40);
  TrellisWindow* window = Trellis();
  window->show_symbols_->setChecked(true);
  Click(window->end_button_);
  for (const double zoom : {1.0, 0.8, 0.64, 0.56, 0.5, 2.0}) {
    SCOPED_TRACE(zoom);
    // Both scroll bars are reset after this, because the new zoom changes their ranges and the
    // samples rely on the first steps being in sight.
    window->SetZoom(zoom, QPointF(0, 0));
    window->view_->horizontalScrollBar()->setValue(0);
    window->view_->verticalScrollBar()->setValue(0);
    const QRect area = window->view_->VisibleArea();
    const QImage image = window->view_->viewport()->grab().toImage();
    const DecoderTrace& trace = Diagram().Trace();
    int sampled = 0;
    for (std::size_t l = 1; l <= Diagram().Steps(); ++l) {
      const QPointF from(Diagram().NodeX(l - 1), Diagram().NodeY(trace.path[l - 1]));
      const QPointF to(Diagram().NodeX(l), Diagram().NodeY(trace.path[l]));
      // Samples the straight line between two nodes at its quarter points, away from the nodes
      // themselves. From (100, 50) to (180, 90), t = 0.25 gives (120, 60).
      for (const double t : {0.25, 0.5, 0.75}) {
        const QPoint p = (from + t * (to - from)).toPoint() - area.topLeft();
        if (p.x() < Diagram().LabelWidth() || p.y() < Diagram().HeaderHeight() ||
            p.x() >= image.width() || p.y() >= image.height()) {
          continue;  // under the state labels or the header, or out of sight
        }
        const QColor pixel = image.pixelColor(p);
        // Allows for blending: a sample rounded to whole pixels may hit the edge of the line, but
        // a white label background fails on green and blue.
        ASSERT_TRUE(pixel.red() > 150 && pixel.green() < 120 && pixel.blue() < 120)
            << "step " << l << " at t = " << t << ": " << pixel.name().toStdString();
        ++sampled;
      }
    }
    // Zoomed in, fewer steps fit into the view, so fewer samples are demanded.
    EXPECT_GT(sampled, zoom > 1 ? 10 : 20);
  }
}

// The top row's labels (its state label and its nodes' metric labels) stay
// below the header at every zoom, the overview included.
TEST_F(TrellisZoomTest, TheTopRowsLabelsAreNeverCut) {
  OpenAt("100111", 40);
  TrellisWindow* window = Trellis();
  Click(window->end_button_);
  // Taken before the loop, so the fitted zoom, which differs by direction, is tested next to the
  // equal pairs.
  const TrellisDiagram::Zooms fitted = window->MinimumZooms();
  // The element type has to be spelled out, as a braced pair such as {1, 1} has no type of its own
  // that the loop could deduce.
  for (const TrellisDiagram::Zooms zoom : std::vector<TrellisDiagram::Zooms>{
           {1, 1}, {0.8, 0.8}, {0.64, 0.64}, {0.5, 0.5}, {0.3, 0.3}, fitted, {2, 2}, {4, 4}}) {
    SCOPED_TRACE(zoom.vertical);
    window->SetZoom(zoom, QPointF(0, 0));
    window->view_->verticalScrollBar()->setValue(0);
    // Room for the state label above its node's centre, growing with the text: 7 pixels at text
    // scale 1, 14 at scale 2.
    EXPECT_GE(Diagram().NodeY(0) - 7 * Diagram().TextScale(), Diagram().HeaderHeight())
        << "state label";
    for (const QRect& label : Diagram().NodeLabelRects(window->view_->VisibleArea())) {
      // Label positions are diagram coordinates. They compare directly with the fixed header
      // because the view is scrolled to the top.
      EXPECT_GE(label.top(), Diagram().HeaderHeight()) << "label at y = " << label.top();
    }
    EXPECT_EQ(Diagram().Size().height(), Diagram().FooterTop() + Diagram().FooterHeight());
  }
}

TEST_F(TrellisZoomTest, FooterStaysBelowTheLastRow) {
  OpenAt("100111", 40);
  Click(Trellis()->end_button_);
  for (const double zoom : {4.0, 1.0, 0.5, 1e-3}) {
    Trellis()->SetZoom(zoom, QPointF(0, 0));
    const std::size_t last = Diagram().Trace().States() - 1;
    // The last row reaches half a row below its nodes, and the footer may begin no earlier, even
    // at an extremely small zoom.
    EXPECT_GE(Diagram().FooterTop(), Diagram().NodeY(last) + Diagram().Row() / 2) << zoom;
    EXPECT_EQ(Diagram().Size().height(), Diagram().FooterTop() + Diagram().FooterHeight());
  }
  // At zoom 1 the view shows the upper rows: no footer over them.
  Trellis()->SetZoom(1, QPointF(0, 0));
  Trellis()->view_->verticalScrollBar()->setValue(0);
  EXPECT_GT(Diagram().FooterTop(), Trellis()->view_->VisibleArea().bottom());
}

// The largest trellis fitted: an overview, one line per pixel column.
TEST_F(TrellisZoomTest, LargestTrellisFitsAsAnOverview) {
  OpenAt("1000000000000001", 1024);
  Click(Trellis()->end_button_);
  Click(Trellis()->fit_button_);
  // 1024 steps share less than 900 pixels, under one pixel each, and 32768 states share under 500,
  // more than 65 to a pixel row. Single nodes cannot be drawn at that scale.
  EXPECT_LT(Diagram().Zoom().horizontal, 0.05);
  EXPECT_LT(Diagram().Zoom().vertical, 0.05);
  EXPECT_FALSE(Diagram().DrawsNodes(Trellis()->view_->VisibleArea()));
  const QImage image = Trellis()->view_->viewport()->grab().toImage();
  int red = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Counts strongly red pixels rather than the exact path colour, so blended ones are
      // included.
      red += image.pixelColor(x, y).red() > 180 && image.pixelColor(x, y).green() < 100;
    }
  }
  EXPECT_GT(red, 200) << "the decoded path";
}

// Images hold the whole diagram; where that needs less, one message says so.
struct ImageCase {
  const char* name;
  const char* row;
  std::size_t steps;
  // Serves as the file's ending and also decides whether the PNG or the SVG plan is expected.
  const char* suffix;
  // The picture has to be made smaller to stay within the limits on side length and pixel count.
  bool scaled;
  // Nodes are not drawn one by one. This may be needed without any reduction, so the two flags are
  // independent.
  bool overview;
};

class TrellisImageTest : public TrellisZoomTest, public ::testing::WithParamInterface<ImageCase> {};

// The plan is computed first and then compared with three results of the save: the message shown,
// the size of the file and the unchanged zoom of the view.
TEST_P(TrellisImageTest, HoldsTheWholeDiagramOrSaysWhy) {
  const ImageCase& c = GetParam();
  OpenAt(c.row, c.steps);
  Click(Trellis()->end_button_);
  // Moves the view off its default zoom, so a save that set the zoom for its own drawing and did
  // not restore it would be noticed.
  Click(Trellis()->zoom_in_button_);
  const TrellisDiagram::Zooms zoom = Diagram().Zoom();
  const bool svg = QString::fromLatin1(c.suffix) == QStringLiteral(".svg");
  const TrellisWindow::ImagePlan plan = Trellis()->PlanImage(svg);
  EXPECT_EQ(plan.scaled, c.scaled);
  EXPECT_EQ(plan.overview, c.overview);
  EXPECT_LE(plan.size.width(), TrellisWindow::kMaxImageSide);
  EXPECT_LE(plan.size.height(), TrellisWindow::kMaxImageSide);
  // Widened before multiplying: two sides of 100000 pixels would give 10^10, more than an int
  // holds.
  EXPECT_LE(std::int64_t{plan.size.width()} * plan.size.height(), TrellisWindow::kMaxImagePixels);

  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("bild") + QString::fromLatin1(c.suffix));
  {
    SaveFileAnswers answers(file);
    Click(Trellis()->save_image_button_);
  }
  EXPECT_DOUBLE_EQ(Diagram().Zoom().horizontal, zoom.horizontal) << "the view keeps its zoom";
  EXPECT_DOUBLE_EQ(Diagram().Zoom().vertical, zoom.vertical);
  if (c.scaled || c.overview) {
    ASSERT_EQ(boxes_.requests().size(), 1u);
    EXPECT_EQ(boxes_.requests()[0].text, Trellis()->ImageNote(plan, svg));
    EXPECT_TRUE(boxes_.requests()[0].text.startsWith(
        QStringLiteral("Das Trellis-Diagramm ist zu groß für ein ")));
    // The message must name a reduction exactly when there is one; the next line asks the same of
    // the overview.
    EXPECT_EQ(boxes_.requests()[0].text.contains(QStringLiteral("verkleinert auf")), c.scaled);
    EXPECT_EQ(boxes_.requests()[0].text.contains(QStringLiteral("als Überblick")), c.overview);
  } else {
    EXPECT_TRUE(boxes_.requests().empty());
  }
  if (svg) {
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray content = saved.readAll();
    EXPECT_TRUE(content.contains(QStringLiteral("viewBox=\"0 0 %1 %2\"")
                                     .arg(plan.size.width())
                                     .arg(plan.size.height())
                                     .toLatin1()));
    // The label of the middle state: outside the part in sight.
    EXPECT_TRUE(content.contains(Diagram().StateLabel(Diagram().Trace().States() / 2).toLatin1()));
    if (c.overview && !c.scaled) {
      EXPECT_FALSE(Trellis()->PlanImage(false).overview) << "a PNG draws more nodes one by one";
    }
  } else {
    // A missing or unreadable file gives a null image of size 0 x 0, so the comparison fails in
    // that case as well.
    const QImage image(file);
    EXPECT_EQ(image.size(), plan.size);
  }
}

// The small cases must save without a message. "many_nodes_svg" is the one case that is an
// overview but not scaled, and so the one that reaches the comparison with the PNG plan.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TrellisImageTest,
    ::testing::Values(ImageCase{"small_png", "100111", 40, ".png", false, false},
                      ImageCase{"small_svg", "100111", 40, ".svg", false, false},
                      // 33411 nodes: too many to write one by one into an SVG.
                      ImageCase{"many_nodes_svg", "10000001", 260, ".svg", false, true},
                      // 917592 pixels high.
                      ImageCase{"tall_png", "1000000000000001", 4, ".png", true, true},
                      ImageCase{"tall_svg", "1000000000000001", 4, ".svg", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viterbi

namespace viterbi {
namespace {

// A PNG drawn band by band on its own thread holds the very pixels of one
// picture of the whole diagram, nodes one by one or as an overview.
struct BandCase {
  const char* name;
  const char* row;
  std::size_t steps;
  bool punctured;
  double zoom;
  // Chooses the limit passed to the painter: 0 forces the overview, the largest number forces
  // single nodes.
  bool overview;
  int scale = 1;        // image pixels per diagram pixel
  bool figure = false;  // as saved: caption, no step highlight
};

class TrellisBandTest : public TrellisZoomTest, public ::testing::WithParamInterface<BandCase> {};

// Paints the diagram in one go as the reference, lets RenderTrellisPng produce the same picture,
// and compares the two pixel by pixel. A seam between bands would show as a mismatch at its
// coordinates.
TEST_P(TrellisBandTest, GivesTheSamePixelsAsOnePicture) {
  const BandCase& c = GetParam();
  OpenAt(c.row, c.steps, c.punctured);
  Trellis()->show_symbols_->setChecked(true);
  Click(Trellis()->end_button_);
  // A copy, so the zoom set next leaves the window's diagram alone. The size is read after that,
  // as it depends on the zoom.
  TrellisDiagram diagram = c.figure ? Trellis()->Figure() : Diagram();
  diagram.SetZoom(c.zoom);
  const QSize size = diagram.Size();
  const std::uint64_t detail_nodes = c.overview ? 0 : std::numeric_limits<std::uint64_t>::max();
  // A new QImage is not initialised, so painting has to cover all of it, background included, for
  // the comparison to hold.
  QImage whole(size * c.scale, QImage::Format_RGB32);
  {
    QPainter painter(&whole);
    // Paint() goes on working in diagram pixels while the painter enlarges them, so the rectangle
    // passed below is the unscaled size.
    painter.scale(c.scale, c.scale);
    diagram.Paint(painter, QRect(QPoint(0, 0), size), detail_nodes);
  }
  std::int64_t calls = 0;
  // Starts below 0 so that a first report of 0 passes the check for rising progress.
  std::int64_t last_done = -1;
  std::int64_t last_total = -1;
  const std::optional<QByteArray> png = RenderTrellisPng(
      diagram, size, c.scale, detail_nodes, [&](std::int64_t done, std::int64_t total) {
        EXPECT_GE(done, last_done) << "progress never goes back";
        ++calls;
        last_done = done;
        last_total = total;
        // Tells the renderer to carry on.
        return true;
      });
  ASSERT_TRUE(png.has_value());
  // Needed besides the next check: without a single call both values would still be -1 and compare
  // equal.
  EXPECT_GE(calls, 1);
  EXPECT_EQ(last_done, last_total) << "the last call reports the end";
  // Both pictures are brought to the same format, so that pixel() returns comparable values
  // whatever format the PNG was stored in.
  const QImage banded = QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_RGB32);
  // Fatal, because the loops below take their limits from one image and read both.
  ASSERT_EQ(banded.size(), whole.size());
  for (int y = 0; y < whole.height(); ++y) {
    for (int x = 0; x < whole.width(); ++x) {
      ASSERT_EQ(banded.pixel(x, y), whole.pixel(x, y)) << "at (" << x << ", " << y << ")";
    }
  }
}

// Pairs single nodes and overview with normal, reduced and enlarged zoom. The last two render the
// captioned figure at scale 3 and 2, the other rows rely on the defaults.
INSTANTIATE_TEST_SUITE_P(
    Pictures, TrellisBandTest,
    ::testing::Values(BandCase{"nodes", "100111", 40, false, 1, false},
                      BandCase{"punctured_nodes", "1011", 30, true, 1, false},
                      BandCase{"nodes_reduced", "10000001", 200, false, 0.3, false},
                      BandCase{"overview_tall", "1000000000000001", 4, false, 0.01, true},
                      BandCase{"overview_long", "100000001", 3000, false, 0.1, true},
                      BandCase{"text_grown", "1011", 12, false, 2.5, false},
                      BandCase{"figure_scaled", "100111", 40, true, 1, false, 3, true},
                      BandCase{"figure_overview_scaled", "100000001", 200, false, 0.1, true, 2,
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

// "Abbrechen" while a PNG is drawn writes nothing and says nothing.
TEST_F(TrellisZoomTest, CancelledPngWritesNothing) {
  OpenAt("10000001", 60);
  Click(Trellis()->end_button_);
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("bild.png"));
  {
    // The function is asked at each report and cancels once some work is done, so the run is
    // stopped in the middle and not before it began.
    testing::ProgressRecorder progress([](std::int64_t done, std::int64_t) { return done >= 1; });
    SaveFileAnswers answers(file);
    Click(Trellis()->save_image_button_);
    ASSERT_EQ(progress.runs().size(), 1u);
    EXPECT_TRUE(progress.runs()[0].cancelled);
    EXPECT_TRUE(progress.runs()[0].closed);
    // Shows that drawing really ended early; a run that had finished would have equal numbers.
    EXPECT_LT(progress.runs()[0].last_done, progress.runs()[0].last_total);
  }
  EXPECT_FALSE(QFile::exists(file));
  // Cancelling is the user's own choice and not an error, so no message follows.
  EXPECT_TRUE(boxes_.requests().empty());
  EXPECT_TRUE(Trellis()->isVisible());

  // Saved in full, over the run's progress to its end.
  {
    // Created without a function, so nothing cancels this run. The file name is the same as
    // before, which shows that a cancelled save does not stand in the way of the next.
    testing::ProgressRecorder progress;
    SaveFileAnswers answers(file);
    Click(Trellis()->save_image_button_);
    ASSERT_EQ(progress.runs().size(), 1u);
    EXPECT_FALSE(progress.runs()[0].cancelled);
    EXPECT_EQ(progress.runs()[0].request.text, QStringLiteral("Bild wird gespeichert ..."));
    EXPECT_EQ(progress.runs()[0].last_done, progress.runs()[0].last_total);
  }
  // The window has not changed since the save, so a plan computed now has the size used for the
  // file.
  EXPECT_EQ(QImage(file).size(), Trellis()->PlanImage(false).size);
}

}  // namespace
}  // namespace viterbi
