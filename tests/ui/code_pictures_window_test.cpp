/*
 * Opens the window with a code's pictures, the encoder circuit and the state diagram, by way of
 * the main window and the code properties window, and checks what it shows and saves. The expected
 * pictures come from the diagram functions themselves and are compared as SVG text, so the tests
 * cover the window and not the drawing. Open has to come first in each test, since the windows may
 * not exist before; file dialogs are answered by a SaveFileAnswers object that must be alive when
 * the save button is clicked.
 */
#include "ui/code_pictures_window.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "diagrams/encoder_circuit.h"
#include "diagrams/state_diagram.h"
#include "diagrams/svg_writer.h"
#include "ui/code_properties_window.h"
#include "sheets/picture_painter.h"
#include "ui/picture_view.h"
#include "ui/platform/edit.h"
#include "windows_fixture.h"

namespace viterbi {
namespace {

using testing::Click;
using testing::Main;
using testing::SaveFileAnswers;

// Dereferences the result unchecked, so it is only for rows that make a valid code.
Code MadeCode(const CodeRows& rows) {
  return *MakeBinaryCode(rows);
}

class CodePicturesWindowTest : public testing::WindowsTest {
 protected:
  CodePropertiesWindow* Properties() { return Main()->code_properties_window(); }
  CodePicturesWindow* Pictures() {
    // The pictures window is reached through the properties window, so without that one there is
    // none to ask for.
    return Properties() == nullptr ? nullptr : Properties()->pictures_window();
  }

