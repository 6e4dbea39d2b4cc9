/*
 * Drives the help window through clicks, keys and direct calls, then checks which section it shows
 * and how its text, links and size behave. The tests reach it by the button in the main window, by
 * F1 in another window or by platform::OpenHelp, and look it up again through Help(), which
 * depends on there being one instance. AnchorsOf reads names and links out of the loaded document,
 * while LinkPosition turns a link into a point for a simulated click. The F1 checks run from a
 * table that pairs the steps opening a window with the section expected for it.
 */
#include "ui/help_window.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <vector>

#include "ui/ber_window.h"
#include "ui/code_properties_window.h"
#include "ui/exercise_sheet_window.h"
#include "ui/exercise_window.h"
#include "ui/help_sections.h"
#include "ui/platform/display_scale.h"
#include "ui/platform/edit.h"
#include "ui/platform/help.h"
#include "ui/trial_chart_window.h"
#include "windows_fixture.h"

namespace viterbi {
namespace {

using testing::Click;
using testing::FreeDistance;
using testing::Main;
using testing::PeriodicErrors;

// The help window, null before the first use.
HelpWindow* Help() {
  // Qt lists hidden top-level widgets too, so a help window that was closed but not deleted is
  // still found. With two of them the test fails and the last one found is returned.
  HelpWindow* found = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<HelpWindow*>(widget)) {
      EXPECT_EQ(found, nullptr) << "two help windows";
      found = window;
    }
  }
  return found;
}

// The anchors (names) and the internal link targets of the help text.
struct Anchors {
  // A set, because several fragments may carry the same name. A count of 1 therefore means the
  // anchor exists, not that it occurs once.
  std::set<QString> names;
  std::vector<QString> link_targets;  // the fragments of "#..." links
  // Kept in document order and with duplicates, since the sizes are compared element by element
  // with platform::kScaleSteps.
  std::vector<int> display_sizes;     // of the "darstellung:150" links
};

// Walks the blocks and, within each, the fragments, which are runs of text with one character
// format. Anchor names and link targets are part of that format, so the result reflects what Qt
// made of the help text and not its source.
Anchors AnchorsOf(const QTextDocument& document) {
  Anchors anchors;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      for (const QString& name : format.anchorNames()) {
        anchors.names.insert(name);
      }
      const QString href = format.anchorHref();
      if (href.startsWith(u'#')) {
        anchors.link_targets.push_back(href.mid(1));
      } else if (href.startsWith(QStringLiteral("darstellung:"))) {
        // "darstellung:" has 12 characters, so "darstellung:150" leaves "150". Text that is no
        // number would give 0.
        anchors.display_sizes.push_back(href.mid(12).toInt());
      } else if (!href.isEmpty()) {
        ADD_FAILURE() << "link out of the help text: " << href.toStdString();
      }
    }
  }
  return anchors;
}

// The position in the viewport of the first character of the link to `href`
// ("#punktierung", "darstellung:150").
QPoint LinkPosition(QTextBrowser* browser, const QString& href) {
  // A section is passed without its '#': "punktierung" is searched as "#punktierung", while
  // "darstellung:150" is searched unchanged.
  const QString target = href.startsWith(QStringLiteral("darstellung:")) ? href : u'#' + href;
  const QTextDocument* document = browser->document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      if (it.fragment().charFormat().anchorHref() == target) {
        QTextCursor cursor(browser->document());
        // One past the start puts the cursor behind the link's first character. At the start
        // itself the rectangle would lie on the link's left edge, where a click could miss it.
        cursor.setPosition(it.fragment().position() + 1);
        // cursorRect is relative to the viewport at the current scroll position, so the caller
        // first opens a section in which the link is visible.
        return browser->cursorRect(cursor).center();
      }
    }
  }
  ADD_FAILURE() << "no link to " << target.toStdString();
  return {};
}

