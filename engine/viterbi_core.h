#pragma once

// Add-compare-select and traceback shared by the plain and the punctured
// decoder; they differ in the received symbol values, the branch metric and the
// starting metric only. Internal to the engine.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/bit_string.h"
#include "engine/trellis_table.h"
#include "engine/viterbi.h"

namespace viterbi::detail {

// branch[h][y]: metric of hypothesis symbol h (0..7) against received value y.
using BranchMetricTable = std::array<std::array<std::uint8_t, 256>, 8>;

// Decodes the received values `symbols` (one per trellis step) over the trellis
// `table` of memory m >= 1. States other than 0 start at `start_metric`.
// Decisions are kept one bit per state and step for a single traceback from
// state 0. Returns the information bits of steps 1 .. N - m and sets `distance`.
BitString DecodeTrellis(const TrellisTable& table, unsigned m,
                        const std::vector<std::uint8_t>& symbols, const BranchMetricTable& branch,
                        PathMetric start_metric, PathMetric& distance);

}  // namespace viterbi::detail
