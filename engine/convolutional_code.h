#pragma once

// One code value for everything that encodes or decodes "G, and P when
// puncturing is on": the main window, the trellis window, the trial and the
// command-line tool. The functions here dispatch to the named entry points
// (EncodeSequence / PuncturedEncode, ViterbiDecode / PuncturedViterbiDecode,
// DecoderSteps), which check and report exactly as before.
//
//   const CodeRows code{{"100111", "101011", "111101"},
//                                MatrixRows{"11", "10", "01"}};
//   const BitString sent = Encode("10110", code);       // punctured
//   const Decoding decoded = Decode(sent, code);         // "10110", distance 0
//   decoded.distance.Text(',');                          // "0"

#include <cstdint>
#include <optional>
#include <string>

#include "engine/bit_string.h"
#include "engine/code.h"
#include "engine/path_metric.h"

namespace viterbi {

class ViterbiWorkspace;

// The shape checks of the engine, with their messages: G through
// CheckGeneratorMatrix, then P through CheckPuncturingMatrix when punctured.
bool CheckCode(const CodeRows& code);

// EncodeSequence(information, G), or PuncturedEncode(information, G, P).
BitString Encode(const BitString& information, const CodeRows& code);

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

// ViterbiDecode(received, G), or PuncturedViterbiDecode(received, G, P), with
// the work buffers of `workspace` when given. A refused decoding (one message
// from the decoder) gives empty information and distance 0 in the code's unit.
Decoding Decode(const BitString& received, const CodeRows& code,
                ViterbiWorkspace* workspace = nullptr);

// The trellis steps Decode takes for `received_length` characters
// (decoder_limits.h): counted before depuncturing when punctured.
std::uint64_t DecoderSteps(std::uint64_t received_length, const CodeRows& code);

}  // namespace viterbi
