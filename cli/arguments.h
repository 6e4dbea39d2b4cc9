#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cli/session.h"
#include "engine/bit_string.h"
#include "engine/code.h"

namespace viterbi::cli {

inline constexpr const char* kDefaultGenerator = "100111,101011,111101";

// Splits `text` at its commas into exactly three rows and checks that every
// character is "0" or "1". Throws RefusedInput naming `option`, the row and the
// first bad position (1-based). Lengths are left to the engine's checks.
MatrixRows ParseMatrixRows(std::string_view option, const std::string& text);

// The code of -g and, when given, -p, each through ParseMatrixRows.
CodeRows ParseCode(const std::string& generator, const std::optional<std::string>& puncturing);

// The checked code of `rows` (engine/code.h). Throws RefusedInput with the
// engine's message when MakeCode refuses it.
Code AcceptCode(const CodeRows& rows);

// The value of `checked`; throws RefusedInput with its refusal.
template <class T>
T Accept(Checked<T> checked) {
  if (!checked) {
    throw RefusedInput(checked.refusal());
  }
  return std::move(*checked);
}

// Throws RefusedInput, naming `argument` and the first position (1-based) of a
// character of `sequence` that is not in `allowed`.
void CheckCharacters(std::string_view argument, std::string_view sequence,
                     std::string_view allowed);

// The decoder's checks (Code::CheckDecoding), before any work. Throws
// RefusedInput: for the decoder's bound (engine/decoder_limits.h) naming
// `argument`, the steps and MaxDecoderSteps(K); otherwise with the engine's
// message.
void CheckDecoding(std::string_view argument, std::uint64_t received_length, const Code& code);

// `value` itself, or for "-" one line of standard input without its line end
// ("\n" or "\r\n"). Refuses an input that ends before any character. Returns
// the name to use in messages through `name` ("INFO" becomes
// "INFO (standard input)").
std::string ResolveArgument(const std::string& value, std::string& name, Session& session);

}  // namespace viterbi::cli
