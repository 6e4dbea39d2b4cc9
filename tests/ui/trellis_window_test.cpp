#include "ui/trellis_window.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "engine/convolutional_encoder.h"
#include "engine/engine_messages.h"
#include "engine/punctured_viterbi.h"
#include "engine/puncturing.h"
#include "engine/traced_decoding.h"
#include "engine/viterbi.h"
#include "ui/platform/edit.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/label.h"
#include "windows_fixture.h"

namespace viterbi {
namespace {

using testing::Main;
using testing::Trellis;

using testing::Click;

const QColor kRed(0xD0, 0x10, 0x10);

// Pixels of the red path's colour.
int RedPixels(const QImage& image) {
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
  return RedPixels(Trellis()->view_->viewport()->grab().toImage());
}

// Answers the save dialog with a file of a temporary folder, or cancels.
class SaveFileAnswers {
 public:
  explicit SaveFileAnswers(QString file_name, QString filter = {})
      : previous_(platform::SetSaveFilePresenter(
            [this, file_name, filter](const platform::SaveFileRequest& request) {
              requests_.push_back(request);
              return platform::SaveFileAnswer{file_name, filter};
            })) {}
  ~SaveFileAnswers() { platform::SetSaveFilePresenter(std::move(previous_)); }

  const std::vector<platform::SaveFileRequest>& requests() const { return requests_; }

 private:
  std::vector<platform::SaveFileRequest> requests_;
  platform::SaveFilePresenter previous_;
};

class TrellisWindowTest : public testing::WindowsTest {
 protected:
  void Open() {
    Click(Main()->trellis_button_);
    ASSERT_NE(Trellis(), nullptr);
  }
};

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
  EXPECT_EQ(Trellis()->step_slider_->value(), 2);
  Click(Trellis()->step_back_button_);
  EXPECT_EQ(Trellis()->step_label_->text(), QStringLiteral("Schritt 1 von 40"));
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
  EXPECT_GT(RedPixels(), 200) << "the red path in sight";

