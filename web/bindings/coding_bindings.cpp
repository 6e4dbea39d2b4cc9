// Kanalkodierung's calls: encoding, decoding, the decoding with its trace for
// the trellis page, and the error coupling. A decoding is checked once: a
// refusal, or its work in trellis nodes ("work") and, when that is at most
// `most`, its result. The page decodes larger work in its Web Worker, which
// makes the same call without a limit.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <utility>

#include "engine/decoding.h"
#include "engine/encoding.h"
#include "engine/engine_messages.h"
#include "engine/received_word.h"
#include "engine/decoding_trace.h"
#include "web/bindings/input_checks.h"
#include "web/bindings/page_values.h"
#include "web/bindings/text_conversion.h"
#include "web/bindings/trellis_view.h"

namespace viterbi::web {

namespace {

using emscripten::val;

val EncodeSequence(const std::u16string& information, const PageCode& page_code) {
  const Checked<Code> code = CheckedCode(page_code);
  if (!code) {
    return Refused(code.refusal());
  }
  // A P that sends nothing would encode to nothing; said as decoding says it.
  if (!code->SendsAnyBit()) {
    return Refused(messages::kPuncturingWithoutOne);
  }
  const Checked<BitString> sent = Encode(FromPage(information), *code);
  if (!sent) {
    return Refused(sent.refusal());
  }
  val result = Accepted();
  result.set("code", ToPage(*sent));
  return result;
}

// A decoding checked once: its refusal, or {ok: true, work}, to which
// `finish(input, result)` adds the result when the work is at most `most`.
template <class Finish>
val DecodingWithin(const std::u16string& received, const PageCode& page_code, bool traced,
                   double most, Finish finish) {
  const Checked<DecodingInput> input = CheckedDecoding(received, page_code, traced);
  if (!input) {
    return Refused(input.refusal());
  }
  val result = Accepted();
  result.set("work", input->work);
  return input->work > most ? result : finish(*input, result);
}

val DecodeSequence(const std::u16string& received, const PageCode& page_code, double most) {
  return DecodingWithin(
      received, page_code, false, most, [](const DecodingInput& input, val& result) {
        ViterbiWorkspace workspace;
        const Decoding decoding = DecodeAccepted(input.received, input.code, workspace);
        const Distance& distance = decoding.distance;
        result.set("information", ToPage(decoding.information));
        result.set("distance", distance.Text(','));
        result.set("halfBitErrors", static_cast<double>(distance.HalfBitErrors()));
        result.set("halfUnits", distance.InHalfUnits());
        result.set("metric", static_cast<double>(distance.Value()));
        return result;
      });
}

val TraceDecoding(const std::u16string& received, const PageCode& page_code, double most) {
  return DecodingWithin(
      received, page_code, true, most, [](const DecodingInput& input, val& result) {
        Checked<TracedDecoding> decoding = DecodeWithTrace(input.received, input.code);
        if (!decoding) {
          return Refused(decoding.refusal());
        }
        result.set("trellis", Trellis(std::move(*decoding), input.code.Punctured()));
        return result;
      });
}

// With two arguments, without a limit.
val DecodeWhole(const std::u16string& received, const PageCode& page_code) {
  return DecodeSequence(received, page_code, kAllWork);
}
val TraceWhole(const std::u16string& received, const PageCode& page_code) {
  return TraceDecoding(received, page_code, kAllWork);
}

std::u16string CoupleErrorsPage(const std::u16string& a, const std::u16string& b) {
  return ToPage(CoupleErrors(FromPage(a), FromPage(b)));
}

}  // namespace

EMSCRIPTEN_BINDINGS(coding) {
  using namespace emscripten;
  function("encode", &EncodeSequence);
  function("decode", &DecodeSequence);
  function("decode", &DecodeWhole);
  function("traceDecoding", &TraceDecoding);
  function("traceDecoding", &TraceWhole);
  function("coupleErrors", &CoupleErrorsPage);
}

}  // namespace viterbi::web
