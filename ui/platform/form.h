#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>

class QCloseEvent;
class QKeyEvent;
class QResizeEvent;
class QScreen;
class QScrollArea;

namespace viterbi::platform {

// Which buttons the title bar of a form carries.
enum class BorderIcons {
  kCloseButton,  // system menu and close button
  kNone,         // no button of any kind
};

// A top-level window with a fixed-size dialog frame (no resizing, no minimise
// or maximise button) and the window font. Subclasses create their controls in
// the constructor at pixel positions of the client area; handlers run after
// Application::CreateForm has stored the instance reference.
class Form : public QWidget {
  Q_OBJECT

 public:
  // `designed_corner` is the screen position of the outer top-left corner the
  // window has before FormCreate places it; it decides on which monitor the
  // window is created.
  Form(const QString& caption, QSize client_size, QPoint designed_corner, BorderIcons border_icons);

  // The creation handler, run once by Application::CreateForm.
  virtual void FormCreate() {}

  // The outer size: client area, frame and title bar. The frame is known only
  // once the window system shows the window; before, it is estimated as
  // kEstimatedFrame.
  QSize OuterSize() const;

  // Centres the window on its monitor: Left = (monitor width - outer width) / 2,
  // then, on the monitor holding the window now, Top = (monitor height - outer
  // height) / 2, both truncated toward zero. The whole monitor counts, not its
  // work area, and the monitor's own position is not added: Left and Top are
  // counted from the desktop origin.
  void CenterOnMonitor();

  // Opens the window where it can be reached: CenterOnMonitor, then
  // FitOnMonitor.
  void PlaceOnMonitor();

  // Keeps the window inside the available area of the monitor holding it
  // (screen_fit.h): moves it in as far as needed, and where that area is
  // smaller than the window, shrinks it. A window that AllowResizing lets
  // resize gives way down to its minimum; below that, and for a fixed window
  // below its designed size, the controls scroll in a scroll area that fills
  // the client area, and a fixed window can then be resized up to its designed
  // size. A window laid out by a QLayout only gives way. Where the window
  // fits, nothing changes.
  void FitOnMonitor();

  // The size of the area the controls are placed in: the client area, or the
  // scrolled area while they scroll.
  QSize ClientSize() const;

  // The scroll area the controls scroll in, null while they are shown whole.
  QScrollArea* ScrollArea() const { return scroll_area_; }

  // Lets the user resize and maximise the window, down to `minimum`; the form
  // lays its controls out again in resizeEvent.
  void AllowResizing(QSize minimum);

  // Escape anywhere in the window runs `action` through RunHandler (an
  // analysis window passes its "Close"); without one, Escape does nothing.
  void SetEscapeAction(std::function<void()> action) { escape_action_ = std::move(action); }

  // A classic dialog frame: 3 pixels at the sides and bottom, a 22-pixel title
  // bar above the 3-pixel top edge.
  static constexpr QMargins kEstimatedFrame{3, 25, 3, 3};

 protected:
  // The window system asks to close the window (title-bar button, Alt+F4). A
  // disabled window refuses; otherwise it closes, and closing the main form
  // ends the message loop.
  void closeEvent(QCloseEvent* event) override;
  // Escape (which the controls leave to their window) runs the escape action.
  void keyPressEvent(QKeyEvent* event) override;
  // Keeps the scroll area filling the client area; a subclass that lays out
  // its controls calls this first and then places them in ClientSize().
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Moves the controls into a scroll area, keeping their order under Tab.
  void ScrollControls();
  // The scrolled area: the designed size, or for a resizable window the
  // visible part but at least the minimum.
  void SizeScrolledArea();

  std::function<void()> escape_action_;
  QSize designed_size_;
  QSize needed_size_;  // the smallest client the controls can be laid out in
  bool resizable_ = false;
  QScrollArea* scroll_area_ = nullptr;
  QWidget* scrolled_ = nullptr;
};

// A window that works in place of its owner: ShowOver disables `owner`, then
// shows `window` above it and activates it; HideBackTo hides `window`, then
// enables `owner` again and activates it.
void ShowOver(QWidget* owner, QWidget* window);
void HideBackTo(QWidget* window, QWidget* owner);

// A form without title-bar buttons that works in place of its `owner`, the
// window it is shown over (ShowOver). "Close" hides it and enables the owner
// again; Escape and the window system closing the window (some window
// managers close one without buttons) act as "Close", except while the form
// is disabled (a window shown over it in turn).
class OwnedForm : public Form {
  Q_OBJECT

 public:
  OwnedForm(QWidget* owner, const QString& caption, QSize client_size, QPoint designed_corner);

  // "Close": hides this window, then enables the owner again.
  void CloseWindow();

  QWidget* Owner() const { return owner_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* owner_;
};

// Tab moves through `widgets` in the order given.
void SetTabOrder(std::initializer_list<QWidget*> widgets);

// (monitor_extent - window_extent) / 2, truncated toward zero: a window 5
// pixels larger than its monitor gets -2.
int CenteredOrigin(int monitor_extent, int window_extent);

// The monitor holding `frame`: the one it overlaps most, or the nearest one
// when it overlaps none.
QScreen* MonitorOf(const QRect& frame);

}  // namespace viterbi::platform
