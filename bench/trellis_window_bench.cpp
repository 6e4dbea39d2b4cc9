// The trellis window's costs: decoding with a trace (the reference decoder
// keeping every decision and, up to the bound, every metric) against the plain
// decoder, and drawing what is in sight of the view for a small and for the
// largest trellis the window takes (2^15 states, 1024 steps), and the PNG
// image of the whole trellis that "Bild speichern ..." writes.
// Runs offscreen: trellis_window_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <cstdint>
#include <random>
#include <string>

#include "engine/decoding_trace.h"
#include "engine/string_functions.h"
#include "ui/main_window.h"
#include "ui/platform/application.h"
#include "ui/platform/message_box.h"
#include "ui/trellis_image.h"
#include "ui/trellis_window.h"

namespace {

// The trellis window of the run, created in main.
viterbi::TrellisWindow* trellis_window = nullptr;

struct Code {
  const char* row1;
  const char* row2;
  const char* row3;
};

const Code kCodes[] = {{"100111", "101011", "111101"},
                       {"1000000000000001", "1100000000000001", "1010000000000001"},
                       {"100000001", "110000001", "101000001"}};

std::string RandomReceived(std::size_t steps) {
  std::mt19937 rng(0);
  std::string received(3 * steps, '0');
  for (char& c : received) {
    c = static_cast<char>('0' + rng() % 2);
  }
  return received;
}

// Arguments: code (0: K = 6, 1: K = 16, 2: K = 9), steps. With kTrace the decoder
// records its trellis.
template <bool kTrace>
void BM_Decode(benchmark::State& state) {
  const Code& code = kCodes[state.range(0)];
  const std::string received = RandomReceived(static_cast<std::size_t>(state.range(1)));
  viterbi::ViterbiWorkspace workspace;
  viterbi::DecoderTrace trace;
  if (kTrace) {
    workspace.RecordTrace(&trace);
  }
  viterbi::PathMetric distance = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        viterbi::ViterbiDecode(received, code.row1, code.row2, code.row3, distance, workspace));
  }
}

// One picture of the view after "Ende", scrolled to its middle; with
// kFitted zoomed out to show the whole trellis, kZoomedOut at 5 % (an
// overview whose path lines run far beyond the view), or maximised
// (1280 x 1000) at zoom 1 with output symbols.
enum View { kDefault, kFitted, kZoomedOut, kMaximised };

template <View kView>
void BM_PaintView(benchmark::State& state) {
  const Code& code = kCodes[state.range(0)];
  const std::string received = RandomReceived(static_cast<std::size_t>(state.range(1)));
  trellis_window->ShowDecoding(received, viterbi::CodeRows{{code.row1, code.row2, code.row3}});
  trellis_window->GoToEnd();
  trellis_window->resize(kView == kMaximised ? QSize(1280, 1000) : QSize(900, 600));
  trellis_window->show_symbols_->setChecked(kView == kMaximised);
  if (kView == kFitted) {
    trellis_window->FitToView();
  }
  trellis_window->SetZoom(kView == kZoomedOut ? 0.05 : trellis_window->Diagram().Zoom().horizontal,
                          QPointF(0, 0));
  viterbi::TrellisView* view = trellis_window->view_;
  view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum() / 2);
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
  const QRect area = view->VisibleArea();
  QImage image(area.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    trellis_window->Diagram().Paint(painter, area);
  }
}

// The whole trellis as the PNG file's bytes, drawn band by band on a thread
// of its own (random received bits: the path jumps between far rows).
void BM_SavePng(benchmark::State& state) {
  const Code& code = kCodes[state.range(0)];
  const std::string received = RandomReceived(static_cast<std::size_t>(state.range(1)));
  trellis_window->ShowDecoding(received, viterbi::CodeRows{{code.row1, code.row2, code.row3}});
  trellis_window->GoToEnd();
  const viterbi::TrellisWindow::ImagePlan plan = trellis_window->PlanImage(false);
  viterbi::TrellisDiagram diagram = trellis_window->Figure();
  diagram.SetZoom(plan.zoom);
  const std::uint64_t detail_nodes = plan.overview ? 0 : UINT64_MAX;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        viterbi::RenderTrellisPng(diagram, diagram.Size(), plan.scale, detail_nodes,
                                  [](std::int64_t, std::int64_t) { return true; }));
  }
  state.counters["pixels"] = static_cast<double>(plan.size.width()) * plan.size.height();
}

BENCHMARK(BM_Decode<false>)->Args({0, 1000})->Args({1, 1024})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode<true>)->Args({0, 1000})->Args({1, 1024})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintView<kDefault>)->Args({0, 40})->Args({1, 1024})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintView<kFitted>)->Args({0, 40})->Args({1, 1024})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintView<kZoomedOut>)->Args({1, 1024})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintView<kMaximised>)->Args({0, 40})->Args({1, 1024})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePng)
    ->Args({0, 40})
    ->Args({2, 1000})
    ->Args({1, 256})
    ->Args({1, 1024})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  viterbi::platform::Application application(argc, argv);
  application.SetTitle(QStringLiteral("VITERBI"));
  viterbi::platform::SetMessagePresenter([](const viterbi::platform::MessageBoxRequest&) {});
  viterbi::MainWindow& main_window = application.CreateForm<viterbi::MainWindow>();
  trellis_window = &application.CreateForm<viterbi::TrellisWindow>(&main_window);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  application.ReleaseForms();
  return 0;
}