class HelpWindowTest : public testing::WindowsTest {
 protected:
  // Presses F1 in `window`, made the active window first as the user's click
  // would. (qWaitForWindowActive does not wait here: a window above the main
  // window counts as active while the main window is.)
  static void PressF1In(QWidget* window) {
    window->activateWindow();
    // A failure here leaves only this helper; the calling test runs on.
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    // Keys go to the widget with the focus, as from a real keyboard, so F1 must also work from
    // inside a field or button. The window gets the key itself only if none of its children has
    // the focus.
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key_F1);
  }
};

TEST_F(HelpWindowTest, HelpButtonOpensTheMainWindowsSection) {
  EXPECT_EQ(Main()->help_button_->text(), QStringLiteral("Hilfe ..."));
  EXPECT_EQ(Main()->help_button_->geometry(), QRect(520, 480, 73, 25));
  EXPECT_EQ(Help(), nullptr);  // created at the first use

  Click(Main()->help_button_);
  ASSERT_NE(Help(), nullptr);
  EXPECT_TRUE(Help()->isVisible());
  EXPECT_EQ(Help()->Section(), QString::fromLatin1(help::kMainWindow));
  EXPECT_EQ(Help()->windowTitle(), QStringLiteral("Hilfe zu VITERBI"));
  // The help stands beside the main window: nothing is disabled.
  EXPECT_TRUE(Main()->isEnabled());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(boxes_.requests().empty());

  // A second use shows the same window.
  HelpWindow* const first = Help();
  // The same pointer is expected after reopening, so closing must hide the window and not delete
  // it.
  Help()->close();
  Click(Main()->help_button_);
  EXPECT_EQ(Help(), first);
  EXPECT_TRUE(first->isVisible());
}

// "Hilfe ..." comes last: Tab from it goes round to "About ...".
TEST_F(HelpWindowTest, HelpButtonIsLastInTabOrder) {
  // QApplication::focusWidget() reports a widget only in the active window, so the window has to
  // be active before the focus is checked.
  Main()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
  Main()->help_button_->setFocus();
  QTest::keyClick(Main()->help_button_, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Main()->about_button_);
  QTest::keyClick(Main()->about_button_, Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), Main()->help_button_);
}

struct F1Case {
  const char* name;
  // Opens the window as the user does and returns it.
  std::function<QWidget*()> open;
  const char* section;
};

// GoogleTest prints the parameter with this when a case fails; without it the output would be a
// dump of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const F1Case& c) {
  return os << c.name;
}

// The lambdas run inside the test body, not when the table is built, because the windows they
// click exist only while the fixture is set up.
const F1Case kF1Cases[] = {
    {"main_window", [] { return static_cast<QWidget*>(Main()); }, help::kMainWindow},
    {"periodic_errors",
     [] {
       Click(Main()->inject_errors_);
       Click(Main()->periodic_errors_button_);
       return static_cast<QWidget*>(PeriodicErrors());
     },
     help::kPeriodicErrors},
    {"free_distance",
     [] {
       Click(Main()->puncturing_);
       Click(Main()->free_distance_button_);
       return static_cast<QWidget*>(FreeDistance());
     },
     help::kFreeDistance},
    {"code_properties",
     [] {
       Click(Main()->code_properties_button_);
       return static_cast<QWidget*>(Main()->code_properties_window());
     },
     help::kCodeProperties},
    {"trellis",
     [] {
       Click(Main()->trellis_button_);
       return static_cast<QWidget*>(Main()->trellis_window());
     },
     help::kTrellis},
    {"trial_chart",
     [] {
       Click(Main()->inject_errors_);
       Click(Main()->periodic_errors_button_);
       PeriodicErrors()->last_errors_->setText(QStringLiteral("2"));
       PeriodicErrors()->trials_->setText(QStringLiteral("5"));
       Click(PeriodicErrors()->go_button_);
       Click(PeriodicErrors()->chart_button_);
       return static_cast<QWidget*>(PeriodicErrors()->trial_chart_window());
     },
     help::kTrialChart},
    {"bit_error_rate",
     [] {
       Click(Main()->bit_error_rate_button_);
       return static_cast<QWidget*>(Main()->ber_window());
     },
     help::kBitErrorRate},
    {"exercises",
     [] {
       Click(Main()->exercises_button_);
       return static_cast<QWidget*>(Main()->exercise_window());
     },
     help::kExercises},
    {"exercise_sheet",
     [] {
       // The sheet is reached through the exercise window and shares its section, so both rows
       // expect help::kExercises.
       Click(Main()->exercises_button_);
       Click(Main()->exercise_window()->sheet_button_);
       return static_cast<QWidget*>(Main()->exercise_window()->sheet_window());
     },
     help::kExercises},
    {"help_window",
     [] {
       // The button opens the help at the main window's section, so finding help::kContents
       // afterwards shows that F1 in the help itself changed the section.
       Click(Main()->help_button_);
       return static_cast<QWidget*>(Help());
     },
     help::kContents},
};

