// Kanalkodierung's calls: encoding, decoding, the decoding with its trace for
// the trellis page, and the error coupling.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/convolutional_code.h"
#include "engine/engine_messages.h"
#include "engine/error_coupling.h"
#include "engine/traced_decoding.h"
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

void SetDistance(val& result, const Distance& distance) {
  result.set("distance", distance.Text(','));
  result.set("halfBitErrors", static_cast<double>(distance.HalfBitErrors()));
  result.set("halfUnits", distance.InHalfUnits());
  result.set("metric", static_cast<double>(distance.Value()));
}

val DecodeSequence(const std::u16string& received_text, const PageCode& page_code) {
  const BitString received = FromPage(received_text);
  const Checked<Code> code = CodeForDecoding(received, page_code);
  if (!code) {
    return Refused(code.refusal());
  }
  const Checked<Decoding> decoding = Decode(received, *code);
  if (!decoding) {
    return Refused(decoding.refusal());
  }
  val result = Accepted();
  result.set("information", ToPage(decoding->information));
  SetDistance(result, decoding->distance);
  return result;
}

// The work a decoding takes, in trellis nodes (steps times states); 0 when it
// would be refused, which is quick. The page runs large work in a Web Worker.
double DecodingWork(const std::u16string& received_text, const PageCode& page_code, bool traced) {
  const BitString received = FromPage(received_text);
  const Checked<Code> code = CodeForDecoding(received, page_code);
  if (!code) {
    return 0;
  }
  const std::size_t k = code->ConstraintLength();
  const std::uint64_t steps = code->DecoderSteps(received.size());
  if (traced && (steps > kMaxTracedSteps || steps > kMaxTracedNodes >> (k - 1))) {
    return 0;
  }
  if (!code->DecodingRefusal(received.size()).empty()) {
    return 0;
  }
  return static_cast<double>(steps) * static_cast<double>(code->States());
}

val TraceDecoding(const std::u16string& received_text, const PageCode& page_code) {
  const BitString received = FromPage(received_text);
  const Checked<Code> code = CodeForDecoding(received, page_code);
  if (!code) {
    return Refused(code.refusal());
  }
  Checked<TracedDecoding> decoding = DecodeWithTrace(received, *code);
  if (!decoding) {
    return Refused(decoding.refusal());
  }
  val result = Accepted();
  result.set("trellis", Trellis(std::move(*decoding), code->Punctured()));
  return result;
}

std::u16string CoupleErrorsPage(const std::u16string& a, const std::u16string& b) {
  return ToPage(CoupleErrors(FromPage(a), FromPage(b)));
}

}  // namespace

EMSCRIPTEN_BINDINGS(coding) {
  using namespace emscripten;
  function("encode", &EncodeSequence);
  function("decode", &DecodeSequence);
  function("traceDecoding", &TraceDecoding);
  function("decodingWork", &DecodingWork);
  function("coupleErrors", &CoupleErrorsPage);
}

}  // namespace viterbi::web
