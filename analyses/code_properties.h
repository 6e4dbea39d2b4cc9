#pragma once

// What a convolutional code is, beyond a single decoding: its true free
// distance, its distance spectrum and whether it is catastrophic.
//
// The code is the engine's (decoding.h): G with K = 2 .. 16, and P
// when punctured. A path leaves state 0 with an information bit 1 and first
// returns to state 0; its weight is the number of sent code bits that are 1
// (bits P deletes do not count), its information weight the number of
// information bits 1. Paths of any length count.
//
// Punctured codes are time-varying with the period T of P: step t uses column
// t mod T. A path may leave state 0 in any column, so the free distance is the
// least weight over all starting columns, and the spectrum counts the paths of
// every starting column (a_d, c_d), and also reports those counts divided by T
// (per starting column, as tables of punctured codes give them). A plain code
// has T = 1.
//
// The work runs on the graph of nodes (state, column): 2^(K-1) * T nodes, two
// branches each. It is refused, with a German message, beyond
// kMaxPropertyNodes nodes, which keeps its memory within the decoders' bound
// (decoder_limits.h). Time grows with nodes times the largest weight counted.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/code.h"
#include "engine/decoding.h"

namespace viterbi {

inline constexpr std::uint64_t kMaxPropertyNodes = std::uint64_t{1} << 21;
// The most spectrum terms one call computes.
inline constexpr int kMaxSpectrumTerms = 50;

// "Der Code ist zu groß für die Code-Eigenschaften: 32768 Zustände mal Periode
// 100 ergeben 3276800 Knoten, höchstens 2097152 sind möglich." (UTF-8)
std::string PropertiesTooLargeMessage(std::uint64_t states, std::uint64_t period);

// Share of the work done, 0 .. 1; returning false cancels. Called often enough
// for a progress dialog (every few milliseconds of work) and cheap to ignore.
using PropertiesProgress = std::function<bool(double share)>;

enum class PropertiesOutcome {
  kDone,
  kRefused,       // the result's refusal says why; nothing computed
  kCancelled,     // the progress hook returned false
  kCatastrophic,  // the spectrum of a catastrophic code is not finite; d_free is given
};

// The refusal every function here gives first, nothing shown: a punctured
// code whose P sends no bit (messages::kPuncturingWithoutOne), then the node
// bound (PropertiesTooLargeMessage). Empty when the code is accepted.
std::string PropertiesRefusal(const Code& code);

// Whether a cycle of weight 0 runs through nodes outside state 0: then
// infinitely many information bits can be wrong for finitely many wrong code
// bits. Nothing when the code is refused.
std::optional<bool> IsCatastrophic(const Code& code);

struct FreeDistanceResult {
  PropertiesOutcome outcome = PropertiesOutcome::kRefused;
  std::uint32_t d_free = 0;  // kDone: the free distance (0 when P lets a path through unseen)
  bool catastrophic = false;
  std::string refusal;  // kRefused: why (PropertiesRefusal)
};

// The least weight of a path from state 0 back to it, over all starting columns.
// Finite for every code (the path of a single 1 returns after K steps),
// catastrophic ones included; `catastrophic` tells which kind it is.
FreeDistanceResult FreeDistance(const Code& code, const PropertiesProgress& progress = {});

struct SpectrumTerm {
  std::uint32_t d = 0;
  std::uint64_t paths = 0;               // a_d, over all starting columns
  std::uint64_t information_weight = 0;  // c_d, over all starting columns
  double paths_per_column = 0;           // a_d / T
  double information_per_column = 0;     // c_d / T

  friend bool operator==(const SpectrumTerm&, const SpectrumTerm&) = default;
};

struct SpectrumResult {
  PropertiesOutcome outcome = PropertiesOutcome::kRefused;
  std::uint32_t d_free = 0;         // kDone and kCatastrophic
  std::uint32_t period = 1;         // T
  std::vector<SpectrumTerm> terms;  // d = d_free .. d_free + terms - 1, every d listed
  std::string refusal;              // kRefused: why, shown by the caller
};

// What DistanceSpectrum does when a_d or c_d exceed 2^64 - 1.
enum class SpectrumOverflow {
  kRefuse,    // kRefused with a refusal, the terms below that d kept
  kTruncate,  // kDone with the terms below that d (fewer than asked)
};

// The first `terms` (1 .. kMaxSpectrumTerms) terms of the spectrum. Refused,
// with the reason in `refusal`: PropertiesRefusal; a term count outside that
// range; a_d or c_d beyond 2^64 - 1 (the terms below that d are kept) unless
// `overflow` says kTruncate. A catastrophic code gives kCatastrophic with its
// free distance and no terms.
SpectrumResult DistanceSpectrum(const Code& code, int terms,
                                const PropertiesProgress& progress = {},
                                SpectrumOverflow overflow = SpectrumOverflow::kRefuse);

}  // namespace viterbi