class F1Test : public HelpWindowTest, public ::testing::WithParamInterface<F1Case> {};

TEST_P(F1Test, OpensTheHelpAtTheWindowsSection) {
  QWidget* const window = GetParam().open();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->isVisible());
  // Read after the window is open, because that window may itself have disabled the main one. The
  // test asks only that F1 leaves the state unchanged.
  const bool main_enabled = Main()->isEnabled();

  PressF1In(window);
  ASSERT_NE(Help(), nullptr);
  EXPECT_TRUE(Help()->isVisible());
  EXPECT_EQ(Help()->Section(), QString::fromLatin1(GetParam().section));
  EXPECT_TRUE(window->isVisible());  // the window stays as it was
  EXPECT_EQ(Main()->isEnabled(), main_enabled);
  EXPECT_TRUE(boxes_.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, F1Test, ::testing::ValuesIn(kF1Cases),
                         [](const ::testing::TestParamInfo<F1Case>& info) {
                           // Becomes part of the test's name, so each case name must be unique and
                           // consist of letters, digits and underscores.
                           return info.param.name;
                         });

// Every section a window opens, and every link of the text, has its anchor.
TEST_F(HelpWindowTest, EverySectionAndLinkTargetExists) {
  Click(Main()->help_button_);
  ASSERT_NE(Help(), nullptr);
  const Anchors anchors = AnchorsOf(*Help()->browser_->document());
  for (const char* section :
       {help::kContents, help::kMainWindow, help::kPeriodicErrors, help::kFreeDistance,
        help::kTrellis, help::kTrialChart, help::kCodeProperties, help::kBitErrorRate,
        help::kExercises}) {
    EXPECT_EQ(anchors.names.count(QString::fromLatin1(section)), 1u) << section;
  }
  // Without a lower bound the loop below would also pass if no links had been found at all.
  EXPECT_GT(anchors.link_targets.size(), 20u);
  for (const QString& target : anchors.link_targets) {
    EXPECT_EQ(anchors.names.count(target), 1u) << "link to " << target.toStdString();
  }
  EXPECT_EQ(anchors.display_sizes,
            std::vector<int>(platform::kScaleSteps.begin(), platform::kScaleSteps.end()));
  // The text is the German help, not an empty document.
  EXPECT_TRUE(Help()->browser_->toPlainText().contains(QStringLiteral("Viterbi-Dekodierer")));
}

// A section is scrolled to the top of the view, so the reader starts there.
TEST_F(HelpWindowTest, SectionIsScrolledIntoView) {
  Click(Main()->help_button_);
  ASSERT_NE(Help(), nullptr);
  QTextBrowser* const browser = Help()->browser_;
  // The main window's section serves as the reference: the bit error rate section must lie further
  // down the text.
  const int main_position = browser->verticalScrollBar()->value();
  platform::OpenHelp(QString::fromLatin1(help::kBitErrorRate));
  EXPECT_EQ(Help()->Section(), QString::fromLatin1(help::kBitErrorRate));
  EXPECT_GT(browser->verticalScrollBar()->value(), main_position);
  platform::OpenHelp(QString::fromLatin1(help::kContents));
  EXPECT_LT(browser->verticalScrollBar()->value(), 20);  // the page's top margin
}

