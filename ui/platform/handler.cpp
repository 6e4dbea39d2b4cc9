/*
 * Calls a handler and turns whatever it throws into a call of the application's exception display,
 * so control returns normally to the caller.
 */
#include "ui/platform/handler.h"

#include <exception>

#include "ui/platform/application.h"

namespace viterbi::platform {

void RunHandler(const std::function<void()>& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& exception) {
    Application::Instance().ShowException(exception);
  } catch (...) {
    Application::Instance().ShowException(QStringLiteral("Unbekannte Ausnahme"));
  }
}

}  // namespace viterbi::platform
