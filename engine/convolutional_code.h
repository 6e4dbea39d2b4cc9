#pragma once

// Encoding and decoding with a code: the checked Code (code.h), the form every
// caller below the windows and the command line uses; and the rows as typed
// (CodeRows), checked on every call with the engine's messages, for the edges
// that show them through the process-wide handler (engine_messages.h).
//
//   const Code code = *MakeCode({"100111", "101011", "111101"},
//                               MatrixRows{"11", "10", "01"});
//   const Checked<BitString> sent = Encode("10110", code);  // punctured
//   const Checked<Decoding> decoded = Decode(*sent, code);   // "10110", distance 0
//   decoded->distance.Text(',');                             // "0"

#include <cstdint>
#include <optional>
#include <string>

#include "engine/bit_string.h"
#include "engine/code.h"
#include "engine/path_metric.h"

namespace viterbi {

class ViterbiWorkspace;

// Encodes `information` as EncodeSequence does (convolutional_encoder.h) and,
// when punctured, deletes every code bit whose entry in P is not "1"
// (PuncturedEncode, puncturing.h). Refused: an information sequence with
// characters other than "0"/"1" (messages::kInformationCharacters).
Checked<BitString> Encode(const BitString& information, const Code& code);

// EncodeSequence(information, G), or PuncturedEncode(information, G, P): the
// checks of MakeCode and Encode, each refusal reported once, an empty result.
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

// Hard-decision decoding as ViterbiDecode (viterbi.h) or, when punctured,
// PuncturedViterbiDecode (punctured_viterbi.h) decode, with the work buffers of
// `workspace` when given. Refused as Code::DecodingRefusal says.
Checked<Decoding> Decode(const BitString& received, const Code& code,
                         ViterbiWorkspace* workspace = nullptr);

// The same for a received sequence the caller has already checked: its
// length passes Code::DecodingRefusal.
Decoding DecodeAccepted(const BitString& received, const Code& code, ViterbiWorkspace& workspace);

// ViterbiDecode(received, G), or PuncturedViterbiDecode(received, G, P), with
// the work buffers of `workspace` when given. A refused decoding (one message)
// gives empty information and distance 0 in the code's unit.
Decoding Decode(const BitString& received, const CodeRows& code,
                ViterbiWorkspace* workspace = nullptr);

// The trellis steps Decode takes for `received_length` characters
// (decoder_limits.h): counted before depuncturing when punctured.
std::uint64_t DecoderSteps(std::uint64_t received_length, const CodeRows& code);

}  // namespace viterbi
