#include "ui/platform/screen_fit.h"

#include <algorithm>

namespace viterbi::platform {

namespace {

// `origin` moved the least distance that puts [origin, origin + extent) inside
// [low, low + room); the low edge wins when the extent exceeds the room.
int Clamped(int origin, int extent, int low, int room) {
  return std::max(low, std::min(origin, low + room - extent));
}

}  // namespace

ScreenFit FitOnScreen(const QRect& available, QPoint corner, const QMargins& frame, QSize wanted,
                      QSize needed, int scroll_bar) {
  const QSize limit = available.size().shrunkBy(frame).expandedTo(QSize(1, 1));
  ScreenFit fit;
  fit.client = wanted.boundedTo(limit);
  const bool scrolls_down = fit.client.height() < needed.height();
  const bool scrolls_across = fit.client.width() < needed.width();
  fit.scrolls = scrolls_down || scrolls_across;
  if (scrolls_down) {
    fit.client.setWidth(
        std::min(limit.width(), std::max(fit.client.width(), needed.width() + scroll_bar)));
  }
  if (scrolls_across) {
    fit.client.setHeight(
        std::min(limit.height(), std::max(fit.client.height(), needed.height() + scroll_bar)));
  }
  const QSize outer = fit.client.grownBy(frame);
  fit.frame =
      QRect(QPoint(Clamped(corner.x(), outer.width(), available.left(), available.width()),
                   Clamped(corner.y(), outer.height(), available.top(), available.height())),
            outer);
  return fit;
}

}  // namespace viterbi::platform
