#pragma once

#include <ostream>

#include <nlohmann/json.hpp>

namespace viterbi::cli {

// Fields in the order the command adds them.
using Json = nlohmann::ordered_json;

// One JSON document on one line.
inline void WriteJson(std::ostream& out, const Json& document) {
  out << document.dump() << '\n';
}

}  // namespace viterbi::cli
