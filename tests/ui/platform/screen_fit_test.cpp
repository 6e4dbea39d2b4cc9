#include "ui/platform/screen_fit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ui/platform/form.h"

namespace viterbi::platform {
namespace {

constexpr int kScrollBar = 16;
const QMargins kFrame = Form::kEstimatedFrame;

// --- worked cases ---

struct FitCase {
  const char* name;
  QRect available;
  QPoint corner;
  QSize wanted;
  QSize needed;
  QRect frame;  // expected
  QSize client;
  bool scrolls;
};

std::ostream& operator<<(std::ostream& os, const FitCase& c) {
  return os << c.name;
}

class FitOnScreenTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitOnScreenTest, PlacesAndSizes) {
  const FitCase& c = GetParam();
  const ScreenFit fit = FitOnScreen(c.available, c.corner, kFrame, c.wanted, c.needed, kScrollBar);
  EXPECT_EQ(fit.frame, c.frame);
  EXPECT_EQ(fit.client, c.client);
  EXPECT_EQ(fit.scrolls, c.scrolls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitOnScreenTest,
    ::testing::Values(
        // fits: nothing changes
        FitCase{"fits_stays", QRect(0, 0, 1366, 768), QPoint(300, 118), QSize(760, 521),
                QSize(760, 521), QRect(300, 118, 766, 549), QSize(760, 521), false},
        // the main window at 200 % on 1920 x 1080 (960 x 540): 9 pixels too tall,
        // centred 4 above the top; scrolls down and widens by the scroll bar
        FitCase{"main_200_full_hd", QRect(0, 0, 960, 540), QPoint(97, -4), QSize(760, 521),
                QSize(760, 521), QRect(97, 0, 782, 540), QSize(776, 512), true},
        // the bit-error-rate window there: the whole width, the whole height
        FitCase{"ber_200_full_hd", QRect(0, 0, 960, 540), QPoint(7, -54), QSize(940, 620),
                QSize(940, 620), QRect(0, 0, 960, 540), QSize(954, 512), true},
        // the trellis window there: its layout gives way down to 780 x 400
        FitCase{"trellis_200_full_hd", QRect(0, 0, 960, 540), QPoint(27, -44), QSize(900, 600),
                QSize(780, 400), QRect(27, 0, 906, 540), QSize(900, 512), false},
        // ... but not on 1366 x 768 at 200 % (683 x 384): it scrolls both ways
        FitCase{"trellis_200_small", QRect(0, 0, 683, 384), QPoint(-111, -122), QSize(900, 600),
                QSize(780, 400), QRect(0, 0, 683, 384), QSize(677, 356), true},
        // a task bar above: the window moves below it, not into it
        FitCase{"below_task_bar", QRect(0, 32, 1920, 1048), QPoint(10, 0), QSize(400, 300),
                QSize(400, 300), QRect(10, 32, 406, 328), QSize(400, 300), false},
        // right of and below the area: moved back to its edges
        FitCase{"beyond_right_bottom", QRect(0, 0, 1280, 1024), QPoint(1200, 900), QSize(400, 300),
                QSize(400, 300), QRect(874, 696, 406, 328), QSize(400, 300), false},
        // a second monitor: its own origin counts
        FitCase{"second_monitor", QRect(1920, 0, 1366, 768), QPoint(1900, 700), QSize(440, 300),
                QSize(440, 300), QRect(1920, 440, 446, 328), QSize(440, 300), false},
        // too wide only: scrolls across and heightens by the scroll bar
        FitCase{"too_wide", QRect(0, 0, 700, 800), QPoint(0, 0), QSize(940, 620), QSize(940, 620),
                QRect(0, 0, 700, 664), QSize(694, 636), true}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });

// --- every window at every display size on two screens ---

struct WindowSize {
  const char* name;
  QSize designed;
  QSize minimum;  // equal to designed for a fixed window
};

const std::vector<WindowSize> kWindows = {
    {"main", {760, 521}, {760, 521}},
    {"periodic_errors", {584, 444}, {584, 444}},
    {"free_distance", {584, 444}, {584, 444}},
    {"trial_chart", {680, 500}, {680, 500}},
    {"trellis", {900, 600}, {780, 400}},
    {"bit_error_rate", {940, 620}, {940, 620}},
    {"code_properties", {640, 480}, {640, 480}},
    {"exercises", {720, 600}, {720, 600}},
    {"exercise_sheet", {440, 300}, {440, 300}},
    {"help", {680, 560}, {420, 300}},
};

struct ScreenCase {
  QSize pixels;
  int percent;
};

std::ostream& operator<<(std::ostream& os, const ScreenCase& c) {
  return os << c.pixels.width() << "x" << c.pixels.height() << " at " << c.percent << " %";
}

class EveryWindowTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(EveryWindowTest, OpensInsideAndKeepsItsSizeWhereItFits) {
  const ScreenCase& c = GetParam();
  // The screen in the windows' own pixels, as Qt's scale factor gives it.
  const QRect available(0, 0, c.pixels.width() * 100 / c.percent,
                        c.pixels.height() * 100 / c.percent);
  for (const WindowSize& window : kWindows) {
    SCOPED_TRACE(window.name);
    const QSize outer = window.designed.grownBy(kFrame);
    const QPoint centred((available.width() - outer.width()) / 2,
                         (available.height() - outer.height()) / 2);
    const ScreenFit fit =
        FitOnScreen(available, centred, kFrame, window.designed, window.minimum, kScrollBar);
    EXPECT_TRUE(available.contains(fit.frame)) << fit.frame.x() << "," << fit.frame.y();
    EXPECT_EQ(fit.frame.size(), fit.client.grownBy(kFrame));
    const bool fits = outer.width() <= available.width() && outer.height() <= available.height();
    if (fits) {
      EXPECT_EQ(fit.client, window.designed);
      EXPECT_EQ(fit.frame.topLeft(), centred);
      EXPECT_FALSE(fit.scrolls);
    } else {
      const QSize room = available.size().shrunkBy(kFrame);
      EXPECT_EQ(fit.scrolls,
                room.width() < window.minimum.width() || room.height() < window.minimum.height());
      EXPECT_LE(fit.client.width(), window.designed.width() + kScrollBar);
      EXPECT_LE(fit.client.height(), window.designed.height() + kScrollBar);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, EveryWindowTest,
    ::testing::Values(ScreenCase{{1920, 1080}, 100}, ScreenCase{{1920, 1080}, 125},
                      ScreenCase{{1920, 1080}, 150}, ScreenCase{{1920, 1080}, 175},
                      ScreenCase{{1920, 1080}, 200}, ScreenCase{{1366, 768}, 100},
                      ScreenCase{{1366, 768}, 125}, ScreenCase{{1366, 768}, 150},
                      ScreenCase{{1366, 768}, 175}, ScreenCase{{1366, 768}, 200}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) {
      return std::to_string(info.param.pixels.width()) + "x" +
             std::to_string(info.param.pixels.height()) + "_" + std::to_string(info.param.percent);
    });

}  // namespace
}  // namespace viterbi::platform
