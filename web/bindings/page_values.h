#pragma once

// The values that cross between the page and the engine: G and P as typed,
// and the results. Every binding is an edge: it takes the fields as typed,
// checks them once and gives either its result ({ok: true, ...}) or the
// German refusal ({ok: false, refusal}), never both, and never throws.
// Messages are UTF-8 std::string.

#include <emscripten/val.h>

#include <limits>
#include <string>

#include "engine/code.h"

namespace viterbi::web {

// Three rows as typed in the page.
struct PageMatrix {
  std::u16string row1, row2, row3;
};

// G, and P when "Punktierung" is checked.
struct PageCode {
  PageMatrix generator;
  bool punctured = false;
  PageMatrix puncturing;
};

CodeRows RowsOf(const PageCode& code);

// `rows` as the page's fields hold them ({generator, punctured, puncturing}),
// P as "1", "1", "1" when there is none.
emscripten::val PageRowsOf(const CodeRows& rows);

emscripten::val Refused(const std::string& message);
emscripten::val Accepted();

// The limit on a call's work when its caller gives none.
inline constexpr double kAllWork = std::numeric_limits<double>::infinity();

}  // namespace viterbi::web
