// The code-properties page: the code, d_free, catastrophic or not, the
// distance spectrum, and the known codes. A code is checked once: a refusal,
// or its facts with its work in states ("work") and, when that is at most
// `most`, its spectrum. The page computes larger work in its Web Worker, which
// makes the same call without a limit.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <string>

#include "analyses/code_properties.h"
#include "analyses/known_codes.h"
#include "engine/notation.h"
#include "web/bindings/input_checks.h"
#include "web/bindings/page_values.h"

namespace viterbi::web {

namespace {

using emscripten::val;

std::string Count64(std::uint64_t value) {
  return std::to_string(value);
}

// K, m, states, period, rate and G in octal.
val CodeFacts(const Code& code) {
  val result = Accepted();
  result.set("constraintLength", static_cast<int>(code.ConstraintLength()));
  result.set("memory", code.Memory());
  result.set("states", static_cast<double>(code.States()));
  result.set("period", static_cast<double>(code.Period()));
  result.set("rate", RateText(code.Rate()));
  const MatrixRows& g = code.Generator();
  val octal = val::array();
  octal.call<void>("push", OctalFromRow(g.row1), OctalFromRow(g.row2), OctalFromRow(g.row3));
  result.set("octal", octal);
  return result;
}

// The first `terms` spectrum terms (counts as decimal strings: they reach 2^64).
val CodeProperties(const PageCode& page_code, int terms, double most) {
  const Checked<Code> code = CheckedCode(page_code);
  if (!code) {
    return Refused(code.refusal());
  }
  if (std::string refusal = PropertiesRefusal(*code); !refusal.empty()) {
    return Refused(refusal);
  }
  val result = CodeFacts(*code);
  const double states = static_cast<double>(code->States());
  result.set("work", states);
  if (states > most) {
    return result;
  }
  const SpectrumResult spectrum = DistanceSpectrum(*code, terms);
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

// With two arguments, without a limit.
val PropertiesWhole(const PageCode& page_code, int terms) {
  return CodeProperties(page_code, terms, kAllWork);
}

val KnownCodeList() {
  val list = val::array();
  for (const KnownCode& known : KnownCodes()) {
    val entry = val::object();
    entry.set("name", known.name);
    entry.set("code", PageRowsOf(known.code));
    entry.set("dFree", known.d_free);
    list.call<void>("push", entry);
  }
  return list;
}

}  // namespace

EMSCRIPTEN_BINDINGS(properties) {
  using namespace emscripten;
  function("codeProperties", &CodeProperties);
  function("codeProperties", &PropertiesWhole);
  function("knownCodes", &KnownCodeList);
  constant("spectrumTerms", 10);
}

}  // namespace viterbi::web
