#pragma once

#include <stdexcept>
#include <string>

namespace viterbi::platform {

// The platform's exception class. Its message is UTF-8 text for the user: an
// exception that leaves an event handler is shown in the standard exception
// display (see application.h) with this message, and the application goes on.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A text that is not a number of the wanted kind ("'abc' ist kein gültiger
// Integerwert").
class ConvertError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace viterbi::platform
