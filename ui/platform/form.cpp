/*
 * Implements the program's top-level windows: their frame, their place on the monitor, and how
 * they close and hand over to each other. FitOnMonitor takes its result from FitOnScreen and,
 * where the controls no longer fit, moves them once into a scroll area; from then on resizeEvent
 * keeps that area and its contents in step with the window. An OwnedForm replaces closing by
 * hiding and gives control back to its owner. The free functions at the end supply the centring
 * and monitor arithmetic.
 */
#include "ui/platform/form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWindow>

#include <limits>
#include <vector>

#include "ui/platform/application.h"
#include "ui/platform/fonts.h"
#include "ui/platform/handler.h"
#include "ui/platform/screen_fit.h"

namespace viterbi::platform {

namespace {

// A window without title-bar buttons is announced as a dialog, so that window
// managers keep it above the window it belongs to.
Qt::WindowFlags FrameFlags(BorderIcons border_icons) {
  const bool close_button = border_icons == BorderIcons::kCloseButton;
  // CustomizeWindowHint turns off the default title-bar hints, so only the buttons named here are
  // requested.
  Qt::WindowFlags flags = (close_button ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
  if (close_button) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  }
  return flags;
}

// Squared distance from `point` to the nearest point of `rect`.
long long SquaredDistance(const QRect& rect, const QPoint& point) {
  // QRect::right() and bottom() are the last pixels inside, so a point on the edge has distance 0.
  // For a rect spanning x 0 to 1919, the point 10 pixels right of it at x 1929, level with the
  // rect, gives 100.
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
  // Both sizes start equal; AllowResizing lowers only needed_size_, and designed_size_ keeps the
  // constructor's value.
  designed_size_ = client_size;
  needed_size_ = client_size;
}

void Form::AllowResizing(QSize minimum) {
  resizable_ = true;
  needed_size_ = minimum;
  setMinimumSize(minimum);
  // Lifts the maximum that setFixedSize set in the constructor; without this the window could not
  // grow.
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // setWindowFlags hides a window that is already visible until show() is called again, so this
  // belongs before the first show.
  setWindowFlags((windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint) |
                 Qt::WindowMaximizeButtonHint);
}

QSize Form::OuterSize() const {
  // Before the window is visible, a 400 x 300 client counts as 406 x 328.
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
  // The monitor is looked up again because the horizontal move can change it. With monitors of
  // 1920 x 1080 and, to its right, 1280 x 1024, a 406 x 328 window on the second moves to x =
  // (1280 - 406) / 2 = 437, which lies on the first, so y is (1080 - 328) / 2 = 376.
  if (const QScreen* monitor = MonitorOf(QRect(pos(), outer))) {
    move(x(), CenteredOrigin(monitor->geometry().height(), outer.height()));
  }
}

void Form::PlaceOnMonitor() {
  CenterOnMonitor();
  FitOnMonitor();
}

void Form::FitOnMonitor() {
  const QSize outer = OuterSize();
  const QScreen* monitor = MonitorOf(QRect(pos(), outer));
  if (monitor == nullptr) {
    return;
  }
  const QMargins margins = windowHandle() != nullptr && windowHandle()->isVisible()
                               ? windowHandle()->frameMargins()
                               : kEstimatedFrame;
  const int scroll_bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // A fixed window asks for its designed size, not its present one, so one shrunk earlier can grow
  // back when there is more room. A resizable one keeps the size the user gave it.
  const QSize wanted = resizable_ ? size() : designed_size_;
  const ScreenFit fit =
      FitOnScreen(monitor->availableGeometry(), pos(), margins, wanted, needed_size_, scroll_bar);
  const bool scrolls = fit.scrolls && layout() == nullptr;
  if (scrolls && scroll_area_ == nullptr) {
    ScrollControls();
  }
  if (resizable_) {
    // The limits change before resize() below, which is clamped to them; the old minimum would
    // keep the window too large.
    setMinimumSize(needed_size_.boundedTo(fit.client));
  } else if (scroll_area_ != nullptr) {
    // Scrolling controls let the window grow back to its designed size.
    setMinimumSize(designed_size_.boundedTo(QSize(240, 160)).boundedTo(fit.client));
    // The extra bar width and height leave room for scroll bars beside the controls at full
    // designed size.
    setMaximumSize(designed_size_.grownBy(QMargins(0, 0, scroll_bar, scroll_bar)));
    setWindowFlags(windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint);
  }
  resize(fit.client);
  // For a top-level widget move() sets the corner of the frame, not of the client area, hence
  // fit.frame.
  move(fit.frame.topLeft());
  // A hidden window hears of its new size only when shown.
  if (scroll_area_ != nullptr) {
    scroll_area_->setGeometry(rect());
    SizeScrolledArea();
  }
}

QSize Form::ClientSize() const {
  return scrolled_ != nullptr ? scrolled_->size() : size();
}

void Form::ScrollControls() {
  // The focus chain first, so that Tab keeps its order among the moved controls.
  std::vector<QWidget*> chain;
  // The focus chain is a ring, so the walk ends when it comes back to this form.
  for (QWidget* next = nextInFocusChain(); next != this && next != nullptr;
       next = next->nextInFocusChain()) {
    if (isAncestorOf(next)) {
      chain.push_back(next);
    }
  }
  QWidget* const focused = focusWidget();
  scrolled_ = new QWidget;
  scrolled_->resize(needed_size_);
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Dialogs and other windows parented to the form stay its direct children.
    if (control->isWindow()) {
      continue;
    }
    // setParent makes a widget invisible, so the control's own hidden state is read first and
    // restored afterwards; otherwise controls that were showing would disappear.
    const bool hidden = control->isHidden();
    control->setParent(scrolled_);
    control->setHidden(hidden);
  }
  scroll_area_ = new QScrollArea(this);
  scroll_area_->setFrameShape(QFrame::NoFrame);
  // The scroll area takes ownership of scrolled_, which was created without a parent.
  scroll_area_->setWidget(scrolled_);
  scroll_area_->setGeometry(rect());
  scroll_area_->show();
  // Links neighbours pair by pair, A to B, then B to C; with fewer than two controls nothing
  // happens.
  for (std::size_t i = 1; i < chain.size(); ++i) {
    QWidget::setTabOrder(chain[i - 1], chain[i]);
  }
  // Moving the focused control to another parent takes its focus away.
  if (focused != nullptr) {
    focused->setFocus();
  }
  SizeScrolledArea();
}

// Needs the scroll area to exist already. A fixed form keeps its designed size whatever is
// visible, so the scroll bars alone cover the difference.
void Form::SizeScrolledArea() {
  if (!resizable_) {
    scrolled_->resize(designed_size_);
    return;
  }
  // The visible part, less the scroll bars its shortfall brings.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // With a minimum of 600 x 400, a client of 500 x 450 and 16-pixel bars, only the width falls
  // short: the horizontal bar leaves 500 x 434, and the scrolled area becomes 600 x 434.
  QSize visible = size();
  const bool across = visible.width() < needed_size_.width();
  const bool down = visible.height() < needed_size_.height();
  if (across) {
    visible.rheight() -= bar;
  }
  if (down) {
    visible.rwidth() -= bar;
  }
  scrolled_->resize(visible.expandedTo(needed_size_));
}

void Form::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (scroll_area_ != nullptr) {
    scroll_area_->setGeometry(rect());
    SizeScrolledArea();
  }
}

