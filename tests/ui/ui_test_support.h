#pragma once

#include <QAbstractButton>
#include <QString>
#include <QTest>

#include <ostream>
#include <utility>
#include <vector>

#include "ui/platform/message_box.h"

// Lets GoogleTest print Qt strings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace viterbi::platform {
inline void PrintTo(const MessageBoxRequest& request, std::ostream* os) {
  *os << "{\"" << request.text.toStdString() << "\", \"" << request.caption.toStdString() << "\", "
      << request.flags << "}";
}
}  // namespace viterbi::platform

namespace viterbi::testing {

// The application title the test main sets.
inline constexpr char kTestTitle[] = "VITERBI";

// Records the message boxes shown during its lifetime instead of showing them.
class MessageBoxRecorder {
 public:
  MessageBoxRecorder()
      : previous_(platform::SetMessagePresenter([this](const platform::MessageBoxRequest& request) {
          requests_.push_back(request);
        })) {}
  ~MessageBoxRecorder() { platform::SetMessagePresenter(std::move(previous_)); }
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  const std::vector<platform::MessageBoxRequest>& requests() const { return requests_; }
  void clear() { requests_.clear(); }

 private:
  std::vector<platform::MessageBoxRequest> requests_;
  platform::MessagePresenter previous_;
};

// A left click in the middle of `button`, as the user makes it.
inline void Click(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace viterbi::testing
