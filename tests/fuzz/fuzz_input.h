#pragma once

// Splits a fuzzer's bytes into the string arguments of an engine call. Strings
// are separated by a backslash followed by any other character; "\\" is a
// backslash inside a string. Seeds are written the same way, e.g.
// "1011\n111\n101\n011" with a backslash before each n.

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "engine/engine_messages.h"

namespace viterbi::fuzzing {

inline std::string NextString(FuzzedDataProvider& data, std::size_t max_length = 1 << 16) {
  return data.ConsumeRandomLengthString(max_length);
}

// The engine's messages are counted, not shown; the last one is kept.
inline int& MessageCount() {
  static int count = 0;
  return count;
}

inline std::string& LastMessage() {
  static std::string message;
  return message;
}

inline void SilenceMessages() {
  static const bool installed = [] {
    SetMessageHandler([](const std::string& message) {
      ++MessageCount();
      LastMessage() = message;
    });
    return true;
  }();
  (void)installed;
}

}  // namespace viterbi::fuzzing
