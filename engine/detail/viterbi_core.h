#pragma once

// Add-compare-select and traceback shared by the plain and the punctured
// decoder; they differ in the received symbol values, the branch metric and the
// starting metric only. Internal to the engine.
//
// Two implementations give identical results:
//   - DecodeTrellis, the plain reference: exact 64-bit metrics, state by state.
//   - DecodeTrellisFast: 8-bit wrapping metrics in vectors (SSE2, SSSE3 or
//     AVX2, chosen at run time) or in a scalar loop, decisions one bit per state,
//     and the exact distance summed along the traced-back path.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/bit_string.h"
#include "engine/decoding_trace.h"
#include "engine/detail/code_data.h"
#include "engine/detail/viterbi_workspace.h"
#include "engine/path_metric.h"
#include "engine/termination.h"
#include "engine/trellis_table.h"

namespace viterbi::detail {

// branch[h][y]: metric of hypothesis symbol h (0..7) against received value y.
using BranchMetricTable = std::array<std::array<std::uint8_t, 256>, 8>;

// Decodes the received values `symbols` (one per trellis step) over the trellis
// `table` of memory m >= 1. States other than 0 start at `start_metric`.
// Decisions are kept one bit per state and step for a single traceback from
// state 0. Returns the information bits of steps 1 .. N - m and sets `distance`.
// With a `trace`, also fills it with the metrics and decisions of every step
// and the traced path (decoding_trace.h).
BitString DecodeTrellis(const TrellisTable& table, unsigned m,
                        const std::vector<std::uint8_t>& symbols, const BranchMetricTable& branch,
                        PathMetric start_metric, PathMetric& distance,
                        DecoderTrace* trace = nullptr);

// A branch metric table with what DecodeTrellisFast derives from it. Built
// once per table (the decoders keep theirs in statics).
struct FastBranchMetrics {
  explicit FastBranchMetrics(const BranchMetricTable& table);

  BranchMetricTable full;
  // reduced[y][h] = full[h][y] - min over h of full[h][y]; bytes 8..15 are 0.
  std::array<std::array<std::uint8_t, 16>, 256> reduced{};
  unsigned reduced_max = 0;  // largest reduced metric
  // Whether every reduced row is r0 + sum over k of (bit k of h) * d_k (mod 256);
  // then affine[y] = {r0, d0, d1, d2}.
  bool is_affine = true;
  std::array<std::array<std::uint8_t, 4>, 256> affine{};
};

// Work buffers of DecodeTrellisFast, owned by a ViterbiWorkspace.
struct DecoderBuffers {
  // DecodeTrellisFast runs DecodeTrellis instead (ViterbiWorkspace::UseReferenceDecoder).
  bool reference = false;
  // When set, the decoders run DecodeTrellis and fill it (ViterbiWorkspace::RecordTrace).
  DecoderTrace* trace = nullptr;
  // When set, the loop DecodeAccepted runs (ViterbiWorkspace::UseAcsPath).
  std::optional<AcsPath> path;

  // The trellis of the code (shared with it) and what the SSE2 path derives from it.
  std::shared_ptr<const TrellisTables> trellis;
  std::vector<std::uint8_t> symbol_bits;  // SSE2: 0xFF where bit k of a symbol is set

  // Per call.
  std::vector<std::uint8_t> symbols;    // received value of every step
  std::vector<std::uint8_t> decisions;  // one row of max(1, 2^m / 8) bytes per step
  std::vector<std::uint8_t> metrics8;   // two rows of 2^m wrapping metrics
  std::vector<std::uint32_t> exact;     // two rows of 2^m exact metrics (first m steps)
};

// The branch metrics of ViterbiDecode (SymbolDistance) and of
// PuncturedViterbiDecode (ErasureSymbolDistance).
const FastBranchMetrics& HardDecisionBranchMetrics();
const FastBranchMetrics& ErasureBranchMetrics();

// Makes `buffers` decode over `trellis` (a Code's, code.h); what is derived
// from it is kept while the same tables come again.
void UseTrellis(DecoderBuffers& buffers, std::shared_ptr<const TrellisTables> trellis);

// Makes `buffers` hold an arbitrary trellis table of memory m (2^m bytes).
void UseTrellisTable(DecoderBuffers& buffers, TrellisTable table, unsigned m);

// Decodes buffers.symbols over the trellis in `buffers` with the same result and
// distance as DecodeTrellis. Falls back to DecodeTrellis where 8-bit metrics
// cannot be proven to decide alike (never for the two decoders' metrics with
// K <= 16), and runs it when buffers.reference or buffers.trace is set.
BitString DecodeTrellisFast(DecoderBuffers& buffers, const FastBranchMetrics& branch,
                            PathMetric start_metric, PathMetric& distance,
                            AcsPath path = FastestAcsPath());

// A truncated or tail-biting frame over buffers.symbols with the 8-bit
// kernels (termination.h: the tie rule and the searches; the wrap-around
// search takes its second pass from the first one's end metrics): all N
// bits, and the traced path's metric, exact. Nullopt, with nothing decoded,
// where 8-bit metrics cannot be proven to decide alike ((m + 1) R > 127 for
// the largest reduced branch metric R, e.g. other characters than 0 and 1),
// for fewer than m steps, or where buffers.reference or buffers.trace is set; then the caller decodes with
// the exact core (terminated_core.h), whose results these are.
struct FrameBits {
  BitString bits;
  PathMetric distance = 0;
};
std::optional<FrameBits> DecodeTerminatedFast(DecoderBuffers& buffers,
                                              const FastBranchMetrics& branch,
                                              Termination termination, TailBitingSearch search,
                                              AcsPath path = FastestAcsPath());

// Frames DecodeTrellisFrames takes at once at most.
inline constexpr std::size_t kMaxTrellisFrames = 4;

// DecodeTrellisFast of several frames at once, their steps in turn (AVX2,
// m >= 5): bits[f] = the information bits of frames[f]'s symbols (no
// distances). The frames share the trellis and the number of steps. False,
// with nothing decoded, where this cannot run (another CPU, m < 5, more than
// kMaxTrellisFrames frames, unequal frames, or DecodeTrellisFast would run the
// reference); then decode each frame with DecodeTrellisFast.
bool DecodeTrellisFrames(std::span<DecoderBuffers* const> frames, const FastBranchMetrics& branch,
                         PathMetric start_metric, std::span<BitString> bits);

// Bytes of a decision row for memory m: one bit per state, at least one byte.
std::size_t DecisionStride(unsigned m);

// The information bits of 1 .. kMaxTrellisFrames frames of memory m >= 1 and
// `steps` steps from their decision rows (decisions[f], DecisionStride(m)
// bytes each, one bit per state as DecodeTrellisFast writes them, padded by 8
// bytes): bits[f] = the bits of steps 1 .. N - m traced back from state 0. The
// frames' tracebacks take their steps in turn.
void TraceBackBits(std::span<const std::uint8_t* const> decisions, unsigned m, std::size_t steps,
                   std::span<BitString> bits);

// The received values of `received` as DecodeAccepted (decoding.h)
// reads them for `code`, into `symbols` (depunctured when the code is
// punctured). Returns the branch metrics of that decoding and sets its
// starting metric.
const FastBranchMetrics& ReceivedSymbols(const BitString& received, const Code& code,
                                         std::vector<std::uint8_t>& symbols,
                                         PathMetric& start_metric);

}  // namespace viterbi::detail
