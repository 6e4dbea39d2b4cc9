/*
 * Clicks through the periodic-error window and the chart it opens, then checks what the chart
 * draws, titles and saves. A test fills the fields, runs "Go" and opens the chart; the expected
 * values come from running the trial core separately or are written out as literals. The save
 * dialog is replaced by a recorder that answers from a temporary folder, and message boxes are
 * read back from the fixture's `boxes_`. Replacements such as the dialog answerer or the progress
 * recorder have to exist before the click that needs them.
 */
#include "ui/trial_chart_window.h"

#include <QAreaSeries>
#include <QChart>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineSeries>
#include <QPushButton>
#include <QTemporaryDir>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analyses/periodic_error_trial.h"
#include "analyses/random31.h"
#include "analyses/trial_statistics.h"
#include "progress_recorder.h"
#include "ui/periodic_error_window.h"
#include "ui/platform/edit.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/memo.h"
#include "windows_fixture.h"

namespace viterbi {
namespace {

using testing::Main;
using testing::PeriodicErrors;

using platform::MessageBoxRequest;
using platform::SaveFileAnswer;
using platform::SaveFileRequest;
using testing::Click;

// Answers the save dialog at once with a file of a temporary folder (or with
// `name` as given when it is empty: the user cancelled) and records the
// requests.
class SaveFileAnswerer {
 public:
  // The presenter captures `this` and reads `answer_` only when a dialog is requested, so a later
  // Answer() applies to the next request without reinstalling anything.
  SaveFileAnswerer()
      : previous_(platform::SetSaveFilePresenter([this](const SaveFileRequest& request) {
          requests_.push_back(request);
          return SaveFileAnswer{answer_, QStringLiteral("CSV-Datei (*.csv)")};
        })) {}
  // Restoring the old presenter in the destructor body takes the lambda out of use while the
  // members it refers to still exist; the folder and its files go afterwards.
  ~SaveFileAnswerer() { platform::SetSaveFilePresenter(std::move(previous_)); }
  // The installed lambda points to this very object, and a copy would restore the previous
  // presenter a second time.
  SaveFileAnswerer(const SaveFileAnswerer&) = delete;
  SaveFileAnswerer& operator=(const SaveFileAnswerer&) = delete;

  // The next answers name `name` in the temporary folder; "" cancels.
  void Answer(const QString& name) { answer_ = name.isEmpty() ? QString() : Path(name); }
  // Does not check that the file exists. An empty name gives the folder itself, which
  // CancelledDialogWritesNothing uses to look for stray files.
  QString Path(const QString& name) const { return folder_.filePath(name); }
  const std::vector<SaveFileRequest>& requests() const { return requests_; }

 private:
  QTemporaryDir folder_;
  QString answer_;
  std::vector<SaveFileRequest> requests_;
  // Declared last because its initializer installs the lambda: the folder, the answer and the
  // request list are already constructed by then.
  platform::SaveFilePresenter previous_;
};

// A file that cannot be opened reads as empty, so a missing file fails a comparison with a CSV
// text, which has at least its header. Without the Text flag the "\r\n" line ends arrive
// unchanged.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The chart of runs in the periodic-error window.
class TrialChartTest : public testing::PeriodicErrorWindowFixture {
 protected:
  // Takes texts rather than numbers so that refused input such as "abc" can be entered as well.
  static void SetFields(const char* x, const char* first, const char* last, const char* trials) {
    PeriodicErrors()->period_factor_->setText(QString::fromUtf8(x));
    PeriodicErrors()->first_errors_->setText(QString::fromUtf8(first));
    PeriodicErrors()->last_errors_->setText(QString::fromUtf8(last));
    PeriodicErrors()->trials_->setText(QString::fromUtf8(trials));
  }

  // "Go", then "Diagramm ..."; the chart is open afterwards.
  static TrialChartWindow* RunAndOpenChart() {
    // The run has to be complete when this click returns, since the chart button is pressed right
    // after it.
    Click(PeriodicErrors()->go_button_);
    Click(PeriodicErrors()->chart_button_);
    return PeriodicErrors()->trial_chart_window();
  }

