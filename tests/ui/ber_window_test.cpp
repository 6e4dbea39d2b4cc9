/*
 * Drives the bit error rate window through the main window's button and its own fields, then
 * checks what the user gets: simulated points, chart, messages and saved files. Open brings the
 * window up with the main window's current code, SetSmallRun shortens the run, and a click on
 * start simulates; the tests read the results straight after that click. Code and puncturing have
 * to be set before Open, and single fields after SetSmallRun, which overwrites them. Message
 * boxes, progress and file dialogs go to recorders and prepared answers instead of a user.
 */
#include "ui/ber_window.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPushButton>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analyses/ber_simulation.h"
#include "analyses/ber_table.h"
#include "engine/engine_messages.h"
#include "progress_recorder.h"
#include "analyses/chart_labels.h"
#include "ui/platform/edit.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/label.h"
#include "windows_fixture.h"

namespace viterbi {
namespace {

using testing::Click;
using testing::Main;

// Base of the parameterised suites as well, so a change to Open or SetSmallRun shifts the expected
// numbers there too.
class BerWindowTest : public testing::WindowsTest {
 protected:
  // Can be null until the button has opened the window, so Open checks it before a test uses it.
  BerWindow* Ber() { return Main()->ber_window(); }

  // The ASSERT macros return from the enclosing function and so need it to be void; they end this
  // helper only, not the test that called it.
  void Open() {
    Click(Main()->bit_error_rate_button_);
    ASSERT_NE(Ber(), nullptr);
    ASSERT_TRUE(Ber()->isVisible());
  }

  // A run of seconds: three points, short frames, few errors.
  void SetSmallRun() {
    // From 0 to 4 in steps of 2 gives the points 0, 2 and 4 dB. All values but the start differ
    // from the window's defaults, so the field tests can tell a restored default from a value that
    // was merely typed. The fixed seed makes a run repeatable.
    Ber()->from_->setText(QStringLiteral("0"));
    Ber()->to_->setText(QStringLiteral("4"));
    Ber()->step_->setText(QStringLiteral("2"));
    Ber()->frame_length_->setText(QStringLiteral("200"));
    Ber()->error_target_->setText(QStringLiteral("20"));
    Ber()->max_bits_->setText(QStringLiteral("20000"));
    Ber()->seed_->setText(QStringLiteral("3"));
  }

  // A member, so it is in place before a test body opens anything and outlives every run the body
  // starts. An empty runs() shows that a click started no run.
  testing::ProgressRecorder progress_;
};

// The code rate follows from the puncturing: two columns stand for two information bits, and the
// rows 11, 10 and 00 keep 2 + 1 + 0 = 3 coded bits, hence R = 2/3 in the label. The main window is
// disabled while this one is open and usable again once it closes.
TEST_F(BerWindowTest, OpensOverTheMainWindowWithItsCode) {
  // Tab order and pixel geometry are pinned here, so moving the button in the main window means
  // changing these two lines as well.
  EXPECT_EQ(Main()->bit_error_rate_button_->nextInFocusChain(), Main()->exercises_button_);
  EXPECT_EQ(Main()->bit_error_rate_button_->geometry(), QRect(172, 480, 140, 25));
  Main()->puncturing_->setChecked(true);
  Main()->puncturing_rows_[0]->setText(QStringLiteral("11"));
  Main()->puncturing_rows_[1]->setText(QStringLiteral("10"));
  Main()->puncturing_rows_[2]->setText(QStringLiteral("00"));
  Open();
  EXPECT_FALSE(Main()->isEnabled());
  EXPECT_EQ(Ber()->code_label_->text(),
            QStringLiteral("G = (100111, 101011, 111101)    P = (11, 10, 00)    Coderate R = 2/3"));
  EXPECT_EQ(Ber()->from_->text(), QStringLiteral("0"));
  EXPECT_EQ(Ber()->to_->text(), QStringLiteral("7"));
  EXPECT_EQ(Ber()->step_->text(), QStringLiteral("0,5"));
  EXPECT_TRUE(Ber()->hard_->isChecked() && Ber()->soft3_->isChecked() && Ber()->soft_->isChecked());
  EXPECT_TRUE(boxes_.requests().empty());
  Click(Ber()->close_button_);
  EXPECT_FALSE(Ber()->isVisible());
  EXPECT_TRUE(Main()->isEnabled());
}

// A refused code gives the engine's message once and opens nothing.
TEST_F(BerWindowTest, RefusedCodeStaysClosed) {
  Main()->puncturing_->setChecked(true);
  // With zeros in all three rows not one coded bit would be sent, which is what the engine
  // refuses.
  for (auto* row : Main()->puncturing_rows_) {
    row->setText(QStringLiteral("00"));
  }
  Click(Main()->bit_error_rate_button_);
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0].text, QString::fromUtf8(messages::kPuncturingWithoutOne));
  // A window that was never created and one that exists but is hidden both pass. The null test
  // comes first, so isVisible is not called through a null pointer.
  EXPECT_TRUE(Ber() == nullptr || !Ber()->isVisible());
  EXPECT_TRUE(Main()->isEnabled());
}

