/*
 * Implements the fixed-size top-level windows, the owned windows that block their owner while
 * open, and the placing of windows on monitors. ShowOver disables the owner and HideBackTo enables
 * it again, so the two must be paired. The disabled state also guards closing: both close handlers
 * refuse while their window is disabled. Closing the main form ends the message loop, whereas an
 * owned form is only hidden and can be shown again.
 */
#include "ui/platform/form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <limits>

#include "ui/platform/application.h"
#include "ui/platform/fonts.h"
#include "ui/platform/handler.h"

namespace viterbi::platform {

namespace {

// A window without title-bar buttons is announced as a dialog, so that window
// managers keep it above the window it belongs to.
Qt::WindowFlags FrameFlags(BorderIcons border_icons) {
  const bool close_button = border_icons == BorderIcons::kCloseButton;
  // CustomizeWindowHint switches off Qt's default title-bar hints, so only those listed here
  // apply.
  Qt::WindowFlags flags = (close_button ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
  if (close_button) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  }
  return flags;
}

// Squared distance from `point` to the nearest point of `rect`.
long long SquaredDistance(const QRect& rect, const QPoint& point) {
  // QRect's right and bottom are the last pixels inside: for a width of 1920 from 0, right is 1919
  // and a point at 2000 is 81 away.
  const long long dx = point.x() < rect.left()    ? rect.left() - point.x()
                       : point.x() > rect.right() ? point.x() - rect.right()
                                                  : 0;
  const long long dy = point.y() < rect.top()      ? rect.top() - point.y()
                       : point.y() > rect.bottom() ? point.y() - rect.bottom()
                                                   : 0;
  return dx * dx + dy * dy;
}

}  // namespace

Form::Form(const QString& caption, QSize client_size, QPoint designed_corner,
           BorderIcons border_icons)
    : QWidget(nullptr, FrameFlags(border_icons)) {
  setWindowTitle(caption);
  setFont(WindowFont());
  setFixedSize(client_size);
  move(designed_corner);
}

void Form::AllowResizing(QSize minimum) {
  setMinimumSize(minimum);
  // Lifts the upper limit set by setFixedSize in the constructor; the minimum alone would not let
  // the window grow.
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // Changing the flags hides a window that is already visible, so this belongs before the first
  // show.
  setWindowFlags((windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint) |
                 Qt::WindowMaximizeButtonHint);
}

QSize Form::OuterSize() const {
  // The real frame is known only once the window is on screen; until then an estimate stands in.
  QMargins frame = kEstimatedFrame;
  if (const QWindow* window = windowHandle(); window != nullptr && window->isVisible()) {
    frame = window->frameMargins();
  }
  return size().grownBy(frame);
}

void Form::CenterOnMonitor() {
  const QSize outer = OuterSize();
  if (const QScreen* monitor = MonitorOf(QRect(pos(), outer))) {
    move(CenteredOrigin(monitor->geometry().width(), outer.width()), y());
  }
  // Looked up again because the horizontal move may have taken the window onto another monitor.
  if (const QScreen* monitor = MonitorOf(QRect(pos(), outer))) {
    move(x(), CenteredOrigin(monitor->geometry().height(), outer.height()));
  }
}

void Form::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Plain Escape is used up even without an action and does not travel on to a parent.
    event->accept();
    if (escape_action_) {
      RunHandler(escape_action_);
    }
    return;
  }
  QWidget::keyPressEvent(event);
}

void Form::closeEvent(QCloseEvent* event) {
  // A form disabled by ShowOver cannot be closed while the window over it is open.
  if (!isEnabled()) {
    event->ignore();
    return;
  }
  event->accept();
  if (Application::Instance().MainForm() == this) {
    QCoreApplication::quit();
  }
}

void ShowOver(QWidget* owner, QWidget* window) {
  owner->setEnabled(false);
  window->show();
  window->raise();
  window->activateWindow();
}

void HideBackTo(QWidget* window, QWidget* owner) {
  window->hide();
  owner->setEnabled(true);
  owner->activateWindow();
}

OwnedForm::OwnedForm(QWidget* owner, const QString& caption, QSize client_size,
                     QPoint designed_corner)
    : Form(caption, client_size, designed_corner, BorderIcons::kNone), owner_(owner) {
  // Escape and the window manager's close request both end in CloseWindow, so the owner is enabled
  // again either way.
  SetEscapeAction([this] { CloseWindow(); });
}

void OwnedForm::CloseWindow() {
  HideBackTo(this, owner_);
}

void OwnedForm::closeEvent(QCloseEvent* event) {
  // Refused in every case, so Qt does not close the window itself; CloseWindow hides it instead.
  event->ignore();
  if (!isEnabled()) {
    return;
  }
  RunHandler([this] { CloseWindow(); });
}

void SetTabOrder(std::initializer_list<QWidget*> widgets) {
  QWidget* previous = nullptr;
  for (QWidget* widget : widgets) {
    if (previous != nullptr) {
      // Links neighbours in pairs: for a, b, c it sets a to b, then b to c. A single widget sets
      // nothing.
      QWidget::setTabOrder(previous, widget);
    }
    previous = widget;
  }
}

int CenteredOrigin(int monitor_extent, int window_extent) {
  // 1920 and 800 give 560; a window larger than the monitor gets a negative origin, as 1080 and
  // 1200 give -60.
  return (monitor_extent - window_extent) / 2;
}

QScreen* MonitorOf(const QRect& frame) {
  QScreen* best = nullptr;
  long long best_area = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect overlap = screen->geometry().intersected(frame);
    // 1LL makes the product 64 bits wide before multiplying.
    const long long area = overlap.isEmpty() ? 0 : 1LL * overlap.width() * overlap.height();
    // Strictly greater, so the first screen wins a tie and one without overlap is not chosen.
    if (area > best_area) {
      best = screen;
      best_area = area;
    }
  }
  if (best != nullptr) {
    return best;
  }
  // Reached only when the frame lies outside every screen; the one nearest to its centre is taken.
  long long best_distance = std::numeric_limits<long long>::max();
  for (QScreen* screen : QGuiApplication::screens()) {
    const long long distance = SquaredDistance(screen->geometry(), frame.center());
    if (distance < best_distance) {
      best = screen;
      best_distance = distance;
    }
  }
  // Still null when there are no screens, which CenterOnMonitor checks for.
  return best;
}

}  // namespace viterbi::platform
