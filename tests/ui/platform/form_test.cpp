/*
 * Checks how forms are placed, fitted to a monitor, closed and walked through with Tab. The
 * placement and fitting tests compare exact pixels, so they depend on the two monitors of the test
 * main and on the estimated frame of 6 by 28 pixels that counts until a window is shown. The
 * closing tests follow the enabled state: a form shown over another disables it, and closing the
 * upper one enables it again. Tests that need real events show the form and wait until it is
 * exposed.
 */
#include "ui/platform/form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "ui/platform/application.h"
#include "ui_test_support.h"

namespace viterbi::platform {
namespace {

// Half the difference of monitor and window size, rounded as C++ integer division does: 1280 - 767
// = 513 gives 256, and 100 - 105 = -5 gives -2. An arithmetic shift would round down and fail the
// negative case.
TEST(CenteredOrigin, TruncatesTowardZero) {
  EXPECT_EQ(CenteredOrigin(1280, 766), 257);
  EXPECT_EQ(CenteredOrigin(1280, 767), 256);
  EXPECT_EQ(CenteredOrigin(100, 105), -2);  // not -3
  EXPECT_EQ(CenteredOrigin(100, 101), 0);
  EXPECT_EQ(CenteredOrigin(100, 100), 0);
}

// The test main sets up monitor A (0, 0, 1280 x 1024) and, to its right,
// monitor B (1280, 0, 800 x 600).
TEST(MonitorOf, OverlapDecidesAndNearestWithoutOverlap) {
  // The rectangles below are meaningful only for this layout, so a different one ends the test
  // here.
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  QScreen* a = QGuiApplication::screens()[0];
  QScreen* b = QGuiApplication::screens()[1];
  ASSERT_EQ(a->geometry(), QRect(0, 0, 1280, 1024));
  ASSERT_EQ(b->geometry(), QRect(1280, 0, 800, 600));
  EXPECT_EQ(MonitorOf(QRect(303, 118, 766, 549)), a);
  // Spans x from 1200 to 1600: 80 pixels on A, 320 on B.
  EXPECT_EQ(MonitorOf(QRect(1200, 100, 400, 300)), b);  // mostly on B
  // Spans x from 1100 to 1400: 180 pixels on A, 120 on B. The corner lies on A here as in the case
  // above, so the corner alone cannot decide.
  EXPECT_EQ(MonitorOf(QRect(1100, 100, 300, 300)), a);  // mostly on A
  // Touches neither monitor: it starts 100 pixels below B's bottom edge but 220 right of A.
  EXPECT_EQ(MonitorOf(QRect(1500, 700, 100, 100)), b);  // below B, nearest to it
  EXPECT_EQ(MonitorOf(QRect(-500, 300, 100, 100)), a);
}

class PlainForm : public Form {
 public:
  PlainForm(QSize client, QPoint corner, BorderIcons icons = BorderIcons::kNone)
      : Form(QStringLiteral("Test"), client, corner, icons) {}
};

struct CentringCase {
  const char* name;
  QSize client;
  QPoint designed_corner;
  QPoint expected;  // outer size is client + (6, 28) before the window is shown
};

std::ostream& operator<<(std::ostream& os, const CentringCase& c) {
  return os << c.name;
}

class CenterOnMonitorTest : public ::testing::TestWithParam<CentringCase> {};

TEST_P(CenterOnMonitorTest, PlacesByMonitorSize) {
  const CentringCase& c = GetParam();
  PlainForm form(c.client, c.designed_corner);
  // The expected corners are computed from this outer size, so a different frame estimate stops
  // the case before the placement is compared.
  ASSERT_EQ(form.OuterSize(), c.client + QSize(6, 28));
  form.CenterOnMonitor();
  EXPECT_EQ(form.pos(), c.expected);
}

// The remaining numbers use the outer size too. The wide case has Top (1024 - 128) / 2 = 448. The
// high case gives (1280 - 106) / 2 = 587 and (1024 - 1128) / 2 = -52. The form created on B gives
// (800 - 406) / 2 = 197 and (1024 - 328) / 2 = 348.
INSTANTIATE_TEST_SUITE_P(
    Monitors, CenterOnMonitorTest,
    ::testing::Values(
        // the main window on monitor A: ((1280 - 766) / 2, (1024 - 549) / 2)
        CentringCase{"main_window", QSize(760, 521), QPoint(303, 118), QPoint(257, 237)},
        // larger than the monitor: 1280 - 1285 = -5 gives -2
        CentringCase{"wider_than_monitor", QSize(1279, 100), QPoint(0, 0), QPoint(-2, 448)},
        CentringCase{"higher_than_monitor", QSize(100, 1100), QPoint(0, 0), QPoint(587, -52)},
        // created on B: Left from B's width, counted from the desktop origin; the
        // window then stands on A, whose height gives Top
        CentringCase{"created_on_second_monitor", QSize(400, 300), QPoint(1500, 100),
                     QPoint(197, 348)}),
    [](const ::testing::TestParamInfo<CentringCase>& info) { return info.param.name; });

// --- opening inside a monitor smaller than the window (monitor B, 800 x 600) ---

class ThreeButtonForm : public Form {
 public:
  ThreeButtonForm(QSize client, QPoint corner)
      : Form(QStringLiteral("Test"), client, corner, BorderIcons::kNone) {
    first = new QPushButton(QStringLiteral("A"), this);
    first->setGeometry(8, 8, 80, 25);
    second = new QPushButton(QStringLiteral("B"), this);
    // Ends 8 pixels from the right and bottom edges, so in a client area too large for the monitor
    // this button lies outside the visible part. For 900 x 700 the corner is (812, 667).
    second->setGeometry(client.width() - 88, client.height() - 33, 80, 25);
    hidden = new QPushButton(QStringLiteral("C"), this);
    hidden->setGeometry(100, 8, 80, 25);
    hidden->hide();
    // Deliberately not the order of creation, so a focus chain rebuilt from the child order would
    // be noticed.
    SetTabOrder({second, first, hidden});
    first->setFocus();
  }
  QPushButton* first;
  QPushButton* second;
  QPushButton* hidden;
};

TEST(FitOnMonitor, AFormThatFitsStaysAsItIs) {
  // The outer size is 606 x 528, so the form ends at x = 1906 and y = 538, inside B's 2080 and
  // 600.
  ThreeButtonForm form(QSize(600, 500), QPoint(1300, 10));
  form.FitOnMonitor();
  EXPECT_EQ(form.pos(), QPoint(1300, 10));
  EXPECT_EQ(form.size(), QSize(600, 500));
  // Equal limits mean the form still has a fixed size; fitting must not loosen them when nothing
  // had to shrink.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_EQ(form.ScrollArea(), nullptr);
  EXPECT_EQ(form.first->parentWidget(), &form);
}

// Too large for B: inside it, the controls in a scroll area, their order
// under Tab, visibility and focus kept; the window can grow back to its
// designed size.
TEST(FitOnMonitor, AFixedFormTooLargeScrollsItsControls) {
  ThreeButtonForm form(QSize(900, 700), QPoint(1300, 10));
  form.FitOnMonitor();
  // The form's own size is 794 x 572, which is B less the frame; growing it by the frame must fill
  // B exactly.
  EXPECT_EQ(QRect(form.pos(), form.size().grownBy(Form::kEstimatedFrame)),
            QRect(1280, 0, 800, 600));
  ASSERT_NE(form.ScrollArea(), nullptr);
  QWidget* scrolled = form.ScrollArea()->widget();
  EXPECT_EQ(scrolled->size(), QSize(900, 700));
  // ClientSize() reports the area the controls are laid out in, not the smaller visible part.
  EXPECT_EQ(form.ClientSize(), QSize(900, 700));
  EXPECT_EQ(form.first->parentWidget(), scrolled);
  EXPECT_EQ(form.second->geometry(), QRect(812, 667, 80, 25));
  // Qt hides a widget when its parent changes. The move into the scroll area therefore has to show
  // the visible buttons again, but not the one that was hidden before.
  EXPECT_TRUE(form.hidden->isHidden());
  EXPECT_FALSE(form.first->isHidden());
  EXPECT_EQ(form.second->nextInFocusChain(), form.first);
  EXPECT_EQ(form.first->nextInFocusChain(), form.hidden);
  // The fixed limits must be lifted in both directions: down, or the form could not shrink to 794,
  // and up, or it could not return to 900 x 700.
  EXPECT_LT(form.minimumWidth(), 800);
  EXPECT_GE(form.maximumWidth(), 900);
  EXPECT_GE(form.maximumHeight(), 700);

  EXPECT_EQ(form.ScrollArea()->geometry(), QRect(0, 0, 794, 572));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // A visible widget gets its resize event at once, a hidden one only before it is shown, hence
  // the show() above.
  form.resize(850, 650);
  EXPECT_EQ(form.ScrollArea()->geometry(), QRect(0, 0, 850, 650));
  EXPECT_EQ(form.ClientSize(), QSize(900, 700));
}

// A form whose layout gives way shrinks to fit while its minimum fits, and
// scrolls only below it; its controls are placed in ClientSize().
TEST(FitOnMonitor, AResizableFormGivesWayDownToItsMinimum) {
  ThreeButtonForm gives_way(QSize(900, 700), QPoint(1300, 10));
  // The minimum decides between shrinking and scrolling, so it is set before the fit. Here 500 x
  // 400 goes into the 794 x 572 available.
  gives_way.AllowResizing(QSize(500, 400));
  gives_way.FitOnMonitor();
  EXPECT_EQ(gives_way.size(), QSize(794, 572));
  EXPECT_EQ(gives_way.ScrollArea(), nullptr);
  EXPECT_EQ(gives_way.minimumSize(), QSize(500, 400));

  ThreeButtonForm scrolls(QSize(900, 700), QPoint(1300, 10));
  // The minimum width of 850 exceeds 794, so this form has to scroll across, while its minimum
  // height of 400 still fits.
  scrolls.AllowResizing(QSize(850, 400));
  scrolls.FitOnMonitor();
  EXPECT_EQ(scrolls.size(), QSize(794, 572));
  ASSERT_NE(scrolls.ScrollArea(), nullptr);
  // The visible height less the bar across, and the minimum width.
  const int bar = scrolls.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &scrolls);
  EXPECT_EQ(scrolls.ClientSize(), QSize(850, 572 - bar));
  // The controls keep their 850 pixels, but the window's own minimum has to drop, or it could not
  // be 794 wide.
  EXPECT_LE(scrolls.minimumWidth(), 794);
}

TEST(Form, FixedSizeDialogFrame) {
  PlainForm main_like(QSize(300, 200), QPoint(0, 0), BorderIcons::kCloseButton);
  PlainForm bare(QSize(300, 200), QPoint(0, 0), BorderIcons::kNone);
  EXPECT_EQ(main_like.size(), QSize(300, 200));
  EXPECT_EQ(main_like.minimumSize(), main_like.maximumSize());
  const Qt::WindowFlags with_close = main_like.windowFlags();
  EXPECT_TRUE(with_close.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(with_close.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(with_close.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(with_close.testFlag(Qt::WindowMaximizeButtonHint));
  const Qt::WindowFlags none = bare.windowFlags();
  // With this hint Qt drops the default title bar buttons, leaving only those asked for
  // explicitly.
  EXPECT_TRUE(none.testFlag(Qt::CustomizeWindowHint));
  EXPECT_FALSE(none.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(none.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(none.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(none.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST(Form, DisabledFormRefusesToClose) {
  PlainForm form(QSize(300, 200), QPoint(0, 0), BorderIcons::kCloseButton);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.setEnabled(false);
  // close() returns false when the form rejects the close event; the same call succeeds once the
  // form is enabled.
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  form.setEnabled(true);
  EXPECT_TRUE(form.close());
  EXPECT_FALSE(form.isVisible());
}

class PlainOwnedForm : public OwnedForm {
 public:
  explicit PlainOwnedForm(QWidget* owner)
      : OwnedForm(owner, QStringLiteral("Test"), QSize(300, 200), QPoint(0, 0)) {}
};

// The main form and one form shown over it.
class OwnedFormTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests can take the
  // disabled owner for granted.
  void SetUp() override {
    owner_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner_));
    ShowOver(&owner_, &form_);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
    ASSERT_FALSE(owner_.isEnabled());
  }

  // Must stay declared before form_, which takes its address on construction and is destroyed
  // first.
  PlainForm owner_{QSize(300, 200), QPoint(0, 0), BorderIcons::kCloseButton};
  PlainOwnedForm form_{&owner_};
};

struct CloseCase {
  const char* name;
  std::function<void(OwnedForm&)> close;
};

std::ostream& operator<<(std::ostream& os, const CloseCase& c) {
  return os << c.name;
}

// Adds only the parameter interface, because OwnedFormTest already derives from ::testing::Test;
// TestWithParam would bring that base in twice.
class OwnedFormCloseTest : public OwnedFormTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(OwnedFormCloseTest, HidesAndEnablesTheOwner) {
  EXPECT_TRUE(form_.windowFlags().testFlag(Qt::CustomizeWindowHint));
  EXPECT_FALSE(form_.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(form_.Owner(), &owner_);
  GetParam().close(form_);
  EXPECT_FALSE(form_.isVisible());
  EXPECT_TRUE(owner_.isEnabled());
  EXPECT_TRUE(owner_.isVisible());
}

// Three routes to the same result: the form's own method, a key event and QWidget::close(). Each
// has to enable the owner, or the main form would stay unusable.
INSTANTIATE_TEST_SUITE_P(
    Ways, OwnedFormCloseTest,
    ::testing::Values(CloseCase{"close_button", [](OwnedForm& form) { form.CloseWindow(); }},
                      CloseCase{"escape",
                                [](OwnedForm& form) { QTest::keyClick(&form, Qt::Key_Escape); }},
                      CloseCase{"window_system", [](OwnedForm& form) { form.close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// With a window shown over it in turn, the form stays until that one is closed.
TEST_F(OwnedFormTest, DisabledFormRefusesTheWindowSystemsClose) {
  // Builds a chain of three: owner_, form_, over. Closing the top one enables form_ only; owner_
  // stays disabled until form_ is closed as well.
  PlainOwnedForm over(&form_);
  ShowOver(&form_, &over);
  EXPECT_FALSE(form_.close());
  EXPECT_TRUE(form_.isVisible());
  EXPECT_FALSE(owner_.isEnabled());
  over.close();
  EXPECT_FALSE(over.isVisible());
  EXPECT_TRUE(form_.isEnabled());
  form_.close();
  EXPECT_FALSE(form_.isVisible());
  EXPECT_TRUE(owner_.isEnabled());
}

TEST(SetTabOrder, TabFollowsTheListedOrder) {
  PlainForm form(QSize(300, 200), QPoint(0, 0));
  QLineEdit* fields[4];
  for (QLineEdit*& field : fields) {
    field = new QLineEdit(&form);
  }
  SetTabOrder({fields[2], fields[0], fields[3], fields[1]});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  fields[2]->setFocus();
  const QLineEdit* expected[] = {fields[0], fields[3], fields[1]};
  for (const QLineEdit* next : expected) {
    // Each key press goes to the widget the previous one focused, so the loop follows the whole
    // chain 2, 0, 3, 1. In order of creation, field 3 would come right after field 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
  }
}

}  // namespace
}  // namespace viterbi::platform
