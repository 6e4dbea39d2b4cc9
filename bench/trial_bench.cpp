// The periodic-error trial with the window's defaults ("EXAMPLE", x = 5, error
// counts 0..13, default G): 100 trials per count, and 10^5 trials per count.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "analyses/periodic_error_trial.h"
#include "analyses/random31.h"

namespace {

using viterbi::TrialCode;

const TrialCode kPlain{"100111", "101011", "111101"};
const TrialCode kPunctured{"100111", "101011", "111101", true, "11", "10", "01"};

void RunDefaults(benchmark::State& state, const TrialCode& code) {
  const auto trials = static_cast<std::int32_t>(state.range(0));
  const viterbi::TrialSequences sequences = viterbi::PrepareTrialSequences("EXAMPLE", code);
  std::int64_t percentages = 0;
  for (auto _ : state) {
    viterbi::Random31Generator generator;  // the first run after start-up
    viterbi::RunPeriodicErrorTrial(sequences, code, 5, 0, 13, trials, generator,
                                   [&percentages](const viterbi::TrialResult& r) {
                                     percentages += r.percentage;
                                     return true;
                                   });
  }
  benchmark::DoNotOptimize(percentages);
  state.counters["decodings/s"] = benchmark::Counter(14.0 * static_cast<double>(trials),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DefaultRun(benchmark::State& state) {
  RunDefaults(state, kPlain);
}
BENCHMARK(BM_DefaultRun)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultRun)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

void BM_DefaultRunPunctured(benchmark::State& state) {
  RunDefaults(state, kPunctured);
}
BENCHMARK(BM_DefaultRunPunctured)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
