#pragma once

// The page's input checked as the command line checks it, with its German
// messages.

#include <string>

#include "engine/bit_string.h"
#include "engine/code.h"
#include "web/bindings/page_values.h"

namespace viterbi::web {

// G and P as the analysis windows and the command line check them: only "0"
// and "1", then MakeCode's checks.
Checked<Code> CheckedCode(const PageCode& page_code);

// The order of the command line: G's and P's characters, the received
// sequence's, then the code's shape.
Checked<Code> CodeForDecoding(const BitString& received, const PageCode& page_code);

}  // namespace viterbi::web