void Form::keyPressEvent(QKeyEvent* event) {
  // Plain Escape is consumed even without an action; Escape with a modifier goes on to QWidget.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    if (escape_action_) {
      RunHandler(escape_action_);
    }
    return;
  }
  QWidget::keyPressEvent(event);
}

void Form::closeEvent(QCloseEvent* event) {
  if (!isEnabled()) {
    event->ignore();
    return;
  }
  event->accept();
  // The quit is explicit because Application switches off quitting on the last closed window.
  // Closing another form this way does not end the message loop.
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
  // The owner is enabled before it is activated, since a disabled window takes no keyboard input.
  owner->setEnabled(true);
  owner->activateWindow();
}

// The owner is only remembered, not made the Qt parent: a child would be disabled together with
// it, and this window must stay usable while the owner is not.
OwnedForm::OwnedForm(QWidget* owner, const QString& caption, QSize client_size,
                     QPoint designed_corner)
    : Form(caption, client_size, designed_corner, BorderIcons::kNone), owner_(owner) {
  SetEscapeAction([this] { CloseWindow(); });
}

void OwnedForm::CloseWindow() {
  HideBackTo(this, owner_);
}

void OwnedForm::closeEvent(QCloseEvent* event) {
  // The event is refused in every case, so Qt does not close the window itself; CloseWindow hides
  // it and re-enables the owner. Form::closeEvent is not reached.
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
      QWidget::setTabOrder(previous, widget);
    }
    previous = widget;
  }
}

int CenteredOrigin(int monitor_extent, int window_extent) {
  return (monitor_extent - window_extent) / 2;
}

QScreen* MonitorOf(const QRect& frame) {
  QScreen* best = nullptr;
  long long best_area = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect overlap = screen->geometry().intersected(frame);
    // 1LL widens the product before multiplying. On equal overlaps the screen listed first wins,
    // as the comparison below is strict.
    const long long area = overlap.isEmpty() ? 0 : 1LL * overlap.width() * overlap.height();
    if (area > best_area) {
      best = screen;
      best_area = area;
    }
  }
  if (best != nullptr) {
    return best;
  }
  // Reached when the frame touches no screen; distance is measured from the frame's centre.
  // Without any screen the result is null, which callers must check.
  long long best_distance = std::numeric_limits<long long>::max();
  for (QScreen* screen : QGuiApplication::screens()) {
    const long long distance = SquaredDistance(screen->geometry(), frame.center());
    if (distance < best_distance) {
      best = screen;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace viterbi::platform
