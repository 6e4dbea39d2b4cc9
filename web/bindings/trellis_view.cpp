/*
 * Gives JavaScript read access to one traced decoding: a Trellis holds it immutably, and its
 * methods turn labels, metrics, survivors and the path into strings and typed arrays. The block
 * queries take inclusive step and state ranges and hand the numbers over through Copy. Bytes and
 * trellisFromBytes form a round trip: one engine instance serialises the decoding, and another
 * rebuilds a Trellis from the bytes or answers with a refusal.
 */
#include "web/bindings/trellis_view.h"

#include <emscripten/bind.h>

#include <cstdint>
#include <utility>

#include "engine/notation.h"
#include "engine/text_code.h"
#include "web/bindings/page_values.h"
#include "web/bindings/text_conversion.h"
#include "web/bindings/trace_format.h"

namespace viterbi::web {

using emscripten::val;

namespace {

// Size of an inclusive range: 3 to 5 gives 3. A reversed range gives 0, because its negative
// difference would otherwise become a huge std::size_t in reserve.
std::size_t Count(int from, int to) {
  return to >= from ? static_cast<std::size_t>(to - from + 1) : 0;
}

// The memory view only points into the WebAssembly heap. Passing it to the typed array's
// constructor copies the elements, so the result outlives the local vectors the callers pass in.
template <class T>
val Copy(const char* type, const std::vector<T>& values) {
  return val::global(type).new_(emscripten::typed_memory_view(values.size(), values.data()));
}

}  // namespace

Trellis::Trellis(TracedDecoding decoding, bool punctured)
    : decoding_(std::make_shared<const TracedDecoding>(std::move(decoding))),
      punctured_(punctured) {}

std::string Trellis::StateLabel(int s) const {
  return viterbi::StateLabel(static_cast<std::size_t>(s), Trace().m);
}

std::string Trellis::ReceivedLabel(int l) const {
  return ReceivedSymbolLabel(decoding_->shown, static_cast<std::size_t>(l), punctured_);
}

// States vary fastest, so the value for (l, s) is at (l - l0) * (s1 - s0 + 1) + (s - s0): with l0
// = 2 and states 0 to 3, step 3 and state 1 is at index 5. Indices are not checked here; the
// caller keeps them within the trace.
val Trellis::Metrics(int l0, int l1, int s0, int s1) const {
  const DecoderTrace& t = Trace();
  std::vector<std::int32_t> block;
  block.reserve(Count(l0, l1) * Count(s0, s1));
  for (int l = l0; l <= l1; ++l) {
    for (int s = s0; s <= s1; ++s) {
      if (t.HasAllMetrics()) {
        block.push_back(static_cast<std::int32_t>(t.Metric(l, s)));
      } else {
        block.push_back(t.path[l] == static_cast<std::uint32_t>(s)
                            ? static_cast<std::int32_t>(t.path_metrics[l])
                            : -1);
      }
    }
  }
  return Copy<std::int32_t>("Int32Array", block);
}

val Trellis::Survivors(int l0, int l1, int s0, int s1) const {
  const DecoderTrace& t = Trace();
  std::vector<std::uint32_t> block;
  block.reserve(Count(l0, l1) * Count(s0, s1));
  for (int l = l0; l <= l1; ++l) {
    for (int s = s0; s <= s1; ++s) {
      block.push_back(t.SurvivorPredecessor(l, s));
    }
  }
  return Copy<std::uint32_t>("Uint32Array", block);
}

val Trellis::Path() const {
  return Copy<std::uint32_t>("Uint32Array", Trace().path);
}

val Trellis::PathMetrics() const {
  std::vector<std::int32_t> metrics(Trace().path_metrics.begin(), Trace().path_metrics.end());
  return Copy<std::int32_t>("Int32Array", metrics);
}

// path[0] is the state before the first step, so reading starts at 1; each bit comes from the
// state its step enters.
std::string Trellis::DecodedBits() const {
  const DecoderTrace& t = Trace();
  std::string bits;
  for (std::size_t l = 1; l < t.path.size(); ++l) {
    bits.push_back(static_cast<char>('0' + t.InputBit(t.path[l])));
  }
  return bits;
}

std::u16string Trellis::Information() const {
  return ToPage(Trace().decoded);
}

val Trellis::Bytes() const {
  return Copy<std::uint8_t>("Uint8Array", TraceBytes(*decoding_, punctured_));
}

namespace {

// A Trellis back from Trellis.bytes(), in this engine.
val TrellisFromBytes(const val& array) {
  TracedDecoding decoding;
  bool punctured = false;
  // On failure `decoding` may be partly filled, so it is dropped and no Trellis is built from it.
  if (!ReadTraceBytes(emscripten::convertJSArrayToNumberVector<std::uint8_t>(array), decoding,
                      punctured)) {
    return Refused("Das Trellis-Diagramm kam unvollständig an.");
  }
  val result = Accepted();
  result.set("trellis", Trellis(std::move(decoding), punctured));
  return result;
}

}  // namespace

EMSCRIPTEN_BINDINGS(trellis_view) {
  using namespace emscripten;
  function("trellisFromBytes", &TrellisFromBytes);
  // This registration also lets TrellisFromBytes place a Trellis in its result object.
  class_<Trellis>("Trellis")
      .function("steps", &Trellis::Steps)
      .function("states", &Trellis::States)
      .function("memory", &Trellis::Memory)
      .function("punctured", &Trellis::Punctured)
      .function("hasAllMetrics", &Trellis::HasAllMetrics)
      .function("distanceText", &Trellis::DistanceText)
      .function("distanceInHalfUnits", &Trellis::DistanceInHalfUnits)
      .function("distanceValue", &Trellis::DistanceValue)
      .function("stateLabel", &Trellis::StateLabel)
      .function("receivedLabel", &Trellis::ReceivedLabel)
      .function("metrics", &Trellis::Metrics)
      .function("survivors", &Trellis::Survivors)
      .function("branchSymbol", &Trellis::BranchSymbol)
      .function("path", &Trellis::Path)
      .function("pathMetrics", &Trellis::PathMetrics)
      .function("decodedBits", &Trellis::DecodedBits)
      .function("information", &Trellis::Information)
      .function("bytes", &Trellis::Bytes);
}

}  // namespace viterbi::web