TEST_F(BerWindowTest, StartDrawsTheTheoryAndEveryPoint) {
  Open();
  SetSmallRun();
  Click(Ber()->start_button_);
  EXPECT_TRUE(boxes_.requests().empty());
  ASSERT_EQ(Ber()->Points().size(), 3u);
  EXPECT_EQ(Ber()->status_label_->text(), QStringLiteral("3 von 3 Punkten fertig."));
  // One progress run covers all three points together, not one run for each.
  ASSERT_EQ(progress_.runs().size(), 1u);
  EXPECT_EQ(progress_.runs()[0].request.caption, QStringLiteral("Bitfehlerrate"));

  // The same points as the simulation gives them without the window.
  const BerSettings settings = *Ber()->ReadSettings();
  std::vector<BerPoint> expected;
  // Runs the same accepted code and settings, seed included, without the window. The callback
  // copies each point as it is finished; since both runs draw the same noise, the counts can be
  // compared exactly instead of within a tolerance.
  SimulateBer(*AcceptBerRun(*MakeCode(Main()->Code()), settings),
              {.point_finished = [&](const BerPoint& p) { expected.push_back(p); }});
  // Fatal, because the loop below indexes the window's points with this vector's size; both have
  // to hold three.
  ASSERT_EQ(expected.size(), 3u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Ber()->Points()[i].counts, expected[i].counts) << i;
  }

  // Theory and one series per decision, each with a legend entry.
  QStringList names;
  // Series may go without a name; only named ones are collected, and further names beyond the six
  // expected do not fail the test.
  for (QAbstractSeries* series : Ber()->Chart()->series()) {
    if (!series->name().isEmpty()) {
      names << series->name();
    }
  }
  for (const char* name :
       {"Uncodiert (Theorie)", "Schranke weich", "Schranke hart", "simuliert, hart",
        "simuliert, weich (3 Bit)", "simuliert, weich (unquantisiert)"}) {
    EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
  }
  EXPECT_EQ(Ber()->Theory().status, BoundsStatus::kBounds);
  // The last point, at 4 dB, with its last decision must not lie below the lower end of the axis,
  // where it would be cut off.
  EXPECT_LE(Ber()->RateAxis()->min(), BitErrorRate(expected.back().counts.back().second));
  EXPECT_DOUBLE_EQ(Ber()->RateAxis()->max(), 1.0);
}

