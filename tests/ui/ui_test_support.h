#pragma once

#include <QAbstractButton>
#include <QString>
#include <QTest>

#include <ostream>
#include <utility>
#include <vector>

#include "ui/platform/file_dialog.h"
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

// Answers every save dialog during its lifetime with `file_name` (an empty
// one cancels) and `filter`, and records the requests.
class SaveFileAnswers {
 public:
  explicit SaveFileAnswers(QString file_name, QString filter = {})
      : previous_(platform::SetSaveFilePresenter(
            [this, file_name, filter](const platform::SaveFileRequest& request) {
              requests_.push_back(request);
              return platform::SaveFileAnswer{file_name, filter};
            })) {}
  ~SaveFileAnswers() { platform::SetSaveFilePresenter(std::move(previous_)); }

  const std::vector<platform::SaveFileRequest>& requests() const { return requests_; }

 private:
  std::vector<platform::SaveFileRequest> requests_;
  platform::SaveFilePresenter previous_;
};

}  // namespace viterbi::testing
