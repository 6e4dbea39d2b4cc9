// The periodic-error trial through the window's "Go" handler, against the bare
// trial in the same process: the window's own cost (memo lines, progress
// polling, from half a second on the progress dialog and its event handling).
// Runs offscreen: window_trial_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdint>

#include "analyses/periodic_error_trial.h"
#include "analyses/random31.h"
#include "ui/periodic_error_window.h"
#include "ui/platform/application.h"
#include "ui/platform/edit.h"
#include "ui/platform/memo.h"
#include "ui/platform/message_box.h"
#include "ui/startup.h"

namespace {

// The periodic-error window of the run, created in main.
viterbi::PeriodicErrorWindow* periodic_errors = nullptr;

void SetTrials(benchmark::State& state) {
  periodic_errors->trials_->setText(QString::number(state.range(0)));
}

void Counters(benchmark::State& state) {
  state.counters["decodings/s"] = benchmark::Counter(14.0 * static_cast<double>(state.range(0)),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

// "Go" with the defaults and `trials` per count, as the first run after start-up.
void BM_WindowGo(benchmark::State& state) {
  SetTrials(state);
  for (auto _ : state) {
    viterbi::ProcessRandom31() = viterbi::Random31Generator();
    periodic_errors->Run();
  }
  if (periodic_errors->results_->Lines().size() != 14) {
    state.SkipWithError("the run did not write 14 lines");
  }
  Counters(state);
}

// The same run without the window.
void BM_CoreRun(benchmark::State& state) {
  const viterbi::Code code = *viterbi::MakeCode(viterbi::MatrixRows{"100111", "101011", "111101"});
  const viterbi::TrialSequences sequences = *viterbi::PrepareTrialSequences("EXAMPLE", code);
  std::int64_t percentages = 0;
  for (auto _ : state) {
    viterbi::Random31Generator generator;
    viterbi::RunPeriodicErrorTrial(sequences, 5, 0, 13, static_cast<std::int32_t>(state.range(0)),
                                   generator, [&percentages](const viterbi::TrialResult& r) {
                                     percentages += r.percentage;
                                     return true;
                                   });
  }
  benchmark::DoNotOptimize(percentages);
  Counters(state);
}

BENCHMARK(BM_CoreRun)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowGo)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreRun)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_WindowGo)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  viterbi::platform::Application application(argc, argv);
  application.SetTitle(QStringLiteral("VITERBI"));
  viterbi::platform::SetMessagePresenter([](const viterbi::platform::MessageBoxRequest&) {});
  periodic_errors = viterbi::CreateWindows(application).periodic_errors;
  periodic_errors->show();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  application.ReleaseForms();
  return 0;
}