// A chart fit to hand out: a title with the code, round Eb/N0 ticks in the
// user's locale, line markers in the legend, and theory curves that stay
// within the axes even where nothing clips them (SVG).
TEST_F(BerWindowTest, TheChartCarriesItsCodeAndStaysInsideItsAxes) {
  // The title gives the generators in octal, three bits to a digit: 100111 is 47, 101011 is 53 and
  // 111101 is 75. These puncturing rows hold four ones in two columns, so R = 2/4 = 1/2.
  Main()->puncturing_->setChecked(true);
  Main()->puncturing_rows_[0]->setText(QStringLiteral("11"));
  Main()->puncturing_rows_[1]->setText(QStringLiteral("10"));
  Main()->puncturing_rows_[2]->setText(QStringLiteral("01"));
  Open();
  EXPECT_EQ(Ber()->Chart()->title(),
            QStringLiteral("G = (47, 53, 75) oktal, P = (11, 10, 01), R = 1/2"));
  EXPECT_TRUE(Ber()->Chart()->localizeNumbers());
  EXPECT_EQ(Ber()->Chart()->locale().decimalPoint(), QStringLiteral(","));
  EXPECT_EQ(Ber()->Chart()->legend()->markerShape(), QLegend::MarkerShapeFromSeries);
  SetSmallRun();
  Click(Ber()->start_button_);
  ASSERT_TRUE(boxes_.requests().empty());

  // The cast gives null if the horizontal axis is of another type, so it is asserted before the
  // ticks are read.
  auto* axis = qobject_cast<QValueAxis*>(Ber()->Chart()->axes(Qt::Horizontal).front());
  ASSERT_NE(axis, nullptr);
  // Dynamic ticks are counted from the anchor, here 0, in steps of the interval, so they fall on
  // round values whatever the ends of the axis are.
  EXPECT_EQ(axis->tickType(), QValueAxis::TicksDynamic);
  EXPECT_EQ(axis->tickAnchor(), 0.0);
  EXPECT_EQ(axis->tickInterval(), EbN0TickStep(axis->min(), axis->max()));
  const double floor = Ber()->RateAxis()->min();
  for (QAbstractSeries* series : Ber()->Chart()->series()) {
    // Line and scatter series both derive from QXYSeries, so one cast reaches the points of either
    // kind.
    for (const QPointF& p : qobject_cast<QXYSeries*>(series)->points()) {
      // The tolerance is relative because the floor is small: for a floor of 1e-6 an absolute 1e-9
      // would already allow a tenth of a percent. At the upper end, 1.0, relative and absolute are
      // the same.
      EXPECT_GE(p.y(), floor * (1 - 1e-9)) << series->name().toStdString();
      EXPECT_LE(p.y(), 1.0 + 1e-9) << series->name().toStdString();
    }
  }
}

// The rate axis's labels: the powers of ten of its range, as superscripts.
QStringList DecadeLabels(double floor) {
  QStringList labels;
  for (const int exponent : Decades(floor, 1.0)) {
    labels << QString::fromUtf8(PowerOfTenLabel(exponent));
  }
  return labels;
}

// Before the first run the empty chart has its axes, ticked and labelled.
TEST_F(BerWindowTest, EmptyChartShowsItsAxes) {
  Open();
  auto* axis = qobject_cast<QValueAxis*>(Ber()->Chart()->axes(Qt::Horizontal).front());
  ASSERT_NE(axis, nullptr);
  // No run has set a range yet, so the axis takes the defaults of the from and to fields, 0 and 7.
  EXPECT_DOUBLE_EQ(axis->min(), 0.0);
  EXPECT_DOUBLE_EQ(axis->max(), 7.0) << "the fields' range";
  EXPECT_DOUBLE_EQ(axis->tickInterval(), 1.0);
  EXPECT_EQ(axis->titleText(), QStringLiteral("Eb/N0 in dB"));
  // Without points to fit, the rate axis starts at 1e-6.
  EXPECT_EQ(Ber()->DecadeAxis()->categoriesLabels(), DecadeLabels(1e-6));
  EXPECT_EQ(Ber()->DecadeAxis()->titleText(), QStringLiteral("Bitfehlerrate"));
  EXPECT_FALSE(Ber()->RateAxis()->labelsVisible()) << "the decade axis labels it";
  // The axes' titles below and left of the plot, not at its top left.
  const QRectF plot = Ber()->Chart()->plotArea();
  EXPECT_GT(plot.width(), 300);
  EXPECT_GT(plot.height(), 300);
}

