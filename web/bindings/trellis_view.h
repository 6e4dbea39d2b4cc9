#pragma once

// One decoding with its trace, for the trellis page. Blocks of numbers come
// as typed arrays (copies), rows of a block state by state within a step.

#include <emscripten/val.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/decoding_trace.h"

namespace viterbi::web {

class Trellis {
 public:
  // Copies share the decoding.
  Trellis(TracedDecoding decoding, bool punctured);

  int Steps() const { return static_cast<int>(Trace().Steps()); }
  int States() const { return static_cast<int>(Trace().States()); }
  int Memory() const { return static_cast<int>(Trace().m); }
  bool Punctured() const { return punctured_; }
  bool HasAllMetrics() const { return Trace().HasAllMetrics(); }
  std::string DistanceText() const { return decoding_->distance.Text(','); }
  bool DistanceInHalfUnits() const { return decoding_->distance.InHalfUnits(); }
  double DistanceValue() const { return static_cast<double>(decoding_->distance.Value()); }

  // The state's label: m bits, most recent first.
  std::string StateLabel(int s) const;
  // The three received characters of step l (1 .. Steps()), an erasure as "–".
  std::string ReceivedLabel(int l) const;

  // Metrics of states s0 .. s1 after steps l0 .. l1; -1 where only the path's
  // metrics are kept and the node is not on it.
  emscripten::val Metrics(int l0, int l1, int s0, int s1) const;
  // The survivor's predecessor of states s0 .. s1 after steps l0 .. l1 (l0 >= 1).
  emscripten::val Survivors(int l0, int l1, int s0, int s1) const;
  // Output symbol (bit 2 = row 1 of G) of the branch from `from` into s.
  int BranchSymbol(int s, int from) const {
    return Trace().BranchSymbol(static_cast<std::size_t>(s), static_cast<std::uint32_t>(from));
  }

  // States on the traced path after steps 0 .. Steps(), and their metrics.
  emscripten::val Path() const;
  emscripten::val PathMetrics() const;

  // The information bit of every step along the path, the last m the tail.
  std::string DecodedBits() const;
  std::u16string Information() const;

  // The whole decoding as bytes (a Uint8Array), for trellisFromBytes.
  emscripten::val Bytes() const;

 private:
  const DecoderTrace& Trace() const { return decoding_->trace; }

  std::shared_ptr<const TracedDecoding> decoding_;
  bool punctured_;
};

}  // namespace viterbi::web
