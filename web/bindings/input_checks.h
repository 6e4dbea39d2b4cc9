#pragma once

// The page's input checked as the command line checks it, with its German
// messages.

#include <cstdint>
#include <string>

#include "engine/bit_string.h"
#include "engine/code.h"
#include "web/bindings/page_values.h"

namespace viterbi::web {

// G and P as the analysis windows and the command line check them: only "0"
// and "1", then MakeCode's checks.
Checked<Code> CheckedCode(const PageCode& page_code);

// A decoding's input, checked.
struct DecodingInput {
  BitString received;
  Code code;
  // Trellis nodes the decoding takes: steps times states.
  double work = 0;
};

// In the order of the command line: G's and P's characters, the received
// sequence's, the code's shape, then the decoder's own refusals; with `traced`
// the trellis page's bound on the trace before those.
Checked<DecodingInput> CheckedDecoding(const std::u16string& received, const PageCode& page_code,
                                       bool traced);

// A whole number typed in the field `name` ("Nr."), as the desktop reads it:
// spaces before it, a sign, then decimal digits that fit 64 bits; refused as
// "Nr.: 'abc' ist kein gültiger Integerwert".
Checked<std::int64_t> CheckedInteger(const std::string& name, const std::string& text);

// The same for a field of the analysis windows, whose numbers are 32-bit and
// whose refusal names only the text: "'abc' ist kein gültiger Integerwert".
Checked<std::int32_t> CheckedInt32(const std::string& text);

}  // namespace viterbi::web