  // The results the trial core gives for the window's fields and the main
  // window's code with a fresh generator.
  static std::vector<TrialResult> CoreResults() {
    // Both dereferences in this function rely on valid input: the main window must hold a usable
    // code and the source word must suit it. Number fields that do not parse would silently become
    // 0 through toInt().
    const Code code = *MakeCode(Main()->Code());
    // Starting the generator anew makes the random errors repeatable, which is what lets these
    // results be compared exactly with those of the window's run.
    Random31Generator generator;
    std::vector<TrialResult> results;
    RunPeriodicErrorTrial(*PrepareTrialSequences(PeriodicErrors()->source_word_->Text(), code),
                          PeriodicErrors()->period_factor_->text().toInt(),
                          PeriodicErrors()->first_errors_->text().toInt(),
                          PeriodicErrors()->last_errors_->text().toInt(),
                          PeriodicErrors()->trials_->text().toInt(), generator,
                          [&](const TrialResult& r) {
                            results.push_back(r);
                            return true;
                          });
    return results;
  }
};

// Requests are compared whole, so text, caption and flags must all match; unlike the box for a
// failed write, this one carries no error icon.
const MessageBoxRequest kNoResultsBox{
    QStringLiteral("Noch keine Ergebnisse für ein Diagramm. Bitte zuerst mit \"Go\" Versuche "
                   "durchführen."),
    QStringLiteral("VITERBI"), platform::kMbOk};

// The default fields run error counts 0 to 13, hence 14 results, 14 points and 14 error bars.
TEST_F(TrialChartTest, DefaultRunIsDrawnWithItsIntervals) {
  const std::vector<TrialResult> expected = CoreResults();
  ASSERT_EQ(expected.size(), 14u);
  TrialChartWindow* chart = RunAndOpenChart();
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
  EXPECT_FALSE(PeriodicErrors()->isEnabled());
  EXPECT_TRUE(boxes_.requests().empty());

  const QList<QPointF> shares = chart->shares_->points();
  ASSERT_EQ(shares.size(), 14);
  ASSERT_EQ(chart->error_bars_.size(), 14u);
  EXPECT_EQ(chart->interval_band_, nullptr);
  for (int i = 0; i < 14; ++i) {
    SCOPED_TRACE("error count " + std::to_string(i));
    const TrialResult& r = expected[static_cast<std::size_t>(i)];
    EXPECT_EQ(shares[i], QPointF(i, r.successes));  // 100 trials: successes are percent
    EXPECT_EQ(r.percentage, r.successes);           // and the memo line says the same
    const ShareInterval interval = WilsonScoreInterval(r.successes, 100);
    // One bar is a single line through six points: the lower cap from left to right, back to its
    // middle, up the stem, then to the left end of the upper cap and across. Part of each cap is
    // drawn twice, which avoids a separate series per stroke.
    const QList<QPointF> bar = chart->error_bars_[static_cast<std::size_t>(i)]->points();
    ASSERT_EQ(bar.size(), 6);
    const double w = TrialChartWindow::kCapHalfWidth;
    // QPointF compares with a small tolerance, so rounding in 100 * bound does not matter.
    EXPECT_EQ(bar[0], QPointF(i - w, 100 * interval.lower));
    EXPECT_EQ(bar[1], QPointF(i + w, 100 * interval.lower));
    EXPECT_EQ(bar[2], QPointF(i, 100 * interval.lower));
    EXPECT_EQ(bar[3], QPointF(i, 100 * interval.upper));
    EXPECT_EQ(bar[4], QPointF(i - w, 100 * interval.upper));
    EXPECT_EQ(bar[5], QPointF(i + w, 100 * interval.upper));
  }
  // 96 of 100 with 5 errors: [90.16, 98.43] %
  EXPECT_NEAR(chart->error_bars_[5]->points()[2].y(), 90.16, 5e-3);
  // Points 2 and 3 are the two ends of the stem; 5e-3 is half a unit of the second decimal given
  // above.
  EXPECT_NEAR(chart->error_bars_[5]->points()[3].y(), 98.43, 5e-3);

  EXPECT_EQ(chart->Title(),
            QStringLiteral("Exakte Dekodierungen mit 95-%-Konfidenzintervallen (Wilson)\n"
                           "G = 100111 / 101011 / 111101, Periode 30 Bit"));
  EXPECT_EQ(chart->errors_axis_->titleText(), QStringLiteral("Zufällige Fehler je Periode"));
  EXPECT_EQ(chart->share_axis_->titleText(), QStringLiteral("Exakt dekodiert in %"));
  // The axis reaches half a count beyond the first and last error count: 0 - 0.5 and 13 + 0.5.
  EXPECT_DOUBLE_EQ(chart->errors_axis_->min(), -0.5);
  EXPECT_DOUBLE_EQ(chart->errors_axis_->max(), 13.5);
}

TEST_F(TrialChartTest, PuncturedCodeIsNamedInTheTitle) {
  Main()->puncturing_->setChecked(true);  // Main() is disabled while PeriodicErrors() is open
  Main()->puncturing_rows_[0]->setText(QStringLiteral("11"));
  Main()->puncturing_rows_[1]->setText(QStringLiteral("10"));
  Main()->puncturing_rows_[2]->setText(QStringLiteral("01"));
  SetFields("5", "2", "4", "10");
  TrialChartWindow* chart = RunAndOpenChart();
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->Title().endsWith(
      QStringLiteral("G = 100111 / 101011 / 111101, P = 11 / 10 / 01, Periode 30 Bit")))
      << chart->Title().toStdString();
  ASSERT_EQ(chart->shares_->points().size(), 3);
  // The x value is the error count itself, not the index of the point: a run from 2 to 4 starts at
  // 2 and its axis spans 1.5 to 4.5.
  EXPECT_EQ(chart->shares_->points()[0].x(), 2.0);
  EXPECT_DOUBLE_EQ(chart->errors_axis_->min(), 1.5);
  EXPECT_DOUBLE_EQ(chart->errors_axis_->max(), 4.5);
}

TEST_F(TrialChartTest, CloseHidesTheChartAndEnablesTheWindowAgain) {
  TrialChartWindow* chart = RunAndOpenChart();
  ASSERT_NE(chart, nullptr);
  // The periodic-error window refuses to close while its chart is open.
  EXPECT_FALSE(PeriodicErrors()->close());
  EXPECT_TRUE(PeriodicErrors()->isVisible());
  EXPECT_TRUE(chart->isVisible());

  Click(chart->close_button_);
  EXPECT_FALSE(chart->isVisible());
  EXPECT_TRUE(PeriodicErrors()->isEnabled());
  EXPECT_TRUE(PeriodicErrors()->isVisible());
  EXPECT_FALSE(Main()->isEnabled());  // still behind the periodic-error window

  // The window system closing the chart acts as "Close".
  Click(PeriodicErrors()->chart_button_);
  EXPECT_TRUE(chart->isVisible());
  // close() returns false because the close event is refused, yet the chart is hidden. The window
  // object survives, so `chart` can be used again for the next opening.
  EXPECT_FALSE(chart->close());
  EXPECT_FALSE(chart->isVisible());
  EXPECT_TRUE(PeriodicErrors()->isEnabled());

  // So does Escape; the periodic-error window stays open behind it.
  Click(PeriodicErrors()->chart_button_);
  ASSERT_TRUE(chart->isVisible());
  // The key goes to a button inside the chart, so Escape has to work from a child widget too.
  QTest::keyClick(chart->save_csv_button_, Qt::Key_Escape);
  EXPECT_FALSE(chart->isVisible());
  EXPECT_TRUE(PeriodicErrors()->isVisible());
  EXPECT_TRUE(PeriodicErrors()->isEnabled());
}

TEST_F(TrialChartTest, ReopenedChartShowsTheNewRun) {
  SetFields("5", "0", "3", "10");
  TrialChartWindow* chart = RunAndOpenChart();
  ASSERT_NE(chart, nullptr);
  Click(chart->close_button_);
  SetFields("5", "6", "7", "20");
  // Reopening reuses the window, so everything from the first run must be replaced.
  EXPECT_EQ(RunAndOpenChart(), chart);  // the same window
  ASSERT_EQ(chart->Points().size(), 2u);
  EXPECT_EQ(chart->Points()[0].error_count, 6);
  EXPECT_EQ(chart->Points()[0].trials, 20);
  EXPECT_EQ(chart->error_bars_.size(), 2u);
  // The line of shares plus two error bars. The first run of four counts had 1 + 4 series; any
  // left behind would raise this number.
  EXPECT_EQ(chart->chart_->series().size(), 3);
}

// Runs without a result line open no chart.

TEST_F(TrialChartTest, BeforeAnyRunAMessageInsteadOfAChart) {
  Click(PeriodicErrors()->chart_button_);
  EXPECT_EQ(boxes_.requests(), std::vector<MessageBoxRequest>{kNoResultsBox});
  EXPECT_EQ(PeriodicErrors()->trial_chart_window(), nullptr);
  EXPECT_TRUE(PeriodicErrors()->isEnabled());
}

// Field texts for SetFields. `name` also becomes the suffix of the test name, so it must be unique
// and consist of letters, digits and underscores.
struct EmptyRunCase {
  const char* name;
  const char* x;
  const char* first;
  const char* last;
  const char* trials;
};

// GoogleTest prints parameters with this operator; the case name is enough to identify a failure.
std::ostream& operator<<(std::ostream& os, const EmptyRunCase& c) {
  return os << c.name;
}

TEST_F(TrialChartTest, AfterARunWithoutLinesAMessage) {
  Click(PeriodicErrors()->go_button_);  // a good run first: its results are replaced
  SetFields("5", "4", "3", "100");      // first after last: nothing to do
  Click(PeriodicErrors()->go_button_);
  // This range is accepted as a run with zero results and so clears the earlier 14, whereas a
  // refused run leaves them alone.
  EXPECT_TRUE(PeriodicErrors()->run_results_.empty());
  // Drops whatever the runs reported, so that only the box of the chart button is compared.
  boxes_.clear();
  Click(PeriodicErrors()->chart_button_);
  EXPECT_EQ(boxes_.requests(), std::vector<MessageBoxRequest>{kNoResultsBox});
  EXPECT_EQ(PeriodicErrors()->trial_chart_window(), nullptr);
}

// Zero trials are refused, but negative trials are not, as the degenerate runs below show. The
// last case asks for 31 errors with factor 5, for which the chart title gives a period of 30 bits.
const EmptyRunCase kRefusedRunCases[] = {
    {"not_a_number", "5", "abc", "13", "100"},
    {"zero_trials", "5", "0", "13", "0"},
    {"too_many_errors", "5", "0", "31", "100"},
};

class TrialChartRefusedRunTest : public TrialChartTest,
                                 public ::testing::WithParamInterface<EmptyRunCase> {};

// A refused run changes nothing: the chart still shows the last run.
TEST_P(TrialChartRefusedRunTest, TheChartKeepsTheLastRun) {
  Click(PeriodicErrors()->go_button_);
  // A copy, because it is compared with the member after the refused run.
  const std::vector<TrialResult> last = PeriodicErrors()->run_results_;
  ASSERT_EQ(last.size(), 14u);
  const EmptyRunCase& c = GetParam();
  SetFields(c.x, c.first, c.last, c.trials);
  Click(PeriodicErrors()->go_button_);
  EXPECT_EQ(PeriodicErrors()->run_results_, last);
  boxes_.clear();
  Click(PeriodicErrors()->chart_button_);
  EXPECT_TRUE(boxes_.requests().empty());
  ASSERT_NE(PeriodicErrors()->trial_chart_window(), nullptr);
  EXPECT_TRUE(PeriodicErrors()->trial_chart_window()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Runs, TrialChartRefusedRunTest, ::testing::ValuesIn(kRefusedRunCases),
                         [](const ::testing::TestParamInfo<EmptyRunCase>& info) {
                           return info.param.name;
                         });

// The callback cancels by returning true at trial 3 * 100 + 1 = 301. Counts 0, 1 and 2 have used
// 300 trials and are kept; count 3 has only begun and yields no point.
TEST_F(TrialChartTest, CancelledRunKeepsTheCountsCompleted) {
  // "Abbrechen" during the first trial of error count 3.
  testing::ProgressRecorder progress(
      [](std::int64_t done, std::int64_t) { return done == 3 * 100 + 1; });
  TrialChartWindow* chart = RunAndOpenChart();
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->Points().size(), 3u);
  EXPECT_EQ(chart->Points()[2].error_count, 2);
  EXPECT_EQ(chart->Points()[2].trials, 100);
  EXPECT_EQ(chart->shares_->points().size(), 3);
}

// Degenerate runs: no trials, many error counts.

TEST_F(TrialChartTest, NegativeTrialsGiveZeroPercentAndTheWholeRange) {
  SetFields("5", "0", "2", "-4");
  TrialChartWindow* chart = RunAndOpenChart();
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->Points().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // The trial count stays -4 instead of being clamped; successes and share are 0, and the
    // interval runs from 0 to 100 percent.
    EXPECT_EQ(chart->Points()[i],
              (TrialChartPoint{static_cast<std::int32_t>(i), -4, 0, 0.0, 0.0, 100.0}));
    EXPECT_EQ(chart->error_bars_[i]->points()[3].y(), 100.0);
  }
}

