#pragma once

#include <functional>

#include "engine/decoding.h"

namespace viterbi {

// How an analysis window reads the code the main window holds right now
// (G, and P when "Punktierung" is checked).
using CodeSource = std::function<CodeRows()>;

}  // namespace viterbi