  Click(Trellis()->close_button_);
  EXPECT_FALSE(Trellis()->isVisible());
  EXPECT_TRUE(Main()->isEnabled());
}

TEST_F(TrellisWindowTest, ReopensWithTheMainWindowsNewInput) {
  Open();
  Click(Trellis()->end_button_);
  Click(Trellis()->close_button_);
  // Errors injected in the received sequence: the window decodes that one.
  Click(Main()->inject_errors_);
  QString received = Main()->received_sequence_->text();
  received[0] = received[0] == u'0' ? u'1' : u'0';
  Main()->received_sequence_->setText(received);
  PathMetric distance = 0;
  const BitString decoded =
      ViterbiDecode(Main()->received_sequence_->Text(), "100111", "101011", "111101", distance);
  Open();
  EXPECT_EQ(Trellis()->Diagram().Step(), 0u) << "starts over";
  EXPECT_EQ(Trellis()->Diagram().Trace().decoded, decoded);
  EXPECT_EQ(Trellis()->Diagram().Trace().distance, distance);
  EXPECT_EQ(Trellis()->Diagram().ReceivedLabel(1), received.left(3));
}

TEST_F(TrellisWindowTest, PuncturedShowsErasuresAndHalfUnits) {
  Click(Main()->puncturing_);
  Main()->puncturing_rows_[0]->setText(QStringLiteral("11"));
  Main()->puncturing_rows_[1]->setText(QStringLiteral("10"));
  Main()->puncturing_rows_[2]->setText(QStringLiteral("01"));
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
  EXPECT_EQ(diagram.ReceivedLabel(1), QString::fromLatin1(code.substr(0, 2)) + QStringLiteral("–"));
  EXPECT_EQ(diagram.ReceivedLabel(2),
            QString(QLatin1Char(code[2])) + QStringLiteral("–") + QLatin1Char(code[3]));
  // The window's distance is the main window's; the metrics count half units.
  const QString distance_text = Main()->distance_label_->text().section(QLatin1Char(' '), -1);
  Click(Trellis()->end_button_);
  EXPECT_TRUE(Trellis()->caption_label_->text().contains(
      QStringLiteral("Abstand: ") + distance_text +
      QStringLiteral(" (Metriken in halben Bitfehlern: %1)").arg(diagram.Trace().distance)))
      << Trellis()->caption_label_->text().toStdString();
  EXPECT_TRUE(Trellis()->caption_label_->text().contains(QStringLiteral("P = (11, 10, 01)")));
}

TEST_F(TrellisWindowTest, StateLabelsShowTheMostRecentBitFirst) {
  Open();
  const TrellisDiagram& diagram = Trellis()->Diagram();
  EXPECT_EQ(diagram.StateLabel(0), QStringLiteral("00000"));
  EXPECT_EQ(diagram.StateLabel(16), QStringLiteral("10000"));  // bit just taken in
  EXPECT_EQ(diagram.StateLabel(1), QStringLiteral("00001"));
  // Input 1 from state 0 leads to 10000.
  EXPECT_EQ(diagram.Trace().InputBit(16), 1u);
  EXPECT_EQ(diagram.Trace().Predecessor(16, 0), 0u);
}

struct RefusedCase {
  std::string name;
  QString row1, row2, row3;
  int received_length;
  QString message;
};

class TrellisRefusalTest : public testing::WindowsTest,
                           public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(TrellisRefusalTest, RefusesWithOneMessageAndStaysClosed) {
  const RefusedCase& c = GetParam();
  Main()->generator_rows_[0]->setText(c.row1);
  Main()->generator_rows_[1]->setText(c.row2);
  Main()->generator_rows_[2]->setText(c.row3);
  Main()->code_sequence_->setText(QString(c.received_length, QLatin1Char('1')));
  Click(Main()->trellis_button_);
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0].text, c.message);
  EXPECT_TRUE(Trellis() == nullptr || !Trellis()->isVisible());
  EXPECT_TRUE(Main()->isEnabled());
}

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
  Main()->code_sequence_->setText(QString(3 * 1024, QLatin1Char('1')));
  Open();
  ASSERT_TRUE(Trellis()->isVisible());
  ASSERT_TRUE(boxes_.requests().empty());
  const TrellisDiagram& diagram = Trellis()->Diagram();
  EXPECT_FALSE(diagram.Trace().HasAllMetrics());
  EXPECT_TRUE(Trellis()->caption_label_->text().contains(QStringLiteral("nur entlang des Pfads")));
  Click(Trellis()->end_button_);
  EXPECT_GT(RedPixels(), 100) << "the end of the path, at state 0, is in sight";
  EXPECT_LT(Trellis()->ImageArea().width(), diagram.Size().width())
      << "an image of the whole would be too large: the part in sight";
  Trellis()->view_->verticalScrollBar()->setValue(Trellis()->view_->verticalScrollBar()->maximum());
  Trellis()->view_->viewport()->grab();  // draws the far corner
}

TEST_F(TrellisWindowTest, SavesTheDiagramAsPngAndSvg) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  Open();
  Click(Trellis()->end_button_);

  const QString png = folder.filePath(QStringLiteral("bild"));
  {
    SaveFileAnswers answers(png, QStringLiteral("PNG-Bild (*.png)"));
    Click(Trellis()->save_image_button_);
    ASSERT_EQ(answers.requests().size(), 1u);
    EXPECT_EQ(answers.requests()[0].filters,
              QStringLiteral("PNG-Bild (*.png);;SVG-Grafik (*.svg)"));
  }
  const QImage image(png + QStringLiteral(".png"));
  ASSERT_FALSE(image.isNull()) << "the suffix of the chosen filter is added";
  EXPECT_EQ(image.size(), Trellis()->Diagram().Size()) << "the whole diagram";
  EXPECT_GT(RedPixels(image), 1000);

  const QString svg = folder.filePath(QStringLiteral("bild.svg"));
  {
    SaveFileAnswers answers(svg, QStringLiteral("PNG-Bild (*.png)"));
    Click(Trellis()->save_image_button_);
  }
  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray content = file.readAll();
  EXPECT_TRUE(content.contains("<svg"));
  EXPECT_TRUE(content.contains("#d01010")) << "the red path";
  EXPECT_TRUE(boxes_.requests().empty());
}

TEST_F(TrellisWindowTest, CancelledOrUnwritableSaveLosesNothing) {
  QTemporaryDir folder;
  Open();
  {
    SaveFileAnswers cancel{QString()};
    Click(Trellis()->save_image_button_);
  }
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
  EXPECT_TRUE(boxes_.requests().empty());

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
