// The engine for the browser: embind bindings over the checked code value and
// the engine's and analyses' functions the pages call. Every function here is
// an edge: it takes the fields as typed, checks them once and gives either the
// result or the German refusal, never both, and never throws.
//
// Texts cross as JavaScript strings (UTF-16). The engine's texts are
// Windows-1252 bytes: a character the code page lacks becomes "?", as on the
// command line. Messages come back as UTF-8 std::string.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "analyses/code_properties.h"
#include "analyses/known_codes.h"
#include "engine/code.h"
#include "engine/decoding.h"
#include "engine/encoding.h"
#include "engine/decoder_limits.h"
#include "engine/received_word.h"
#include "engine/text_code.h"
#include "engine/decoding_trace.h"

namespace viterbi::web {

namespace {

using emscripten::val;

// Three rows as typed in the page.
struct PageMatrix {
  std::u16string row1, row2, row3;
};

// G, and P when "Punktierung" is checked.
struct PageCode {
  PageMatrix generator;
  bool punctured = false;
  PageMatrix puncturing;
};

BitString FromPage(const std::u16string& text) {
  BitString bytes;
  bytes.reserve(text.size());
  for (const char16_t unit : text) {
    // A surrogate half belongs to a character beyond U+FFFF: not in the code page.
    bytes.push_back(unit >= 0xD800 && unit <= 0xDFFF ? '?' : Windows1252Byte(unit));
  }
  return bytes;
}

std::u16string ToPage(const BitString& bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    text.push_back(static_cast<char16_t>(Windows1252CodePoint(static_cast<unsigned char>(byte))));
  }
  return text;
}

MatrixRows RowsOf(const PageMatrix& matrix) {
  return {FromPage(matrix.row1), FromPage(matrix.row2), FromPage(matrix.row3)};
}

CodeRows RowsOf(const PageCode& code) {
  CodeRows rows{RowsOf(code.generator)};
  if (code.punctured) {
    rows.puncturing = RowsOf(code.puncturing);
  }
  return rows;
}

val Refused(const std::string& message) {
  val result = val::object();
  result.set("ok", false);
  result.set("refusal", message);
  return result;
}

val Accepted() {
  val result = val::object();
  result.set("ok", true);
  return result;
}

// A character of a sequence field for a message: printable ones quoted,
// others by their code point.
std::string DescribeCharacter(char byte) {
  const char32_t code_point = Windows1252CodePoint(static_cast<unsigned char>(byte));
  if (code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0)) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text = "das Steuerzeichen U+00";
    text += kHex[code_point >> 4];
    text += kHex[code_point & 15];
    return text;
  }
  return "das Zeichen '" + Windows1252ToUtf8(std::string(1, byte)) + "'";
}

// The first character of `sequence` outside `allowed` ("01" or "012"), as a
// German message naming the field; empty when there is none.
std::string SequenceRefusal(const std::string& field, const BitString& sequence,
                            const std::string& allowed) {
  const std::size_t pos = sequence.find_first_not_of(allowed);
  if (pos == BitString::npos) {
    return {};
  }
  return "Bitte " + field + " überprüfen: sie enthält an Stelle " + std::to_string(pos + 1) + " " +
         DescribeCharacter(sequence[pos]) + "; erlaubt sind nur " +
         (allowed == "01" ? "0 und 1." : "0, 1 und 2 (Auslöschung).");
}

// G and P checked as the analysis windows and the command line check them:
// only "0" and "1", then MakeCode's checks.
Checked<Code> CheckedCode(const PageCode& page_code) {
  return MakeBinaryCode(RowsOf(page_code));
}

std::string RateText(const CodeRate& rate) {
  return std::to_string(rate.numerator) + "/" + std::to_string(rate.denominator);
}

val CheckCode(const PageCode& page_code) {
  const Checked<Code> code = CheckedCode(page_code);
  if (!code) {
    return Refused(code.refusal());
  }
  val result = Accepted();
  result.set("constraintLength", static_cast<int>(code->ConstraintLength()));
  result.set("memory", code->Memory());
  result.set("states", static_cast<double>(code->States()));
  result.set("period", static_cast<double>(code->Period()));
  result.set("rate", RateText(code->Rate()));
  const MatrixRows& g = code->Generator();
  val octal = val::array();
  octal.call<void>("push", OctalFromRow(g.row1), OctalFromRow(g.row2), OctalFromRow(g.row3));
  result.set("octal", octal);
  return result;
}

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

