#pragma once

// A decoding with its trace, as the trellis window draws it.
//
// What the Viterbi decoder computed, step by step: the path metric of every
// node, the survivor decision into every node and the traced-back path. The
// decoders fill it on request (ViterbiWorkspace::RecordTrace) with the very
// numbers they decide with; a trellis diagram only draws them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bit_string.h"
#include "engine/code.h"
#include "engine/decoding.h"
#include "engine/path_metric.h"
#include "engine/trellis_table.h"

namespace viterbi {

// Nodes are (step l, state s) for l = 0 .. Steps() (l = 0 before the first
// received symbol) and s = 0 .. States() - 1. A state holds the last m
// information bits, the most recent in bit m - 1.
struct DecoderTrace {
  // Set by the caller: the metric of every node is kept only while
  // (Steps() + 1) * States() stays within this; beyond it only the metrics
  // along the traced path are (HasAllMetrics() is false then).
  std::uint64_t max_metric_nodes = std::uint64_t{1} << 22;

  // Filled by the decoder.
  bool filled = false;                // false until an accepted decoding filled the rest
  unsigned m = 0;                     // memory; K - 1
  TrellisTable table;                 // output symbols of the branches (trellis_table.h)
  std::vector<std::uint8_t> symbols;  // received value of every step, as the decoder reads it
  std::array<std::array<std::uint8_t, 256>, 8> branch{};  // branch[h][y]: metric of symbol h
  PathMetric start_metric = 0;           // of the states other than 0 before step 1
  std::vector<PathMetric> metrics;       // row l holds the States() metrics after step l
  std::vector<std::uint64_t> decisions;  // bit (l - 1) * States() + s: Decision(l, s)
  std::vector<std::uint32_t> path;       // state after step l on the traced path, l = 0 .. Steps()
  std::vector<PathMetric> path_metrics;  // metric of path[l] after step l
  BitString decoded;                     // the decoder's result
  PathMetric distance = 0;               // the decoder's distance: path_metrics.back()

  std::size_t Steps() const { return symbols.size(); }
  std::size_t States() const { return std::size_t{1} << m; }
  bool HasAllMetrics() const { return !metrics.empty(); }

  // Metric of state s after step l; needs HasAllMetrics().
  PathMetric Metric(std::size_t l, std::size_t s) const { return metrics[l * States() + s]; }

  // For l >= 1: 1 when the survivor into s after step l comes from the odd
  // predecessor, 0 for the even one (also on equal metrics).
  unsigned Decision(std::size_t l, std::size_t s) const {
    const std::size_t index = (l - 1) * States() + s;
    return static_cast<unsigned>((decisions[index / 64] >> (index % 64)) & 1);
  }

  // The two states s is entered from: 2n + d with n = s mod 2^(m-1).
  std::uint32_t Predecessor(std::size_t s, unsigned d) const {
    return static_cast<std::uint32_t>(((2 * s) & (States() - 1)) | d);
  }

  // The state the survivor into s after step l comes from (after step l - 1).
  std::uint32_t SurvivorPredecessor(std::size_t l, std::size_t s) const {
    return Predecessor(s, Decision(l, s));
  }

  // The information bit a branch into s carries: the most recent bit of s.
  unsigned InputBit(std::size_t s) const { return static_cast<unsigned>((s >> (m - 1)) & 1); }

  // Output symbol of the branch from predecessor `from` into s (bit 2 = row 1 of G).
  std::uint8_t BranchSymbol(std::size_t s, std::uint32_t from) const {
    return TransitionSymbol(table[s], from);
  }

  // Branch metric of that branch against the received value of step l (l >= 1).
  std::uint8_t BranchMetric(std::size_t l, std::size_t s, std::uint32_t from) const {
    return branch[BranchSymbol(s, from)][symbols[l - 1]];
  }
};


// A trellis drawn node by node stays within kMaxTracedNodes nodes (steps times
// states) and kMaxTracedSteps steps: decoding with a trace then takes well
// under a second.
inline constexpr std::uint64_t kMaxTracedNodes = std::uint64_t{1} << 25;
inline constexpr std::uint64_t kMaxTracedSteps = std::uint64_t{1} << 20;

// "Die Empfangsfolge ist zu lang für das Trellis-Diagramm: mit K = 9 sind
// höchstens 131072 Trellisschritte darstellbar, sie braucht 200000." (UTF-8)
std::string TraceTooLargeMessage(std::size_t constraint_length, std::uint64_t steps);

// A decoding with its trace. `shown` holds the received characters the
// decoder read, erasures "2" inserted where P deleted a bit, three per step
// (3 * trace.Steps() characters).
struct TracedDecoding {
  DecoderTrace trace;
  BitString shown;
  Distance distance;
};

// Refused, in this order: more steps (Code::DecoderSteps) than kMaxTracedSteps
// or kMaxTracedNodes / 2^(K-1) (kTraceTooLarge); everything the decoder itself
// refuses (Code::CheckDecoding).
Checked<TracedDecoding> DecodeWithTrace(const BitString& received, const Code& code);

}  // namespace viterbi
