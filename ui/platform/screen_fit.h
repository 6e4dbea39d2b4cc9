#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace viterbi::platform {

// Where a window opens on a screen that may be smaller than the window (a
// projector at a large display size): the whole frame inside the screen's
// available area (without task bars and docks), the client as large as the
// window wants but no larger than that area allows.
struct ScreenFit {
  QRect frame;           // outer geometry: client plus frame margins
  QSize client;          // the client size to give the window
  bool scrolls = false;  // the client is smaller than its controls need
};

// `corner` is the outer top-left corner the window has now, `frame` its frame
// margins, `wanted` the client size it opens with and `needed` the smallest
// client its controls can be laid out in (the designed size of a fixed window,
// the minimum of one whose layout gives way). Where the client must be
// smaller than `needed`, the controls scroll; a scroll bar of `scroll_bar`
// pixels then widens (or heightens) the client where the area has room, so
// that scrolling one way does not force scrolling the other. The corner moves
// only as far as needed to bring the frame inside `available`.
ScreenFit FitOnScreen(const QRect& available, QPoint corner, const QMargins& frame, QSize wanted,
                      QSize needed, int scroll_bar);

}  // namespace viterbi::platform
