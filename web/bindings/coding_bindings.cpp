// Kanalkodierung's calls: encoding, decoding, the decoding with its trace for
// the trellis page, the error coupling, and the received sequence by output
// symbol with its errors marked. A decoding is checked once: a
// refusal, or its work in trellis nodes ("work") and, when that is at most
// `most`, its result. The page decodes larger work in its Web Worker, which
// makes the same call without a limit.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/decoding.h"
#include "engine/decoding_trace.h"
#include "engine/encoding.h"
#include "engine/engine_messages.h"
#include "engine/puncturing.h"
#include "engine/received_word.h"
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

// The received sequence by output symbol, as many as the page shows.
constexpr std::size_t kShownSymbols = 2000;
constexpr std::size_t kListedSymbols = 10;

// "in Symbol 3", "in den Symbolen 3, 7 und 12", "in den Symbolen 3, ..., 40 und 5 weiteren".
std::string SymbolList(const std::vector<std::size_t>& symbols) {
  if (symbols.size() == 1) {
    return "in Symbol " + std::to_string(symbols[0]);
  }
  const std::size_t listed = std::min(symbols.size(), kListedSymbols);
  std::string text = "in den Symbolen ";
  for (std::size_t i = 0; i + 1 < listed; ++i) {
    text += (i == 0 ? "" : ", ") + std::to_string(symbols[i]);
  }
  if (listed < symbols.size()) {
    return text + ", " + std::to_string(symbols[listed - 1]) + " und " +
           std::to_string(symbols.size() - listed) + " weiteren";
  }
  return text + " und " + std::to_string(symbols[listed - 1]);
}

// {ok, symbols, shownSymbols, segments: [{text, marked}], summary}: the
// received sequence as the decoder reads it, three characters per output
// symbol (trellis step) with a space between symbols, a position P deletes
// as "–". With `compare`, the positions that differ from the code sequence
// `sent` (over the shorter length, as the error pattern) are marked, and the
// summary says where; the page draws the segments as they come. Refused as
// "VITERBI anwenden" refuses.
val ReceivedSymbols(const std::u16string& received_text, const std::u16string& sent_text,
                    bool compare, const PageCode& page_code) {
  const Checked<DecodingInput> input = CheckedDecoding(received_text, page_code, false);
  if (!input) {
    return Refused(input.refusal());
  }
  const BitString& received = input->received;
  const Code& code = input->code;
  const bool punctured = code.Punctured();
  // Which characters the decoder reads are received ones: "1", and "2" where P deleted one.
  const BitString at_received(received.size(), '1');
  const BitString shown = punctured ? Depuncture(at_received, code) : at_received;
  const BitString differences = compare ? CoupleErrors(FromPage(sent_text), received) : BitString();

  // Runs of characters alike in being marked or not.
  val segments = val::array();
  std::string run;
  bool run_marked = false;
  const auto flush = [&] {
    if (!run.empty()) {
      val segment = val::object();
      segment.set("text", run);
      segment.set("marked", run_marked);
      segments.call<void>("push", segment);
      run.clear();
    }
  };
  const auto add = [&](const std::string& text, bool marked) {
    if (marked != run_marked) {
      flush();
      run_marked = marked;
    }
    run += text;
  };
  std::vector<std::size_t> differing_symbols;
  std::size_t differing = 0;
  const std::size_t symbols = (shown.size() + 2) / 3;
  std::size_t r = 0;
  for (std::size_t j = 0; j < shown.size(); ++j) {
    const std::size_t symbol = j / 3 + 1;
    if (j > 0 && j % 3 == 0 && symbol <= kShownSymbols) {
      add(" ", false);
    }
    std::string character = "–";
    bool marked = false;
    if (shown[j] == '1') {
      marked = r < differences.size() && differences[r] != '0';
      if (received[r] != '2') {
        character = std::string(1, received[r]);
      }
      ++r;
    }
    if (marked) {
      ++differing;
      if (differing_symbols.empty() || differing_symbols.back() != symbol) {
        differing_symbols.push_back(symbol);
      }
    }
    if (symbol <= kShownSymbols) {
      add(character, marked);
    }
  }
  flush();
  std::string summary;
  if (compare) {
    summary = differing == 0   ? "Keine Stelle weicht von der Kodefolge ab."
              : differing == 1 ? "1 Stelle weicht von der Kodefolge ab (unterstrichen), " +
                                     SymbolList(differing_symbols) + "."
                               : std::to_string(differing) +
                                     " Stellen weichen von der Kodefolge ab (unterstrichen), " +
                                     SymbolList(differing_symbols) + ".";
  }
  if (symbols > kShownSymbols) {
    summary += (summary.empty() ? "" : " ") + std::string("Gezeigt sind die ersten ") +
               std::to_string(kShownSymbols) + " von " + std::to_string(symbols) + " Symbolen.";
  }
  val result = Accepted();
  result.set("symbols", static_cast<double>(symbols));
  result.set("shownSymbols", static_cast<double>(std::min(symbols, kShownSymbols)));
  result.set("segments", segments);
  result.set("summary", summary);
  return result;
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
  function("receivedSymbols", &ReceivedSymbols);
}

}  // namespace viterbi::web
