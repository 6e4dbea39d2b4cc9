/*
 * Decodes hard and soft received values for the three ways a frame can end, and streams with a
 * limited traceback depth. Requests are checked before the trellis search and come back as a
 * Refusal when they cannot be decoded. A cost object then supplies, for each step, the metrics of
 * the eight possible output symbols, so one generic search serves received symbols, small integers
 * and floats. Zero-tail frames go to decoders of their own; truncated and tail-biting ones reach
 * DecodeFrameWith, hard ones only after the fast decoder has declined.
 */
#include "engine/termination.h"

#include <array>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "engine/decoder_limits.h"
#include "engine/decoding.h"
#include "engine/detail/code_data.h"
#include "engine/detail/terminated_core.h"
#include "engine/detail/viterbi_core.h"
#include "engine/soft_decoding.h"

namespace viterbi {

// Without a default label, compilers can warn when a new enumerator has no case. The "?" is left
// for values outside the enumeration.
std::string_view TerminationName(Termination termination) {
  switch (termination) {
    case Termination::kZeroTail:
      return "tail";
    case Termination::kTruncated:
      return "truncated";
    case Termination::kTailBiting:
      return "tailbiting";
  }
  return "?";
}

// Searches through TerminationName, so the spellings live in one place, but a new enumerator must
// also join this list. The match is exact and case-sensitive; "Tail" or "?" gives nothing.
std::optional<Termination> TerminationFromName(std::string_view name) {
  for (const Termination t :
       {Termination::kZeroTail, Termination::kTruncated, Termination::kTailBiting}) {
    if (name == TerminationName(t)) {
      return t;
    }
  }
  return std::nullopt;
}

// With L = 100 and m = 6 a zero-tail frame takes 106 steps, the others 100.
std::uint64_t FrameSteps(std::uint64_t information_length, unsigned m, Termination termination) {
  return termination == Termination::kZeroTail ? information_length + m : information_length;
}

namespace {

Refusal TooShort(const Code& code, std::uint64_t steps) {
  return Refusal{.reason = RefusalReason::kTailBitingTooShort,
                 .constraint_length = code.ConstraintLength(),
                 .steps = steps};
}

// The limit applies to the traceback depth, not to the length of the stream. A bad depth is
// reported before a tail-biting end, which is refused because its start state depends on the last
// m bits, known only when the stream is over.
std::optional<Refusal> StreamRefusal(const Code& code, std::uint64_t depth, Termination end) {
  if (depth == 0 || depth > MaxDecoderSteps(code.ConstraintLength())) {
    return Refusal{.reason = RefusalReason::kTracebackDepth,
                   .constraint_length = code.ConstraintLength(),
                   .steps = depth};
  }
  if (end == Termination::kTailBiting) {
    return Refusal{.reason = RefusalReason::kStreamTailBiting};
  }
  return std::nullopt;
}

// The branch metrics of the hard decoder over its received values.
struct HardCost {
  // Both pointers are borrowed: the symbols and the table must outlive every copy of this object.
  const std::vector<std::uint8_t>* symbols;
  const detail::BranchMetricTable* branch;
  void operator()(std::size_t l, std::array<std::int64_t, 8>& c) const {
    const std::uint8_t y = (*symbols)[l];
    for (std::size_t h = 0; h < 8; ++h) {
      c[h] = (*branch)[h][y];
    }
  }
};

// The magnitudes of the values whose sign the code bits contradict.
struct SoftCost {
  std::span<const std::int8_t> soft;
  void operator()(std::size_t l, std::array<std::int64_t, 8>& c) const {
    for (unsigned h = 0; h < 8; ++h) {
      std::int64_t sum = 0;
      for (unsigned k = 0; k < 3; ++k) {
        // Widened to int before negation, so -128 becomes 128 without overflow. Bit 2 of h belongs
        // to the first value of the step. For h = 5 (101) and the values -3, 4, 2 the terms are 0,
        // 0 and 2: a positive value speaks for a 0 bit, a negative one for a 1, and 0 charges
        // neither.
        const int y = soft[3 * l + k];
        sum += ((h >> (2 - k)) & 1) ? std::max(y, 0) : std::max(-y, 0);
      }
      c[h] = sum;
    }
  }
};

// The values of the code bits that are 1, summed in row order.
struct UnquantisedCost {
  std::span<const float> soft;
  // A 1 bit costs y more than a 0 bit, as in SoftCost, so in exact arithmetic both rank paths
  // alike, though metrics here can be negative. The values 0.5, -1, 2 give 2.5 for h = 5 and -1
  // for h = 2. Floating-point addition is not associative, so regrouping the sum could change
  // which paths tie.
  void operator()(std::size_t l, std::array<double, 8>& c) const {
    const double y1 = soft[3 * l];
    const double y2 = soft[3 * l + 1];
    const double y3 = soft[3 * l + 2];
    for (unsigned h = 0; h < 8; ++h) {
      c[h] = (((h & 4) ? y1 : 0.0) + ((h & 2) ? y2 : 0.0)) + ((h & 1) ? y3 : 0.0);
    }
  }
};

// Callers handle kZeroTail themselves, so what reaches DecodeFromZero here is kTruncated. Only the
// tail-biting search takes `search` and `finite`.
template <class Metric, class Cost>
detail::FrameDecoding<Metric> DecodeFrameWith(const Code& code, std::size_t steps, Cost cost,
                                              Termination termination, TailBitingSearch search,
                                              bool finite) {
  if (termination == Termination::kTailBiting) {
    return detail::DecodeTailBiting<Metric>(code.Table(), code.Memory(), steps, cost, search,
                                            finite);
  }
  return detail::DecodeFromZero<Metric>(code.Table(), code.Memory(), steps, cost, termination);
}

// One NaN or infinity makes this false; an empty span gives true.
bool AllFinite(std::span<const float> soft) {
  for (const float y : soft) {
    if (!std::isfinite(y)) {
      return false;
    }
  }
  return true;
}

// One or two trailing values do not count as a step: 17 values make 5 steps, which a tail-biting
// frame with m = 6 refuses as too short. The length bound is tested first and holds for every
// termination.
template <class Value>
std::optional<Refusal> SoftFrameRefusal(std::span<const Value> soft, const Code& code,
                                        Termination termination) {
  const std::uint64_t steps = soft.size() / 3;
  if (!DecodingFits(steps, code.ConstraintLength())) {
    return Refusal{.reason = RefusalReason::kDecoderTooLong,
                   .constraint_length = code.ConstraintLength(),
                   .steps = steps};
  }
  if (termination == Termination::kTailBiting && steps < code.Memory()) {
    return TooShort(code, steps);
  }
  return std::nullopt;
}

}  // namespace

Checked<Decoding> Decode(const BitString& received, const Code& code, Termination termination,
                         ViterbiWorkspace* workspace, TailBitingSearch search) {
  if (termination == Termination::kZeroTail) {
    return Decode(received, code, workspace);
  }
  if (std::optional<Refusal> refusal = code.CheckDecoding(received.size())) {
    return Checked<Decoding>::Refused(std::move(*refusal));
  }
  // Declared before the reference below, which may point into it, so that it lives until the
  // function returns.
  ViterbiWorkspace own;
  detail::DecoderBuffers& buffers = (workspace != nullptr ? *workspace : own).buffers();
  detail::UseTrellis(buffers, code.Data().trellis);
  std::vector<std::uint8_t>& symbols = buffers.symbols;
  PathMetric start_metric = 0;
  const detail::FastBranchMetrics& branch =
      detail::ReceivedSymbols(received, code, symbols, start_metric);
  // The step count is known only once the symbols have been built, hence a second check after
  // CheckDecoding.
  if (termination == Termination::kTailBiting && symbols.size() < code.Memory()) {
    return Checked<Decoding>::Refused(TooShort(code, symbols.size()));
  }
  // An empty result means the generic decoder below takes over on the same symbols and metrics.
  // Both have to keep the tie rule of termination.h, or the word would depend on which one ran. A
  // path set in the buffers takes precedence over the fastest one.
  if (std::optional<detail::FrameBits> fast = detail::DecodeTerminatedFast(
          buffers, branch, termination, search, buffers.path.value_or(detail::FastestAcsPath()))) {
    return Decoding{std::move(fast->bits), Distance(fast->distance, code.Punctured())};
  }
  // Integer metrics are always finite, hence the constant true.
  const detail::FrameDecoding<std::int64_t> frame = DecodeFrameWith<std::int64_t>(
      code, symbols.size(), HardCost{&symbols, &branch.full}, termination, search, true);
  return Decoding{frame.information,
                  Distance(static_cast<PathMetric>(frame.metric), code.Punctured())};
}

Checked<Decoding> DecodeStream(const BitString& received, const Code& code, std::uint64_t depth,
                               Termination end) {
  // An empty sequence passes even when the code sends no bit, as there is nothing to place on the
  // trellis.
  if (!received.empty() && !code.SendsAnyBit()) {
    return Checked<Decoding>::Refused(Refusal{.reason = RefusalReason::kPuncturingWithoutOne});
  }
  if (std::optional<Refusal> refusal = StreamRefusal(code, depth, end)) {
    return Checked<Decoding>::Refused(std::move(*refusal));
  }
  std::vector<std::uint8_t> symbols;
  PathMetric start_metric = 0;
  const detail::FastBranchMetrics& branch =
      detail::ReceivedSymbols(received, code, symbols, start_metric);
  const HardCost cost{&symbols, &branch.full};
  BitString bits = detail::DecodeStreamWindow<std::int64_t>(code.Table(), code.Memory(),
                                                            symbols.size(), depth, cost, end);
  // The decided word's path from state 0, tail bits 0.
  const unsigned m = code.Memory();
  std::uint32_t state = 0;
  // The window decoder returns bits only, so the distance is found by encoding the word again and
  // adding up the metric of each step.
  std::int64_t distance = 0;
  std::array<std::int64_t, 8> c{};
  for (std::size_t l = 0; l < symbols.size(); ++l) {
    const std::uint32_t u = l < bits.size() && bits[l] == '1' ? 1 : 0;
    // The new bit enters at the top and the oldest drops out: with m = 2, state 2 and u = 1 lead
    // to state 3. The dropped bit, the parity of `state`, then selects the symbol within the entry
    // of `next`.
    const std::uint32_t next = (u << (m - 1)) | (state >> 1);
    cost(l, c);
    distance += c[TransitionSymbol(code.Table()[next], state)];
    state = next;
  }
  return Decoding{std::move(bits), Distance(static_cast<PathMetric>(distance), code.Punctured())};
}

Checked<BitString> SoftDecodeFrame(std::span<const std::int8_t> soft, const Code& code,
                                   Termination termination, TailBitingSearch search) {
  if (std::optional<Refusal> refusal = SoftFrameRefusal(soft, code, termination)) {
    return Checked<BitString>::Refused(std::move(*refusal));
  }
  if (termination == Termination::kZeroTail) {
    SoftViterbiDecoder decoder(code);
    return decoder.Decode(soft);
  }
  return DecodeFrameWith<std::int64_t>(code, soft.size() / 3, SoftCost{soft}, termination, search,
                                       true)
      .information;
}

Checked<BitString> SoftDecodeFrameUnquantised(std::span<const float> soft, const Code& code,
                                              Termination termination, TailBitingSearch search) {
  if (std::optional<Refusal> refusal = SoftFrameRefusal(soft, code, termination)) {
    return Checked<BitString>::Refused(std::move(*refusal));
  }
  if (termination == Termination::kZeroTail) {
    SoftViterbiDecoder decoder(code);
    return decoder.DecodeUnquantised(soft);
  }
  // The finiteness scan runs over all values, including any trailing ones that form no step.
  return DecodeFrameWith<double>(code, soft.size() / 3, UnquantisedCost{soft}, termination,
                                 search, AllFinite(soft))
      .information;
}

Checked<BitString> SoftDecodeStream(std::span<const std::int8_t> soft, const Code& code,
                                    std::uint64_t depth, Termination end) {
  if (std::optional<Refusal> refusal = StreamRefusal(code, depth, end)) {
    return Checked<BitString>::Refused(std::move(*refusal));
  }
  return detail::DecodeStreamWindow<std::int64_t>(code.Table(), code.Memory(), soft.size() / 3,
                                                  depth, SoftCost{soft}, end);
}

Checked<BitString> SoftDecodeStreamUnquantised(std::span<const float> soft, const Code& code,
                                               std::uint64_t depth, Termination end) {
  if (std::optional<Refusal> refusal = StreamRefusal(code, depth, end)) {
    return Checked<BitString>::Refused(std::move(*refusal));
  }
  return detail::DecodeStreamWindow<double>(code.Table(), code.Memory(), soft.size() / 3, depth,
                                            UnquantisedCost{soft}, end);
}

}  // namespace viterbi