// From -2000 to 2999 there are 2999 + 2000 + 1 = 5000 counts. One area between two lines replaces
// the separate bars, which would need 5000 series.
TEST_F(TrialChartTest, ManyErrorCountsDrawOneBand) {
  // Negative trials draw nothing, so a wide range runs at once.
  SetFields("100", "-2000", "2999", "-1");
  TrialChartWindow* chart = RunAndOpenChart();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->shares_->points().size(), 5000);
  EXPECT_TRUE(chart->error_bars_.empty());
  ASSERT_NE(chart->interval_band_, nullptr);
  EXPECT_EQ(chart->interval_band_->upperSeries()->points().size(), 5000);
  EXPECT_EQ(chart->interval_band_->lowerSeries()->points().size(), 5000);
  // The line of shares and the band; the upper and lower lines belong to the area series and are
  // not counted by the chart.
  EXPECT_EQ(chart->chart_->series().size(), 2);
  EXPECT_DOUBLE_EQ(chart->errors_axis_->min(), -2000.5);
  EXPECT_DOUBLE_EQ(chart->errors_axis_->max(), 2999.5);
}

// "CSV speichern ..."

TEST_F(TrialChartTest, CsvOfTheRunIsSavedThroughTheDialog) {
  SaveFileAnswerer dialog;
  dialog.Answer(QStringLiteral("lauf.csv"));
  const std::vector<TrialResult> expected = CoreResults();
  TrialChartWindow* chart = RunAndOpenChart();
  ASSERT_NE(chart, nullptr);
  Click(chart->save_csv_button_);
  ASSERT_EQ(dialog.requests().size(), 1u);
  EXPECT_EQ(dialog.requests()[0].caption, QStringLiteral("CSV speichern"));
  EXPECT_EQ(dialog.requests()[0].filters, QStringLiteral("CSV-Datei (*.csv);;Alle Dateien (*)"));
  const QByteArray csv = ReadFile(dialog.Path(QStringLiteral("lauf.csv")));
  // Ties the file to separately computed results, but uses the same TrialCsv() as its measure; the
  // literal rows below check the format itself.
  EXPECT_EQ(csv.toStdString(), TrialCsv(ChartPoints(expected)));
  // the header and the known rows of the default run, as a spreadsheet reads them
  const std::string text = csv.toStdString();
  // rfind() with position 0 matches only at the start of the text. The byte order mark is a
  // literal of its own because the "F" of "Fehler" would otherwise be read as another hex digit of
  // the escape.
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF"
                       "Fehler je Periode;Versuche;Erfolge;Exakt dekodiert in %;"
                       "Untere 95-%-Grenze in %;Obere 95-%-Grenze in %\r\n"
                       "0;100;100;100,00;96,30;100,00\r\n",
                       0),
            0u);
  // The leading line end ties the match to a whole row, so "5;100" cannot match inside "15;100".
  EXPECT_NE(text.find("\r\n5;100;96;96,00;90,16;98,43\r\n"
                      "6;100;59;59,00;49,20;68,13\r\n"
                      "7;100;4;4,00;1,57;9,84\r\n"
                      "8;100;0;0,00;0,00;3,70\r\n"),
            std::string::npos);
  EXPECT_TRUE(text.ends_with("\r\n13;100;0;0,00;0,00;3,70\r\n"));
  EXPECT_TRUE(boxes_.requests().empty());
  EXPECT_TRUE(chart->isVisible());
}

