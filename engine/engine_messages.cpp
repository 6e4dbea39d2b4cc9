/*
 * Keeps the handler in a function-local static, constructed on first use, so installing or
 * reporting works even during static initialisation; it starts empty, which selects standard
 * error.
 */
#include "engine/engine_messages.h"

#include <iostream>
#include <utility>

namespace viterbi {

namespace {

MessageHandler& InstalledHandler() {
  static MessageHandler handler;
  return handler;
}

}  // namespace

MessageHandler SetMessageHandler(MessageHandler handler) {
  return std::exchange(InstalledHandler(), std::move(handler));
}

void ReportMessage(const std::string& text) {
  const MessageHandler& handler = InstalledHandler();
  if (handler) {
    handler(text);
  } else {
    std::cerr << text << '\n';
  }
}

}  // namespace viterbi