// The order of the command line: G's and P's characters, the sequence's,
// then the code's shape, then the decoder's own refusals.
Checked<Code> CodeForDecoding(const BitString& received, const PageCode& page_code) {
  const CodeRows rows = RowsOf(page_code);
  if (const std::optional<NonBinaryCharacter> c = FirstNonBinaryCharacter(rows)) {
    return Checked<Code>::Refused(
        Refusal{.reason = RefusalReason::kNonBinaryCharacter, .character = *c});
  }
  if (std::string refusal =
          SequenceRefusal("Empfangsfolge", received, rows.Punctured() ? "012" : "01");
      !refusal.empty()) {
    return Checked<Code>::Refused(std::move(refusal));
  }
  return MakeCode(rows);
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

// A traced decoding as bytes, to hand it from the worker's engine to the
// page's: fields in a fixed order, numbers in the machine's byte order (both
// ends are the same WebAssembly), vectors as length and elements.
class ByteWriter {
 public:
  void Number(std::uint64_t value) { Raw(&value, sizeof value); }
  template <class T>
  void Vector(const T& values) {
    Number(values.size());
    Raw(values.data(), values.size() * sizeof(values[0]));
  }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }

 private:
  void Raw(const void* data, std::size_t size) {
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), begin, begin + size);
  }
  std::vector<std::uint8_t> bytes_;
};

// Reads what ByteWriter wrote; a short or inconsistent buffer sets !ok().
class ByteReader {
 public:
  explicit ByteReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  std::uint64_t Number() {
    std::uint64_t value = 0;
    Raw(&value, sizeof value);
    return value;
  }
  template <class T>
  void Vector(T& values) {
    const std::uint64_t size = Number();
    if (!ok_ || size > (bytes_.size() - at_) / sizeof(values[0])) {
      ok_ = false;
      return;
    }
    values.resize(size);
    Raw(values.data(), size * sizeof(values[0]));
  }
  bool ok() const { return ok_ && at_ == bytes_.size(); }

 private:
  void Raw(void* data, std::size_t size) {
    if (!ok_ || size > bytes_.size() - at_) {
      ok_ = false;
      return;
    }
    std::memcpy(data, bytes_.data() + at_, size);
    at_ += size;
  }
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

template <class Visitor, class Decoding, class Flag>
void VisitTrace(Visitor& visitor, Decoding& decoding, Flag& punctured) {
  auto& t = decoding.trace;
  // Numbers pass through a local: a reader writes them back.
  auto number = [&visitor](auto& field) {
    std::uint64_t value = static_cast<std::uint64_t>(field);
    if constexpr (std::is_same_v<Visitor, ByteReader>) {
      value = visitor.Number();
      field = static_cast<std::remove_reference_t<decltype(field)>>(value);
    } else {
      visitor.Number(value);
    }
  };
  number(punctured);
  number(t.max_metric_nodes);
  number(t.filled);
  number(t.m);
  visitor.Vector(t.table);
  visitor.Vector(t.symbols);
  for (auto& row : t.branch) {
    for (auto& value : row) {
      number(value);
    }
  }
  number(t.start_metric);
  visitor.Vector(t.metrics);
  visitor.Vector(t.decisions);
  visitor.Vector(t.path);
  visitor.Vector(t.path_metrics);
  visitor.Vector(t.decoded);
  number(t.distance);
  visitor.Vector(decoding.shown);
  PathMetric distance = decoding.distance.Value();
  bool half_units = decoding.distance.InHalfUnits();
  number(distance);
  number(half_units);
  if constexpr (std::is_same_v<Visitor, ByteReader>) {
    decoding.distance = Distance(distance, half_units);
  }
}

// One decoding with its trace, for the trellis page. Blocks of numbers come
// as typed arrays (copies), rows of a block state by state within a step.
class Trellis {
 public:
  // Copies share the decoding.
  Trellis(TracedDecoding decoding, bool punctured)
      : decoding_(std::make_shared<const TracedDecoding>(std::move(decoding))),
        punctured_(punctured) {}

