/*
 * Tests a progress run at three depths: with a recorder in place of the dialog, with a presenter
 * that only counts, and with the real dialog offscreen. A run lasts as long as its ProgressDialog
 * object. Update and Poll return false once the run is cancelled, but only the end of the object
 * removes the dialog, hence the inner blocks with checks after them. Presenter and timing are
 * shared settings; the helper objects swap them in and put the old ones back, so they must be
 * declared before the run and outlive it.
 */
#include "ui/platform/progress_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>

#include "progress_recorder.h"
#include "ui_test_support.h"

namespace viterbi::platform {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;

// A shown window with one button that counts its clicks: the owner of a run.
class OwnerWindow : public QWidget {
 public:
  // The window is the Qt parent of the button and deletes it. It shows itself here, so a test
  // needs only to wait for exposure before it sends clicks.
  OwnerWindow() : button(new QPushButton(QStringLiteral("Go"), this)) {
    resize(200, 100);
    button->setGeometry(10, 10, 80, 25);
    connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
    show();
  }
  QPushButton* button;
  int clicks = 0;
};

// Installs `timing` for the lifetime of the object.
class TimingScope {
 public:
  // Each scope restores what it found, so nested scopes must end in reverse order, as local
  // variables do.
  explicit TimingScope(ProgressTiming timing) : previous_(SetProgressTiming(timing)) {}
  ~TimingScope() { SetProgressTiming(previous_); }

 private:
  ProgressTiming previous_;
};

// Finds the dialog by its modality, and gives nullptr when no modal widget is active or when it is
// not a QDialog.
QDialog* ShownDialog() {
  return qobject_cast<QDialog*>(QApplication::activeModalWidget());
}

// Compares the whole caption, and text() includes a mnemonic ampersand, so "&Abbrechen" would not
// match. Returns nullptr if no button fits.
QPushButton* CancelButton(QDialog* dialog) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("Abbrechen")) {
      return button;
    }
  }
  return nullptr;
}

TEST(ProgressDialog, RunWithinDelayShowsNothing) {
  testing::ProgressRecorder recorder;
  // Must come after the recorder, whose constructor sets delay and interval to zero; in the other
  // order the first Update would present the dialog.
  const TimingScope timing({hours(1), milliseconds(0)});
  OwnerWindow owner;
  {
    ProgressDialog progress(&owner, QStringLiteral("Lauf"), QStringLiteral("Bitte warten ..."));
    for (std::int64_t done = 1; done <= 1000; ++done) {
      ASSERT_TRUE(progress.Update(done, 1000));
    }
    EXPECT_TRUE(progress.Poll());
    EXPECT_FALSE(progress.Shown());
  }
  // The recorder adds a run as soon as a view is requested, so an empty list means that none was
  // even created.
  EXPECT_TRUE(recorder.runs().empty());
}

TEST(ProgressDialog, PresenterSeesEveryUpdateUntilCancelAndStopsThen) {
  testing::ProgressRecorder recorder([](std::int64_t done, std::int64_t) { return done == 3; });
  OwnerWindow owner;
  // Passed as the owner below, to show that the request names its top-level window instead.
  auto* child = new QWidget(&owner);
  {
    ProgressDialog progress(child, QStringLiteral("Lauf"), QStringLiteral("Bitte warten ..."));
    EXPECT_TRUE(progress.Update(1, 10));
    EXPECT_TRUE(progress.Update(2, 10));
    EXPECT_TRUE(progress.Poll());
    // The view refuses during this very call and Update reports it at once. The calls after it no
    // longer reach the view, so last_done stays 3 although 4 was passed.
    EXPECT_FALSE(progress.Update(3, 10));
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_FALSE(progress.Update(4, 10));
    EXPECT_FALSE(progress.Poll());
    ASSERT_EQ(recorder.runs().size(), 1u);
    // The view lives until the block ends, even after the cancel; the same flag is checked again
    // below.
    EXPECT_FALSE(recorder.runs()[0].closed);
  }
  const testing::ProgressRecorder::Run& run = recorder.runs()[0];
  EXPECT_EQ(run.request.owner, &owner);  // the top-level window of the owner
  EXPECT_EQ(run.request.caption, QStringLiteral("Lauf"));
  EXPECT_EQ(run.request.text, QStringLiteral("Bitte warten ..."));
  EXPECT_EQ(run.shows, 4);  // 1, 2, the poll at 2, 3; nothing after the cancel
  EXPECT_EQ(run.last_done, 3);
  EXPECT_EQ(run.last_total, 10);
  EXPECT_TRUE(run.closed);
}

TEST(ProgressDialog, EachRunPresentsItsOwnDialog) {
  testing::ProgressRecorder recorder;
  OwnerWindow owner;
  for (int i = 0; i < 2; ++i) {
    ProgressDialog progress(&owner, QStringLiteral("Lauf"), QStringLiteral("Text"));
    EXPECT_TRUE(progress.Update(1, 1));
  }
  ASSERT_EQ(recorder.runs().size(), 2u);
  EXPECT_TRUE(recorder.runs()[0].closed);
  EXPECT_TRUE(recorder.runs()[1].closed);
}

