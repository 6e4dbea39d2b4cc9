#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/engine_messages.h"

namespace viterbi::testing {

// Records the engine's messages for the lifetime of the object instead of
// showing them, and restores the previous handler afterwards.
class MessageRecorder {
 public:
  MessageRecorder()
      : previous_(
            SetMessageHandler([this](const std::string& text) { messages_.push_back(text); })) {}
  ~MessageRecorder() { SetMessageHandler(std::move(previous_)); }
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  const std::vector<std::string>& messages() const { return messages_; }

 private:
  std::vector<std::string> messages_;
  MessageHandler previous_;
};

}  // namespace viterbi::testing
