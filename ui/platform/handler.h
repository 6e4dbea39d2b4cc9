#pragma once

#include <QObject>

#include <functional>

namespace viterbi::platform {

// Event handlers run inside Qt's signal delivery, which an exception must never
// cross. Every handler therefore runs through RunHandler: an exception that
// escapes it aborts this handler only, is shown in the standard exception
// display (Application::ShowException) and the message loop goes on. A handler
// that a change of text sets off inside another handler is guarded on its own:
// the outer handler continues after the display.
void RunHandler(const std::function<void()>& handler) noexcept;

// Connects `signal` of `sender` to the member function `handler` of `receiver`
// or of a base class of it (a handler takes nothing and returns nothing; the
// signal's arguments are dropped) and runs it through RunHandler. Example:
//   ConnectHandler(decode_button_, &QPushButton::clicked, this, &MainWindow::Decode);
template <typename Sender, typename Signal, typename Receiver, typename Class>
QMetaObject::Connection ConnectHandler(Sender* sender, Signal signal, Receiver* receiver,
                                       void (Class::*handler)()) {
  return QObject::connect(sender, signal, receiver,
                          [receiver, handler] { RunHandler([&] { (receiver->*handler)(); }); });
}

}  // namespace viterbi::platform