// A presenter whose views count their calls.
class CountingPresenter {
 public:
  // The installed function captures this and its views refer to shows, so the presenter must
  // outlive any run that uses it. The local class cannot use the captured this, so the counter is
  // handed to it by reference.
  CountingPresenter()
      : previous_(SetProgressPresenter([this](const ProgressRequest&) {
          class View : public ProgressView {
           public:
            explicit View(int& shows) : shows_(shows) {}
            bool Show(std::int64_t, std::int64_t) override {
              ++shows_;
              // Never cancels, so the updates in the loop keep returning true.
              return true;
            }

           private:
            int& shows_;
          };
          return std::make_unique<View>(shows);
        })) {}
  ~CountingPresenter() { SetProgressPresenter(std::move(previous_)); }

  int shows = 0;

 private:
  ProgressPresenter previous_;
};

// The bounds come from 50 ms with an interval of 1 ms: one show at the start and at most one for
// each interval make 51. A view reached on every Update would normally go far beyond that, because
// the loop does not pause between calls.
TEST(ProgressDialog, WithAnIntervalTheViewIsReachedOncePerInterval) {
  CountingPresenter presenter;
  const TimingScope timing({milliseconds(0), milliseconds(1)});
  OwnerWindow owner;
  {
    ProgressDialog progress(&owner, QStringLiteral("Lauf"), QStringLiteral("Text"));
    // Many tiny units of work during 50 ms.
    const auto end = std::chrono::steady_clock::now() + milliseconds(50);
    std::int64_t done = 0;
    while (std::chrono::steady_clock::now() < end) {
      ASSERT_TRUE(progress.Update(++done, 0));
    }
    EXPECT_TRUE(progress.Shown());
  }
  EXPECT_GE(presenter.shows, 2);   // shown again after the first interval
  EXPECT_LE(presenter.shows, 51);  // not more than once per interval
}

// The real dialog, offscreen.

enum class CancelBy { kButton, kEscape, kWindowSystem };

struct CancelCase {
  const char* name;
  CancelBy by;
};

class RealProgressDialogTest : public ::testing::TestWithParam<CancelCase> {};

TEST_P(RealProgressDialogTest, CancelMarksRunAndDialogStaysUntilRunEnds) {
  // No delay and no interval, so the first Update shows the dialog and later ones reach it at
  // once. No presenter is installed here, which leaves the real dialog in place.
  const TimingScope timing({milliseconds(0), milliseconds(0)});
  OwnerWindow owner;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  {
    ProgressDialog progress(&owner, QStringLiteral("Lauf"), QStringLiteral("Bitte warten ..."));
    ASSERT_TRUE(progress.Update(1, 4));
    // The dialog and the widgets found in it belong to the run; these pointers must not be used
    // after the block.
    QDialog* dialog = ShownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Lauf"));
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QProgressBar* bar = dialog->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    // Tests the ratio 1 / 4 without fixing the scale of the bar: a maximum of 4 or of 1000 would
    // both pass.
    EXPECT_EQ(bar->value() * 4, bar->maximum());
    ASSERT_TRUE(progress.Update(0, 0));  // total unknown: activity only
    // With minimum and maximum both 0, Qt draws a busy indicator instead of a percentage.
    EXPECT_EQ(bar->maximum(), 0);

    QPushButton* cancel = CancelButton(dialog);
    ASSERT_NE(cancel, nullptr);
    switch (GetParam().by) {
      case CancelBy::kButton:
        testing::Click(cancel);
        break;
      case CancelBy::kEscape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
      case CancelBy::kWindowSystem:
        dialog->close();
        break;
    }
    // Escape and close() would normally hide a QDialog. This one stays, and the run learns of the
    // cancel from its next Update.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(progress.Update(2, 4));
    EXPECT_TRUE(progress.Cancelled());
  }
  EXPECT_EQ(ShownDialog(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, RealProgressDialogTest,
                         ::testing::Values(CancelCase{"button", CancelBy::kButton},
                                           CancelCase{"escape", CancelBy::kEscape},
                                           CancelCase{"window_system", CancelBy::kWindowSystem}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) {
                           return info.param.name;
                         });

// A click as the window system delivers it, through the window of `button`.
void WindowSystemClick(QPushButton* button) {
  // Goes through the QWindow, where Qt applies the modal block; a click sent straight to the
  // widget would bypass it. windowHandle() is null until the window has been created, so the
  // window must be shown first.
  QTest::mouseClick(button->window()->windowHandle(), Qt::LeftButton, {},
                    button->mapTo(button->window(), button->rect().center()));
}

TEST(RealProgressDialog, OwnerTakesNoInputWhileShown) {
  const TimingScope timing({milliseconds(0), milliseconds(0)});
  OwnerWindow owner;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  {
    ProgressDialog progress(&owner, QStringLiteral("Lauf"), QStringLiteral("Text"));
    ASSERT_TRUE(progress.Update(1, 2));
    WindowSystemClick(owner.button);
    // Still true, so the click on the owner did not cancel the run. The clicks are counted only
    // after this call, which includes one handled during it.
    EXPECT_TRUE(progress.Update(2, 2));
    EXPECT_EQ(owner.clicks, 0);
  }
  // The same click counts once the run is over, which shows that the first was blocked and did not
  // merely miss the button.
  WindowSystemClick(owner.button);
  EXPECT_EQ(owner.clicks, 1);
}

}  // namespace
}  // namespace viterbi::platform