// The chart's numbers are German whatever the system's locale: decimal
// commas on the Eb/N0 axis, powers of ten on the rate axis.
class BerLocaleTest : public BerWindowTest, public ::testing::WithParamInterface<const char*> {};

// The default locale is changed before Open, so the chart is opened, drawn and saved under it. The
// typed step keeps its decimal comma under each locale, since the fields are read the German way
// too.
TEST_P(BerLocaleTest, NumbersReadTheSame) {
  QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
  Open();
  SetSmallRun();
  // Points at 0, 0.5 and 1 dB. The short range brings a tick at half a decibel; ticks at whole
  // decibels would show no decimal separator to check.
  Ber()->step_->setText(QStringLiteral("0,5"));
  Ber()->to_->setText(QStringLiteral("1"));
  Click(Ber()->start_button_);
  ASSERT_TRUE(boxes_.requests().empty());
  EXPECT_EQ(Ber()->Chart()->locale().decimalPoint(), QStringLiteral(","));
  EXPECT_EQ(Ber()->DecadeAxis()->categoriesLabels(), DecadeLabels(Ber()->RateAxis()->min()));
  // The decade axis is linear in the exponent, so it lines up with the logarithmic rate axis only
  // if its ends are the logarithms of that axis's ends: a minimum of 1e-4 gives -4, the maximum of
  // 1 gives 0.
  EXPECT_DOUBLE_EQ(Ber()->DecadeAxis()->min(), std::log10(Ber()->RateAxis()->min()));
  EXPECT_DOUBLE_EQ(Ber()->DecadeAxis()->max(), 0.0);
  QTemporaryDir folder;
  const QString svg = folder.filePath(QStringLiteral("kurve.svg"));
  {
    // The braces limit the prepared answer to the one dialog opened by the click.
    testing::SaveFileAnswers answer(svg);
    Click(Ber()->save_image_button_);
  }
  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString content = QString::fromUtf8(file.readAll());
  // The angle brackets match the complete text of an SVG element, so digits inside a longer number
  // or a coordinate do not count.
  EXPECT_TRUE(content.contains(QStringLiteral(">0,5<"))) << "the tick at half a decibel";
  EXPECT_FALSE(content.contains(QStringLiteral(">0.5<")));
  // Exponents in the style of printf, such as 1e-01, would mean that the rate axis shows its own
  // labels instead of the powers of ten.
  EXPECT_FALSE(content.contains(QStringLiteral("e-01")));
  EXPECT_FALSE(content.contains(QStringLiteral("E-01")));
  // The legend names the intervals, after the simulated curves.
  QStringList legend;
  for (QLegendMarker* marker : Ber()->Chart()->legend()->markers()) {
    if (!marker->label().isEmpty()) {
      legend << marker->label();
    }
  }
  // indexOf gives -1 for a missing label. Without the interval entry the left side is -1 while the
  // right side is at least 0, so the comparison fails; the joined legend is printed to show what
  // was there.
  EXPECT_EQ(legend.indexOf(QStringLiteral("95-%-Konfidenzintervalle")),
            legend.indexOf(QStringLiteral("simuliert, weich (unquantisiert)")) + 1)
      << legend.join(QStringLiteral(" | ")).toStdString();
}

// C and en_US write a decimal point and de_DE a comma, so a chart that followed the system's
// locale would differ between them.
INSTANTIATE_TEST_SUITE_P(Locales, BerLocaleTest, ::testing::Values("C", "en_US", "de_DE", "fr_CH"));