TEST_F(TrialChartTest, CsvNameWithoutSuffixGetsCsv) {
  SaveFileAnswerer dialog;
  dialog.Answer(QStringLiteral("ergebnis"));
  SetFields("5", "0", "1", "3");
  TrialChartWindow* chart = RunAndOpenChart();
  ASSERT_NE(chart, nullptr);
  Click(chart->save_csv_button_);
  // The answerer returns the name as given, so the suffix must be added after the dialog has been
  // answered.
  EXPECT_EQ(ReadFile(dialog.Path(QStringLiteral("ergebnis.csv"))).toStdString(),
            TrialCsv(chart->Points()));
  EXPECT_FALSE(QFile::exists(dialog.Path(QStringLiteral("ergebnis"))));
}

TEST_F(TrialChartTest, CancelledDialogWritesNothing) {
  SaveFileAnswerer dialog;
  dialog.Answer(QString());
  TrialChartWindow* chart = RunAndOpenChart();
  ASSERT_NE(chart, nullptr);
  Click(chart->save_csv_button_);
  // Shows that the dialog was really asked; otherwise the empty folder would prove nothing about
  // cancelling.
  EXPECT_EQ(dialog.requests().size(), 1u);
  EXPECT_TRUE(QDir(dialog.Path(QString())).isEmpty());
  EXPECT_TRUE(boxes_.requests().empty());
}