  int Steps() const { return static_cast<int>(Trace().Steps()); }
  int States() const { return static_cast<int>(Trace().States()); }
  int Memory() const { return static_cast<int>(Trace().m); }
  bool Punctured() const { return punctured_; }
  bool HasAllMetrics() const { return Trace().HasAllMetrics(); }
  std::string DistanceText() const { return decoding_->distance.Text(','); }
  bool DistanceInHalfUnits() const { return decoding_->distance.InHalfUnits(); }
  double DistanceValue() const { return static_cast<double>(decoding_->distance.Value()); }

  // The state's label: m bits, most recent first.
  std::string StateLabel(int s) const {
    std::string label(Trace().m, '0');
    for (unsigned i = 0; i < Trace().m; ++i) {
      if ((static_cast<unsigned>(s) >> (Trace().m - 1 - i)) & 1) {
        label[i] = '1';
      }
    }
    return label;
  }

  // The three received characters of step l (1 .. Steps()), an erasure as "–".
  std::u16string ReceivedLabel(int l) const {
    std::u16string label;
    for (std::size_t i = 3 * static_cast<std::size_t>(l - 1); i < 3 * static_cast<std::size_t>(l);
         ++i) {
      const char c = decoding_->shown[i];
      label.push_back(punctured_ && c == '2' ? u'\u2013'
                                             : static_cast<char16_t>(Windows1252CodePoint(
                                                   static_cast<unsigned char>(c))));
    }
    return label;
  }