// A point without bit errors is drawn as its upper bound, named in the legend
// and in the CSV.
TEST_F(BerWindowTest, PointsWithoutErrorsShowTheirUpperBound) {
  // From 0 to 12 in steps of 12 leaves two points, one with many errors and one with none. Only
  // the unquantised decision stays on, so each point has a single count.
  Open();
  SetSmallRun();
  Ber()->from_->setText(QStringLiteral("0"));
  Ber()->to_->setText(QStringLiteral("12"));
  Ber()->step_->setText(QStringLiteral("12"));
  Ber()->hard_->setChecked(false);
  Ber()->soft3_->setChecked(false);
  Click(Ber()->start_button_);
  ASSERT_EQ(Ber()->Points().size(), 2u);
  const ErrorCount none = Ber()->Points()[1].counts.front().second;
  // The rest of the test depends on this: a rate of 0 has no place on a logarithmic axis, which is
  // why the upper end of the confidence interval is drawn for it.
  ASSERT_EQ(none.bit_errors, 0u) << "no errors at 12 dB";
  ASSERT_GT(none.bits, 0u);
  const double high = ConfidenceInterval95(none).high;

  int marks = 0;
  bool named = false;
  for (QAbstractSeries* series : Ber()->Chart()->series()) {
    auto* scatter = qobject_cast<QScatterSeries*>(series);
    // Curves are line series, for which the cast gives null; only marks are looked at here.
    if (scatter == nullptr) {
      continue;
    }
    if (scatter->name() == QStringLiteral("ohne Bitfehler: obere 95-%-Grenze")) {
      named = true;
      EXPECT_EQ(scatter->brush().color(), QColor(Qt::white)) << "an open marker";
    }
    // Applies to scatter series of any name, so no mark may appear for the point at 0 dB, which
    // has errors.
    for (const QPointF& p : scatter->points()) {
      EXPECT_DOUBLE_EQ(p.x(), 12.0);
      EXPECT_DOUBLE_EQ(p.y(), high);
      ++marks;
    }
  }
  // One point without errors times one decision gives one mark.
  EXPECT_EQ(marks, 1);
  EXPECT_TRUE(named);
  // Strictly less, as a mark sitting on the lower edge would leave no room beneath it.
  EXPECT_LT(Ber()->RateAxis()->min(), high) << "the arrow below the mark in sight";
  // The simulated curve holds only the point with errors.
  for (QAbstractSeries* series : Ber()->Chart()->series()) {
    if (series->name() == QStringLiteral("simuliert, weich (unquantisiert)")) {
      EXPECT_EQ(qobject_cast<QXYSeries*>(series)->count(), 1);
    }
  }

  QTemporaryDir folder;
  const QString csv = folder.filePath(QStringLiteral("kurve.csv"));
  {
    testing::SaveFileAnswers answer(csv);
    Click(Ber()->save_csv_button_);
  }
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  // Header, two points and the empty piece that split leaves after the final line end.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[0].contains(";Anmerkung"));
  EXPECT_FALSE(lines[1].contains(kUpperBoundNote));
  EXPECT_TRUE(lines[2].startsWith("12;"));
  EXPECT_TRUE(lines[2].contains(kUpperBoundNote));
}

TEST_F(BerWindowTest, CancelKeepsTheFinishedPoints) {
  Open();
  SetSmallRun();
  // Answers true, to cancel, once more than a third is done. The product avoids an integer
  // division: for a total of 3, done = 1 gives 3 > 3 and the run goes on, done = 2 gives 6 > 3 and
  // it stops.
  testing::ProgressRecorder cancel_after_first(
      [](std::int64_t done, std::int64_t total) { return done * 3 > total; });
  Click(Ber()->start_button_);
  EXPECT_TRUE(boxes_.requests().empty());
  // Between one and two points may be left; the exact number is not fixed, only that finished ones
  // survive and the run did not complete.
  ASSERT_GE(Ber()->Points().size(), 1u);
  EXPECT_LT(Ber()->Points().size(), 3u);
  EXPECT_TRUE(Ber()->status_label_->text().startsWith(QStringLiteral("Abgebrochen: ")));
}