// A click on a link goes to its section; "Zurück", "Vor" and "Inhalt" move
// through the sections visited.
TEST_F(HelpWindowTest, LinksAndNavigation) {
  platform::OpenHelp(QString::fromLatin1(help::kContents));
  ASSERT_NE(Help(), nullptr);
  HelpWindow* const window = Help();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // The contents are the first section visited, so there is nothing to go back to yet.
  EXPECT_FALSE(window->back_button_->isEnabled());

  QTextBrowser* const browser = window->browser_;
  const QPoint link = LinkPosition(browser, QStringLiteral("punktierung"));
  // The click goes to the viewport, which receives the mouse events of a scroll area and to which
  // the position is relative.
  QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, link);
  EXPECT_EQ(window->Section(), QStringLiteral("punktierung"));
  EXPECT_TRUE(window->back_button_->isEnabled());
  EXPECT_FALSE(window->forward_button_->isEnabled());

  Click(window->back_button_);
  EXPECT_EQ(window->Section(), QString::fromLatin1(help::kContents));
  EXPECT_TRUE(window->forward_button_->isEnabled());
  // The path so far is contents, "punktierung", back to contents; forward must therefore lead to
  // "punktierung" again.
  Click(window->forward_button_);
  EXPECT_EQ(window->Section(), QStringLiteral("punktierung"));

  Click(window->contents_button_);
  EXPECT_EQ(window->Section(), QString::fromLatin1(help::kContents));
  EXPECT_LT(browser->verticalScrollBar()->value(), 20);
}

TEST_F(HelpWindowTest, CloseAndEscapeHideTheHelp) {
  Click(Main()->help_button_);
  ASSERT_NE(Help(), nullptr);
  Click(Help()->close_button_);
  EXPECT_FALSE(Help()->isVisible());
  EXPECT_TRUE(Main()->isVisible());

  Click(Main()->help_button_);
  ASSERT_TRUE(Help()->isVisible());
  // Sent to the text browser and not to the window, so Escape must take effect even while the text
  // has the focus.
  QTest::keyClick(Help()->browser_, Qt::Key_Escape);
  EXPECT_FALSE(Help()->isVisible());
  EXPECT_TRUE(Main()->isVisible());
  EXPECT_TRUE(Main()->isEnabled());
}

// The help may be resized, unlike the other windows; the text grows with it.
TEST_F(HelpWindowTest, CanBeResized) {
  Click(Main()->help_button_);
  ASSERT_NE(Help(), nullptr);
  // Equal limits would mean a fixed width.
  EXPECT_LT(Help()->minimumWidth(), Help()->maximumWidth());
  const QSize window = Help()->size();
  const QSize text = Help()->browser_->size();
  Help()->resize(window + QSize(200, 100));
  EXPECT_EQ(Help()->size(), window + QSize(200, 100));
  // The text takes up the whole gain of 200 by 100, so the margins and the buttons keep their
  // size.
  EXPECT_EQ(Help()->browser_->size(), text + QSize(200, 100));
}

// A size in the section "Darstellung" is chosen by a click on it; the help
// stays where it is.
TEST_F(HelpWindowTest, ADisplaySizeLinkChoosesIt) {
  // Starts from 100, so that the 150 found after the click can only come from the link.
  platform::StoreScale(100);
  platform::OpenHelp(QStringLiteral("darstellung"));
  ASSERT_NE(Help(), nullptr);
  HelpWindow* const window = Help();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QTextBrowser* const browser = window->browser_;
  QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier,
                    LinkPosition(browser, QStringLiteral("darstellung:150")));
  EXPECT_EQ(platform::StoredScale(), 150);
  // Must hold before the first request is read below, as an empty list has no element 0.
  ASSERT_EQ(boxes_.requests().size(), 1u);
  EXPECT_TRUE(boxes_.requests()[0].text.startsWith(
      QStringLiteral("Die Darstellungsgröße ist jetzt 150 %.")));
  EXPECT_EQ(window->Section(), QStringLiteral("darstellung"));
  // Puts the stored size back to 100, so the choice of 150 does not carry over into later tests.
  platform::StoreScale(100);
}

}  // namespace
}  // namespace viterbi
