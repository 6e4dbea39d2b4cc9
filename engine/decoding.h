#pragma once

// Hard-decision Viterbi decoding with a checked Code (code.h).
//
//   const Code code = *MakeCode({"100111", "101011", "111101"},
//                               MatrixRows{"11", "10", "01"});
//   const Checked<BitString> sent = Encode("10110", code);  // encoding.h
//   const Checked<Decoding> decoded = Decode(*sent, code);   // "10110", distance 0
//   decoded->distance.Text(',');                             // "0"

#include <cstdint>
#include <optional>
#include <string>

#include "engine/bit_string.h"
#include "engine/code.h"
#include "engine/detail/viterbi_workspace.h"
#include "engine/path_metric.h"
#include "engine/termination.h"

namespace viterbi {

// The add-compare-select loops of the hard-decision decoder, for tests and
// benchmarks (ViterbiWorkspace::UseAcsPath); every one decides alike.
using detail::AcsPath;
using detail::AcsPathName;
using detail::FastestAcsPath;
using detail::SupportedAcsPaths;

// A decoder's distance with its unit: bit errors, or half bit errors (2 per
// differing bit, 1 per erasure) when it comes from the punctured decoder.
class Distance {
 public:
  Distance() = default;
  Distance(PathMetric value, bool half_units) : value_(value), half_units_(half_units) {}

  // The number as the decoder counts it.
  PathMetric Value() const { return value_; }
  bool InHalfUnits() const { return half_units_; }
  // The distance in half bit errors, whatever the unit.
  PathMetric HalfBitErrors() const { return half_units_ ? value_ : 2 * value_; }

  // The distance in bit errors, exact: "4", or "3" `decimal_separator` "5" for
  // an odd number of half units ("3,5" in the windows, "3.5" on the command
  // line).
  std::string Text(char decimal_separator) const;

  friend bool operator==(const Distance&, const Distance&) = default;

 private:
  PathMetric value_ = 0;
  bool half_units_ = false;
};

// The information bits and the distance of one decoding.
struct Decoding {
  BitString information{};
  Distance distance{};
};

// Hard-decision decoding as ViterbiDecode (string_functions.h) or, when punctured,
// PuncturedViterbiDecode (string_functions.h) decode, with the work buffers of
// `workspace` when given. Refused as Code::DecodingRefusal says.
Checked<Decoding> Decode(const BitString& received, const Code& code,
                         ViterbiWorkspace* workspace = nullptr);

// The same for a received sequence the caller has already checked: its
// length passes Code::DecodingRefusal.
Decoding DecodeAccepted(const BitString& received, const Code& code, ViterbiWorkspace& workspace);

// Decoding of a frame with its termination (termination.h; its tie rule).
// kZeroTail is Decode above. Otherwise the received sequence holds N steps
// (depunctured when punctured, erasures cost half a bit error as there) and
// the result holds N information bits; the distance is the chosen path's
// metric. Refused in this order: as Code::DecodingRefusal says, then for
// kTailBiting N < m (kTailBitingTooShort, `steps` = N). With a workspace, its
// buffers and its choices (UseAcsPath; UseReferenceDecoder runs the plain
// exact decoder, 64-bit metrics state by state; RecordTrace is not filled
// for these terminations but also runs the plain one).
Checked<Decoding> Decode(const BitString& received, const Code& code, Termination termination,
                         ViterbiWorkspace* workspace = nullptr,
                         TailBitingSearch search = TailBitingSearch::kAuto);

// A stream decoded with traceback depth D (1 .. MaxDecoderSteps(K)): the bit
// of step l is decided after step l + D, traced back D steps from the state
// with the best metric then (ties to the lowest state); the last D bits (all
// when N <= D) are traced back from the end: from state 0 when `end` is
// kZeroTail (the m tail bits then dropped, N - m bits), from the best state
// when kTruncated (N bits). With D >= N the result is Decode's with the same
// termination. Keeps D rows of decisions, whatever the length. Distance: that
// of the decided word's code sequence (with its zero tail when `end` is
// kZeroTail) from the received one. Refused in this order: a non-empty sequence with a P that
// sends no bit (kPuncturingWithoutOne), D = 0 or beyond the bound
// (kTracebackDepth), `end` kTailBiting (kStreamTailBiting).
Checked<Decoding> DecodeStream(const BitString& received, const Code& code, std::uint64_t depth,
                               Termination end = Termination::kZeroTail);

}  // namespace viterbi