// The range messages share one pattern, field name and then ": bitte eine". RefusesWithOneMessage
// searches for that piece to recognise them, so a new wording has to be changed there too.
const std::string kFromRange = "Eb/N0 von: bitte eine Zahl von -20 bis 40 eingeben.";
const std::string kToRange = "Eb/N0 bis: bitte eine Zahl von -20 bis 40 eingeben.";
// The upper limit of 60 is the full width of the Eb/N0 range from -20 to 40.
const std::string kStepRange = "Schrittweite: bitte eine Zahl von 0,001 bis 60 eingeben.";
const std::string kFrameRange = "Rahmenlänge: bitte eine ganze Zahl von 1 bis 1000000 eingeben.";
const std::string kTargetRange =
    "Fehlerziel: bitte eine ganze Zahl von 1 bis 1000000000000 eingeben.";
const std::string kMaxBitsRange =
    "Höchstens Bits je Punkt: bitte eine ganze Zahl von 1 bis 1000000000000 eingeben.";

// Every field refused with one message, nothing run; a field out of its
// range shows the value in use again (before any run, its default).
struct FieldCase {
  // Becomes part of the test's name, for which GoogleTest accepts only letters, digits and
  // underscores, each name once in the suite.
  const char* name;
  const char* field;  // which to change
  // Not used when the field is "decisions", which clears the check boxes instead.
  const char* text;
  std::string message;
};

class BerFieldTest : public BerWindowTest, public ::testing::WithParamInterface<FieldCase> {};

// SetSmallRun first makes every field valid, then one thing is changed, so exactly one message is
// due and it can only come from that change.
TEST_P(BerFieldTest, RefusesWithOneMessage) {
  const FieldCase& c = GetParam();
  Open();
  SetSmallRun();
  // A std::string, so that the comparison in the loop is by text and not by pointer.
  const std::string field = c.field;
  // The three arrays run in parallel: the same index means the same field, so a new field needs an
  // entry at the same place in each.
  platform::Edit* edits[] = {Ber()->from_,         Ber()->to_,           Ber()->step_,
                             Ber()->frame_length_, Ber()->error_target_, Ber()->max_bits_,
                             Ber()->seed_};
  const char* edit_names[] = {"from", "to", "step", "frame", "target", "max_bits", "seed"};
  const char* defaults[] = {"0", "7", "0,5", "1000", "100", "10000000", "1"};
  platform::Edit* changed = nullptr;
  // The default, not the value from SetSmallRun: that one was typed but never used in a run.
  const char* in_use = nullptr;
  for (std::size_t i = 0; i < std::size(edits); ++i) {
    if (field == edit_names[i]) {
      edits[i]->setText(QString::fromUtf8(c.text));
      changed = edits[i];
      in_use = defaults[i];
    }
  }
  if (field == "decisions") {
    for (QCheckBox* box : {Ber()->hard_, Ber()->soft3_, Ber()->soft_}) {
      box->setChecked(false);
    }
  }
  Click(Ber()->start_button_);
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0].text, QString::fromStdString(c.message));
  EXPECT_TRUE(Ber()->Points().empty());
  EXPECT_TRUE(progress_.runs().empty());
  EXPECT_TRUE(Ber()->isVisible());
  // Only range messages concern a single field, whose text is then put back. The other messages
  // are about how fields go together, and for them the test says nothing about icon or texts.
  if (c.message.find(": bitte eine") != std::string::npos) {
    // A case with a range message has to name one of the edits above; with "decisions" the pointer
    // stays null.
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(boxes_.requests()[0].flags, platform::kMbOk | platform::kMbIconError);
    EXPECT_EQ(changed->text(), QString::fromUtf8(in_use));
  }
}

// After a run, a refused field shows that run's value again.
TEST_F(BerWindowTest, ARefusedFieldShowsTheLastRunsValue) {
  Open();
  SetSmallRun();
  const QString frame = Ber()->frame_length_->text();
  // If the run used the default of 1000, the end of the test could not tell the last run's value
  // from it.
  ASSERT_NE(frame, QStringLiteral("1000"));
  Click(Ber()->start_button_);
  ASSERT_TRUE(boxes_.requests().empty());
  Ber()->frame_length_->setText(QStringLiteral("0"));
  Click(Ber()->start_button_);
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_EQ(boxes_.requests()[0].text, QString::fromStdString(kFrameRange));
  EXPECT_EQ(Ber()->frame_length_->text(), frame);
}

