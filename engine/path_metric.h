#pragma once

#include <cstdint>

namespace viterbi {

// Path metrics and the reported distance. Wide enough that no metric of any
// sequence that fits in memory wraps, so every distance is exact.
using PathMetric = std::uint64_t;

}  // namespace viterbi