  // Metrics of states s0 .. s1 after steps l0 .. l1; -1 where only the path's
  // metrics are kept and the node is not on it.
  val Metrics(int l0, int l1, int s0, int s1) const {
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

  // The survivor's predecessor of states s0 .. s1 after steps l0 .. l1 (l0 >= 1).
  val Survivors(int l0, int l1, int s0, int s1) const {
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

  // Output symbol (bit 2 = row 1 of G) of the branch from `from` into s.
  int BranchSymbol(int s, int from) const {
    return Trace().BranchSymbol(static_cast<std::size_t>(s), static_cast<std::uint32_t>(from));
  }

  // States on the traced path after steps 0 .. Steps(), and their metrics.
  val Path() const { return Copy<std::uint32_t>("Uint32Array", Trace().path); }
  val PathMetrics() const {
    std::vector<std::int32_t> metrics(Trace().path_metrics.begin(), Trace().path_metrics.end());
    return Copy<std::int32_t>("Int32Array", metrics);
  }

  // The information bit of every step along the path, the last m the tail.
  std::string DecodedBits() const {
    const DecoderTrace& t = Trace();
    std::string bits;
    for (std::size_t l = 1; l < t.path.size(); ++l) {
      bits.push_back(static_cast<char>('0' + t.InputBit(t.path[l])));
    }
    return bits;
  }
  std::u16string Information() const { return ToPage(Trace().decoded); }

  // The whole decoding as bytes (a Uint8Array), for TrellisFromBytes.
  val Bytes() const {
    ByteWriter writer;
    VisitTrace(writer, *decoding_, punctured_);
    return Copy<std::uint8_t>("Uint8Array", writer.Bytes());
  }

 private:
  const DecoderTrace& Trace() const { return decoding_->trace; }
  static std::size_t Count(int from, int to) {
    return to >= from ? static_cast<std::size_t>(to - from + 1) : 0;
  }
  template <class T>
  static val Copy(const char* type, const std::vector<T>& values) {
    return val::global(type).new_(emscripten::typed_memory_view(values.size(), values.data()));
  }

  std::shared_ptr<const TracedDecoding> decoding_;
  bool punctured_;
};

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

// A Trellis back from Trellis.bytes(), in this engine.
val TrellisFromBytes(const val& array) {
  const std::vector<std::uint8_t> bytes =
      emscripten::convertJSArrayToNumberVector<std::uint8_t>(array);
  ByteReader reader(bytes);
  TracedDecoding decoding;
  bool punctured = false;
  VisitTrace(reader, decoding, punctured);
  const DecoderTrace& t = decoding.trace;
  if (!reader.ok() || t.m > 15 || t.path.size() != t.Steps() + 1 ||
      t.path_metrics.size() != t.path.size() || t.decisions.size() * 64 < t.Steps() * t.States() ||
      decoding.shown.size() != 3 * t.Steps() || t.table.size() != t.States() ||
      (t.HasAllMetrics() && t.metrics.size() != (t.Steps() + 1) * t.States())) {
    return Refused("Das Trellis-Diagramm kam unvollständig an.");
  }
  val result = Accepted();
  result.set("trellis", Trellis(std::move(decoding), punctured));
  return result;
}

std::string Count64(std::uint64_t value) {
  return std::to_string(value);
}

// The code-properties page: the code, d_free, catastrophic or not, the
// first `terms` spectrum terms (counts as decimal strings: they reach 2^64).
val CodeProperties(const PageCode& page_code, int terms) {
  const Checked<Code> code = CheckedCode(page_code);
  if (!code) {
    return Refused(code.refusal());
  }
  if (std::string refusal = PropertiesRefusal(*code); !refusal.empty()) {
    return Refused(refusal);
  }
  const SpectrumResult spectrum = DistanceSpectrum(*code, terms);
  val result = CheckCode(page_code);
  // A refusal here (a_d beyond 2^64 - 1) keeps the terms below it.
  result.set("spectrumRefusal", spectrum.refusal);
  result.set("dFree", spectrum.d_free);
  result.set("catastrophic", spectrum.outcome == PropertiesOutcome::kCatastrophic);
  result.set("spectrumPeriod", spectrum.period);
  val list = val::array();
  for (const SpectrumTerm& term : spectrum.terms) {
    val entry = val::object();
    entry.set("d", term.d);
    entry.set("paths", Count64(term.paths));
    entry.set("informationWeight", Count64(term.information_weight));
    entry.set("pathsPerColumn", term.paths_per_column);
    entry.set("informationPerColumn", term.information_per_column);
    list.call<void>("push", entry);
  }
  result.set("terms", list);
  return result;
}

val Matrix(const MatrixRows& rows) {
  val matrix = val::object();
  matrix.set("row1", ToPage(rows.row1));
  matrix.set("row2", ToPage(rows.row2));
  matrix.set("row3", ToPage(rows.row3));
  return matrix;
}

val KnownCodeList() {
  val list = val::array();
  for (const KnownCode& known : KnownCodes()) {
    val entry = val::object();
    entry.set("name", known.name);
    val code = val::object();
    code.set("generator", Matrix(known.code.generator));
    code.set("punctured", known.code.Punctured());
    code.set("puncturing", Matrix(known.code.puncturing.value_or(MatrixRows{"1", "1", "1"})));
    entry.set("code", code);
    entry.set("dFree", known.d_free);
    list.call<void>("push", entry);
  }
  return list;
}

std::u16string TextToBitsPage(const std::u16string& text) {
  return ToPage(TextToBits(FromPage(text)));
}

std::u16string BitsToTextPage(const std::u16string& bits) {
  return ToPage(BitsToText(FromPage(bits)));
}

std::u16string CoupleErrorsPage(const std::u16string& a, const std::u16string& b) {
  return ToPage(CoupleErrors(FromPage(a), FromPage(b)));
}

}  // namespace

EMSCRIPTEN_BINDINGS(viterbi) {
  using namespace emscripten;
  value_object<PageMatrix>("Matrix")
      .field("row1", &PageMatrix::row1)
      .field("row2", &PageMatrix::row2)
      .field("row3", &PageMatrix::row3);
  value_object<PageCode>("CodeRows")
      .field("generator", &PageCode::generator)
      .field("punctured", &PageCode::punctured)
      .field("puncturing", &PageCode::puncturing);

  function("checkCode", &CheckCode);
  function("encode", &EncodeSequence);
  function("decode", &DecodeSequence);
  function("traceDecoding", &TraceDecoding);
  function("decodingWork", &DecodingWork);
  function("trellisFromBytes", &TrellisFromBytes);
  function("codeProperties", &CodeProperties);
  function("knownCodes", &KnownCodeList);
  function("textToBits", &TextToBitsPage);
  function("bitsToText", &BitsToTextPage);
  function("coupleErrors", &CoupleErrorsPage);
  constant("spectrumTerms", 10);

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