// The cases on how fields go together build on SetSmallRun: from 5 lies above to 4, 100 bits are
// fewer than a frame of 200, and 0 to 4 dB in steps of 0,001 would be 4001 points.
INSTANTIATE_TEST_SUITE_P(
    Fields, BerFieldTest,
    ::testing::Values(
        // each field within its own range, one message of one style
        FieldCase{"from_not_a_number", "from", "abc", kFromRange},
        FieldCase{"to_not_a_number", "to", "7 dB", kToRange},
        FieldCase{"step_empty", "step", "", kStepRange},
        FieldCase{"frame_fraction", "frame", "2,5", kFrameRange},
        FieldCase{"target_letters", "target", "viele", kTargetRange},
        FieldCase{"seed_hex", "seed", "0x10",
                  "Startwert: bitte eine ganze Zahl von 0 bis 9223372036854775807 eingeben."},
        FieldCase{"seed_negative", "seed", "-1",
                  "Startwert: bitte eine ganze Zahl von 0 bis 9223372036854775807 eingeben."},
        FieldCase{"max_bits_beyond_64_bits", "max_bits", "99999999999999999999", kMaxBitsRange},
        FieldCase{"step_zero", "step", "0", kStepRange},
        FieldCase{"step_negative", "step", "-1", kStepRange},
        FieldCase{"frame_zero", "frame", "0", kFrameRange},
        FieldCase{"frame_absurd", "frame", "100000000", kFrameRange},
        FieldCase{"target_zero", "target", "0", kTargetRange},
        FieldCase{"max_bits_absurd", "max_bits", "2000000000000", kMaxBitsRange},
        FieldCase{"ebn0_absurd", "to", "1000", kToRange},
        // how the fields go together
        FieldCase{"from_above_to", "from", "5", messages::kBerFromAboveTo},
        FieldCase{"max_bits_below_a_frame", "max_bits", "100", messages::kBerMaxBits},
        FieldCase{"too_many_points", "step", "0,001", messages::kBerTooManyPoints},
        FieldCase{"no_decision", "decisions", "", messages::kBerNoDecision}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BerWindowTest, SavesCsvAndTheWholeChart) {
  Open();
  SetSmallRun();
  Click(Ber()->start_button_);
  QTemporaryDir folder;
  // Given without a suffix; the window has to add .csv, the name under which the file is then
  // opened.
  const QString csv = folder.filePath(QStringLiteral("kurve"));
  {
    testing::SaveFileAnswers answer(csv);
    Click(Ber()->save_csv_button_);
  }
  QFile csv_file(csv + QStringLiteral(".csv"));
  ASSERT_TRUE(csv_file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = csv_file.readAll().split('\n');
  EXPECT_EQ(lines.size(), 1 + 3 * 3 + 1) << "header, 3 points of 3 decisions, final line end";
  // Rows start with the lowest Eb/N0 and, within a point, with the hard decision.
  EXPECT_TRUE(lines[1].startsWith("0;hart;"));

  const QString png = folder.filePath(QStringLiteral("kurve.png"));
  {
    testing::SaveFileAnswers answer(png);
    Click(Ber()->save_image_button_);
  }
  // An image that could not be loaded is null and has an empty size, so this also fails if no PNG
  // was written.
  EXPECT_EQ(QImage(png).size(), Ber()->chart_view_->size()) << "the whole chart";
  const QString svg = folder.filePath(QStringLiteral("kurve.svg"));
  {
    testing::SaveFileAnswers answer(svg);
    Click(Ber()->save_image_button_);
  }
  QFile svg_file(svg);
  ASSERT_TRUE(svg_file.open(QIODevice::ReadOnly));
  const QByteArray content = svg_file.readAll();
  EXPECT_TRUE(content.contains("<svg"));
  EXPECT_TRUE(content.contains("Bitfehlerrate"));
  EXPECT_TRUE(boxes_.requests().empty());
}

}  // namespace
}  // namespace viterbi
