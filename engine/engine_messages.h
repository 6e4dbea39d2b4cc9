#pragma once

#include <functional>
#include <string>

#include "engine/refusal.h"

namespace viterbi {

// The engine never shows a window. Input it refuses is reported through one
// replaceable handler: the application installs one that shows a plain modal
// message box with an OK button; tests install a recorder. Texts are UTF-8.
// Without a handler, messages go to standard error.
//
// The handler is process-wide and not synchronised: set it once at start-up,
// before any coding operation runs.
using MessageHandler = std::function<void(const std::string& text)>;

// Installs `handler` (an empty function restores the default) and returns the
// previous one.
MessageHandler SetMessageHandler(MessageHandler handler);

// Hands `text` to the installed handler and returns when it has returned.
void ReportMessage(const std::string& text);

// Hands a refusal's message to the handler and returns false; true for an
// accepted value.
template <class T>
bool ReportRefusal(const Checked<T>& checked) {
  if (checked) {
    return true;
  }
  ReportMessage(checked.refusal());
  return false;
}

namespace messages {
inline constexpr const char* kUnequalRows = "Bitte Matrix G auf gleiche Zeilenlängen überprüfen.";
inline constexpr const char* kConstraintLength = "Bitte Matrix G mit 2 bis 16 Spalten eingeben.";
inline constexpr const char* kInformationCharacters =
    "Bitte Informationsfolge auf Zeichen ungleich 0 und 1 überprüfen.";
inline constexpr const char* kPuncturingShape =
    "Bitte Matrix P überprüfen: Zeile 1 darf nicht leer sein, die Zeilen 2 und 3 nicht kürzer "
    "als Zeile 1.";
inline constexpr const char* kPuncturingWithoutOne =
    "Bitte Matrix P überprüfen: sie muss mindestens eine 1 enthalten.";
}  // namespace messages

}  // namespace viterbi
