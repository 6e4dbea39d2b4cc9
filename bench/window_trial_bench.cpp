// The periodic-error trial through the window's "Go" handler, against the bare
// trial in the same process: the window's own cost (memo lines, progress
// polling, from half a second on the progress dialog and its event handling).
// Runs offscreen: window_trial_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdint>

#include "analyses/periodic_error_trial.h"
#include "analyses/random31.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/platform/application.h"
#include "ui/platform/edit.h"
#include "ui/platform/memo.h"
#include "ui/platform/message_box.h"

namespace {

using viterbi::Form2;

void SetTrials(benchmark::State& state) {
  Form2->Edit4->setText(QString::number(state.range(0)));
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
    Form2->Button2Click();
  }
  if (Form2->Memo1->Lines().size() != 14) {
    state.SkipWithError("the run did not write 14 lines");
  }
  Counters(state);
}

// The same run without the window.
void BM_CoreRun(benchmark::State& state) {
  const viterbi::TrialCode code{"100111", "101011", "111101"};
  const viterbi::TrialSequences sequences = viterbi::PrepareTrialSequences("EXAMPLE", code);
  std::int64_t percentages = 0;
  for (auto _ : state) {
    viterbi::Random31Generator generator;
    viterbi::RunPeriodicErrorTrial(sequences, code, 5, 0, 13,
                                   static_cast<std::int32_t>(state.range(0)), generator,
                                   [&percentages](const viterbi::TrialResult& r) {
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
  application.CreateForm(viterbi::Form1);
  application.CreateForm(viterbi::Form2);
  Form2->show();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  application.ReleaseForms();
  return 0;
}