  // The code's properties, then its pictures at `tab`.
  void Open(const CodeRows& code, int tab) {
    Main()->SetCode(code);
    Click(Main()->code_properties_button_);
    ASSERT_NE(Properties(), nullptr);
    // Any tab other than the circuit's leads to the state diagram's button.
    Click(tab == CodePicturesWindow::kCircuitTab ? Properties()->circuit_button_
                                                 : Properties()->state_diagram_button_);
    ASSERT_NE(Pictures(), nullptr);
    ASSERT_TRUE(Pictures()->isVisible());
  }
};

struct PicturesCase {
  const char* name;
  CodeRows code;
  // Whether the picture is drawn; false means that a refusal text stands in its place. The same
  // holds for the state diagram below.
  bool circuit;
  bool state_diagram;
};

// GoogleTest prints a parameter through this operator, found because it is in the type's own
// namespace; otherwise it would print the raw bytes.
std::ostream& operator<<(std::ostream& os, const PicturesCase& c) {
  return os << c.name;
}

// The limits differ: a state diagram needs m = K - 1 of at most 4, a circuit K of at most 8. So
// 11101 with m = 4 still gets both, and 100111 with m = 5 only the circuit. A diagram without a
// circuit cannot occur.
const PicturesCase kPicturesCases[] = {
    {"k3", {{"111", "101", "011"}}, true, true},
    {"k5_punctured", {{"11101", "10011", "11111"}, MatrixRows{"11", "10", "01"}}, true, true},
    {"k6_default", {{"100111", "101011", "111101"}}, true, false},    // m = 5 > 4
    {"k9", {{"111101011", "101110001", "110011101"}}, false, false},  // K > 8
};

class CodePicturesCaseTest : public CodePicturesWindowTest,
                             public ::testing::WithParamInterface<PicturesCase> {};

TEST_P(CodePicturesCaseTest, ShowsEachPictureOrItsRefusal) {
  const PicturesCase& c = GetParam();
  Open(c.code, CodePicturesWindow::kCircuitTab);
  EXPECT_FALSE(Properties()->isEnabled());
  EXPECT_TRUE(boxes_.requests().empty());
  const Code code = MadeCode(c.code);

  const auto circuit = diagrams::EncoderCircuit(code);
  // Holds the table against the diagram function first, so a changed limit shows up here and not
  // as a fault of the window.
  ASSERT_EQ(circuit.ok(), c.circuit);
  EXPECT_EQ(Pictures()->pictures_->currentIndex(), CodePicturesWindow::kCircuitTab);
  EXPECT_EQ(Pictures()->circuit_view_->isVisibleTo(Pictures()), c.circuit);
  EXPECT_EQ(Pictures()->circuit_refusal_->isVisibleTo(Pictures()), !c.circuit);
  EXPECT_EQ(Pictures()->save_button_->isEnabled(), c.circuit);
  if (c.circuit) {
    EXPECT_EQ(diagrams::WriteSvg(Pictures()->circuit_view_->Picture()),
              diagrams::WriteSvg(circuit->picture));
  } else {
    EXPECT_EQ(Pictures()->circuit_refusal_->text().toStdString(), circuit.refusal());
  }

  const auto states = diagrams::StateDiagram(code);
  ASSERT_EQ(states.ok(), c.state_diagram);
  // The tab has to be changed before the checks: a widget on a page that is not current is not
  // visible to the window. The save button follows the current tab, so for k6_default it goes from
  // enabled to disabled.
  Pictures()->pictures_->setCurrentIndex(CodePicturesWindow::kStateDiagramTab);
  EXPECT_EQ(Pictures()->state_diagram_view_->isVisibleTo(Pictures()), c.state_diagram);
  EXPECT_EQ(Pictures()->save_button_->isEnabled(), c.state_diagram);
  if (c.state_diagram) {
    EXPECT_EQ(diagrams::WriteSvg(Pictures()->state_diagram_view_->Picture()),
              diagrams::WriteSvg(states->picture));
  } else {
    EXPECT_EQ(Pictures()->state_diagram_refusal_->text().toStdString(), states.refusal());
    EXPECT_FALSE(Pictures()->state_diagram_refusal_->text().isEmpty());
  }

  Click(Pictures()->close_button_);
  EXPECT_FALSE(Pictures()->isVisible());
  EXPECT_TRUE(Properties()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Codes, CodePicturesCaseTest, ::testing::ValuesIn(kPicturesCases),
                         [](const ::testing::TestParamInfo<PicturesCase>& info) {
                           return info.param.name;
                         });

TEST_F(CodePicturesWindowTest, OpensAtTheChosenPicture) {
  Open({{"111", "101", "011"}}, CodePicturesWindow::kStateDiagramTab);
  EXPECT_EQ(Pictures()->pictures_->currentIndex(), CodePicturesWindow::kStateDiagramTab);
}

TEST_F(CodePicturesWindowTest, SavesSvgAsTheWriterWritesIt) {
  const CodeRows rows{{"111", "101", "011"}};
  Open(rows, CodePicturesWindow::kStateDiagramTab);
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("zustaende.svg"));
  // The dialog suggests a PNG name, but the suffix of the name it returns decides the format.
  SaveFileAnswers answers(name);
  Click(Pictures()->save_button_);
  ASSERT_EQ(answers.requests().size(), 1U);
  EXPECT_EQ(answers.requests()[0].suggested_name, QStringLiteral("zustandsdiagramm.png"));
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(),
            diagrams::WriteSvg(diagrams::StateDiagram(MadeCode(rows))->picture));
  EXPECT_TRUE(boxes_.requests().empty());
}

TEST_F(CodePicturesWindowTest, SavesPngAtTheSlideScale) {
  const CodeRows rows{{"1011011", "1100101", "1111101"}};
  Open(rows, CodePicturesWindow::kCircuitTab);
  QTemporaryDir dir;
  // A name without suffix gets the chosen filter's.
  SaveFileAnswers answers(dir.filePath(QStringLiteral("schaltung")),
                          QStringLiteral("PNG-Bild (*.png)"));
  Click(Pictures()->save_button_);
  const QImage image(dir.filePath(QStringLiteral("schaltung.png")));
  ASSERT_FALSE(image.isNull());
  const diagrams::Picture picture = diagrams::EncoderCircuit(MadeCode(rows))->picture;
  // Rounded up so that a fraction of a pixel at the edge is not cut off: 1000.2 becomes 1001.
  EXPECT_EQ(image.width(), static_cast<int>(std::ceil(picture.width * kPngScale)));
  EXPECT_EQ(image.height(), static_cast<int>(std::ceil(picture.height * kPngScale)));
  // Independent of kPngScale, so lowering that constant too far fails here although the two lines
  // above would still agree.
  EXPECT_GT(image.width(), 1600);
}

TEST_F(CodePicturesWindowTest, ACancelledDialogWritesNothing) {
  Open({{"111", "101", "011"}}, CodePicturesWindow::kCircuitTab);
  QTemporaryDir dir;
  // A null QString is what Qt's file dialogs return when cancelled. The braces matter: with
  // parentheses this line would declare a function.
  SaveFileAnswers answers{QString()};
  Click(Pictures()->save_button_);
  EXPECT_EQ(answers.requests().size(), 1U);
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
  EXPECT_TRUE(boxes_.requests().empty());
}

TEST_F(CodePicturesWindowTest, AFileThatCannotBeWrittenGetsOneMessage) {
  Open({{"111", "101", "011"}}, CodePicturesWindow::kCircuitTab);
  QTemporaryDir dir;
  // The folder "fehlt" is never created, so the file cannot be opened for writing; the last check
  // shows that saving does not create it either.
  SaveFileAnswers answers(dir.filePath(QStringLiteral("fehlt/schaltung.svg")));
  Click(Pictures()->save_button_);
  ASSERT_EQ(boxes_.requests().size(), 1U);
  EXPECT_TRUE(boxes_.requests()[0].text.startsWith(
      QStringLiteral("Das Bild konnte nicht gespeichert werden: ")));
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

}  // namespace
}  // namespace viterbi
