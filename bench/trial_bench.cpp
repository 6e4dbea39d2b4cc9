// The periodic-error trial with the window's defaults ("EXAMPLE", x = 5, error
// counts 0..13, default G), decoded in batches (the default), one trial at a
// time with the fast decoder, and one at a time with the plain reference
// decoder: 100 trials per count, and 10^5 trials per count. Compare in one run:
//   trial_bench --benchmark_filter=trials:100000 --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <cstdint>

#include "analyses/periodic_error_trial.h"
#include "analyses/random31.h"

namespace {

using viterbi::CodeRows;
using viterbi::TrialDecoding;

const CodeRows kPlain{"100111", "101011", "111101"};
const CodeRows kPunctured{{"100111", "101011", "111101"}, viterbi::MatrixRows{"11", "10", "01"}};

void RunDefaults(benchmark::State& state, const viterbi::Code& code) {
  const auto trials = static_cast<std::int32_t>(state.range(0));
  const auto decoding = static_cast<TrialDecoding>(state.range(1));
  const viterbi::TrialSequences sequences = *viterbi::PrepareTrialSequences("EXAMPLE", code);
  std::int64_t percentages = 0;
  for (auto _ : state) {
    viterbi::Random31Generator generator;  // the first run after start-up
    viterbi::PeriodicErrorTrial(
        sequences.information(), sequences.code_sequence(), viterbi::TrialPeriod(5, code), 0, 13,
        trials, code, generator,
        [&percentages](const viterbi::TrialResult& r) {
          percentages += r.percentage;
          return true;
        },
        {}, decoding);
  }
  benchmark::DoNotOptimize(percentages);
  state.counters["decodings/s"] = benchmark::Counter(14.0 * static_cast<double>(trials),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void DecodingArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"trials", "decoding"});
  for (const TrialDecoding d :
       {TrialDecoding::kReference, TrialDecoding::kOneAtATime, TrialDecoding::kBatched}) {
    b->Args({100, static_cast<std::int64_t>(d)});
  }
}

void LargeArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"trials", "decoding"});
  for (const TrialDecoding d :
       {TrialDecoding::kReference, TrialDecoding::kOneAtATime, TrialDecoding::kBatched}) {
    b->Args({100'000, static_cast<std::int64_t>(d)});
  }
}

// decoding: 0 batched, 1 one at a time (fast decoder), 2 reference decoder.
void BM_DefaultRun(benchmark::State& state) {
  RunDefaults(state, *viterbi::MakeCode(kPlain));
}
BENCHMARK(BM_DefaultRun)->Apply(DecodingArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultRun)->Apply(LargeArgs)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DefaultRunPunctured(benchmark::State& state) {
  RunDefaults(state, *viterbi::MakeCode(kPunctured));
}
BENCHMARK(BM_DefaultRunPunctured)->Apply(DecodingArgs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
