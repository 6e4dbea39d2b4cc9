// The periodic-error page: the trial with the Kanalkodierung page's G (and
// P), its fields checked in the order of the desktop's "Go", the run with a
// result per error count and progress, and the chart's numbers.
//
// The generator's state crosses as a decimal string (64 bits): the page keeps
// it from one run to the next, so that each run continues the sequence of the
// one before, as the desktop's process-wide generator does. A run starts from
// the state it is given and reports the state after each trial, so that a run
// ended from outside (its worker terminated) leaves the state after the last
// trial it reported.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "analyses/periodic_error_trial.h"
#include "analyses/random31.h"
#include "analyses/trial_statistics.h"
#include "engine/text_code.h"
#include "web/bindings/input_checks.h"
#include "web/bindings/page_values.h"
#include "web/bindings/text_conversion.h"

namespace viterbi::web {

namespace {

using emscripten::val;

// The fields as typed: x, the first and last error count, the trials.
struct TrialFields {
  std::u16string word;
  std::string x, first, last, trials;
};

struct TrialInput {
  TrialSequences sequences;
  std::int32_t x = 0;
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::int32_t trials = 0;
};

// As the desktop's "Go": the code, the source word (encoded), the first and
// last error count, and only when first <= last the trials and x; then the
// run's own refusals and the division by zero.
Checked<TrialInput> CheckedTrial(const PageCode& page_code, const TrialFields& fields) {
  using Result = Checked<TrialInput>;
  const Checked<Code> code = CheckedCode(page_code);
  if (!code) {
    return Result::Refused(code.why());
  }
  const Checked<TrialSequences> sequences = PrepareTrialSequences(FromPage(fields.word), *code);
  if (!sequences) {
    return Result::Refused(sequences.why());
  }
  const Checked<std::int32_t> first = CheckedInt32(fields.first);
  if (!first) {
    return Result::Refused(first.why());
  }
  const Checked<std::int32_t> last = CheckedInt32(fields.last);
  if (!last) {
    return Result::Refused(last.why());
  }
  TrialInput input{*sequences, 0, *first, *last, 0};
  if (input.first <= input.last) {
    const Checked<std::int32_t> trials = CheckedInt32(fields.trials);
    if (!trials) {
      return Result::Refused(trials.why());
    }
    const Checked<std::int32_t> x = CheckedInt32(fields.x);
    if (!x) {
      return Result::Refused(x.why());
    }
    input.trials = *trials;
    input.x = *x;
  }
  if (std::string refusal =
          TrialRunRefusal(input.sequences, input.x, input.first, input.last, input.trials);
      !refusal.empty()) {
    return Result::Refused(std::move(refusal));
  }
  if (TrialDividesByZero(TrialPeriod(input.x, *code), input.first, input.last, input.trials)) {
    return Result::Refused(TrialDivisionByZero().what());
  }
  return input;
}

TrialFields FieldsOf(const std::u16string& word, const std::string& x, const std::string& first,
                     const std::string& last, const std::string& trials) {
  return {word, x, first, last, trials};
}

// Trials the run makes: (last - first + 1) * trials, 0 when none.
double TotalTrials(const TrialInput& input) {
  if (input.first > input.last || input.trials <= 0) {
    return 0;
  }
  return (static_cast<double>(input.last) - input.first + 1) * input.trials;
}

val CheckTrial(const PageCode& page_code, const std::u16string& word, const std::string& x,
               const std::string& first, const std::string& last, const std::string& trials) {
  const Checked<TrialInput> input = CheckedTrial(page_code, FieldsOf(word, x, first, last, trials));
  if (!input) {
    return Refused(input.refusal());
  }
  val result = Accepted();
  result.set("period", static_cast<double>(TrialPeriod(input->x, input->sequences.code())));
  result.set("total", TotalTrials(*input));
  return result;
}

std::uint64_t StateOf(const std::string& text) {
  std::uint64_t state = 1;
  std::from_chars(text.data(), text.data() + text.size(), state);
  return state;
}

val ResultValue(const TrialResult& r) {
  val result = val::object();
  result.set("errorCount", r.error_count);
  result.set("period", static_cast<double>(r.period));
  result.set("percentage", r.percentage);
  result.set("trials", r.trials);
  result.set("successes", r.successes);
  result.set("line", FormatTrialResult(r));
  return result;
}

// The run: on_result({errorCount, period, percentage, trials, successes,
// line}) per error count, on_progress(done, total, state) after every trial;
// either returning false stops it. Answers {ok, stopped, state} or the refusal.
val RunTrial(const PageCode& page_code, const std::u16string& word, const std::string& x,
             const std::string& first, const std::string& last, const std::string& trials,
             const std::string& state, val on_result, val on_progress) {
  const Checked<TrialInput> input = CheckedTrial(page_code, FieldsOf(word, x, first, last, trials));
  if (!input) {
    return Refused(input.refusal());
  }
  // One trial at a time here (no batched lanes without x86), so the state
  // after each trial is exact.
  Random31Generator generator(StateOf(state));
  const Checked<TrialOutcome> outcome = RunPeriodicErrorTrial(
      input->sequences, input->x, input->first, input->last, input->trials, generator,
      [&](const TrialResult& result) { return on_result(ResultValue(result)).as<bool>(); },
      [&](std::int64_t done, std::int64_t total) {
        return on_progress(static_cast<double>(done), static_cast<double>(total),
                           std::to_string(generator.state()))
            .as<bool>();
      });
  if (!outcome) {
    return Refused(outcome.refusal());
  }
  val result = Accepted();
  result.set("stopped", *outcome == TrialOutcome::kStopped);
  result.set("state", std::to_string(generator.state()));
  return result;
}

// The chart of a run of `page_code` with `results` (as RunTrial reported
// them): {title, points: [{errorCount, trials, successes, percent,
// lowerPercent, upperPercent}], csv}, csv the file's bytes (a Uint8Array: as
// a string its byte-order mark would not survive the crossing).
val TrialChart(const PageCode& page_code, val results) {
  std::vector<TrialResult> list;
  const auto length = results["length"].as<unsigned>();
  for (unsigned i = 0; i < length; ++i) {
    const val r = results[i];
    list.push_back({r["errorCount"].as<std::int32_t>(), r["period"].as<std::uint32_t>(),
                    r["percentage"].as<std::int32_t>(), r["trials"].as<std::int32_t>(),
                    r["successes"].as<std::int32_t>()});
  }
  const std::vector<TrialChartPoint> points = ChartPoints(list);
  val chart = val::object();
  chart.set("title", list.empty() ? std::string()
                                  : Windows1252ToUtf8(
                                        TrialChartTitle(RowsOf(page_code), list.front().period)));
  val values = val::array();
  for (const TrialChartPoint& p : points) {
    val point = val::object();
    point.set("errorCount", p.error_count);
    point.set("trials", p.trials);
    point.set("successes", p.successes);
    point.set("percent", p.percent);
    point.set("lowerPercent", p.lower_percent);
    point.set("upperPercent", p.upper_percent);
    values.call<void>("push", point);
  }
  chart.set("points", values);
  const std::string csv = TrialCsv(points);
  chart.set("csv", val::global("Uint8Array")
                       .new_(emscripten::typed_memory_view(
                           csv.size(), reinterpret_cast<const std::uint8_t*>(csv.data())))
                       .call<val>("slice"));
  return chart;
}

}  // namespace

EMSCRIPTEN_BINDINGS(trial) {
  using namespace emscripten;
  function("checkTrial", &CheckTrial);
  function("runTrial", &RunTrial);
  function("trialChart", &TrialChart);
}

}  // namespace viterbi::web