TEST_F(TrialChartTest, UnwritableFileGivesOneMessageAndTheChartStays) {
  SaveFileAnswerer dialog;
  dialog.Answer(QStringLiteral("fehlt/lauf.csv"));  // a folder that does not exist
  TrialChartWindow* chart = RunAndOpenChart();
  ASSERT_NE(chart, nullptr);
  Click(chart->save_csv_button_);
  // The message shows the path with the platform's separators, while the dialog's answer used
  // forward slashes.
  const QString path = QDir::toNativeSeparators(dialog.Path(QStringLiteral("fehlt/lauf.csv")));
  const MessageBoxRequest box{
      QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(path),
      QStringLiteral("VITERBI"), platform::kMbOk | platform::kMbIconError};
  EXPECT_EQ(boxes_.requests(), std::vector<MessageBoxRequest>{box});
  EXPECT_TRUE(chart->isVisible());
  // The next try into a folder that exists succeeds.
  dialog.Answer(QStringLiteral("lauf.csv"));
  // Forgets the error box of the first try, so an empty list now means that the second one
  // succeeded silently.
  boxes_.clear();
  Click(chart->save_csv_button_);
  EXPECT_TRUE(boxes_.requests().empty());
  EXPECT_EQ(ReadFile(dialog.Path(QStringLiteral("lauf.csv"))).toStdString(),
            TrialCsv(chart->Points()));
}

}  // namespace
}  // namespace viterbi
