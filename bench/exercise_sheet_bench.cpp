// A lecturer's sheet of 30 exercises, every kind at level 2: making it, the
// task and the solution PDF and the Moodle XML with their pictures, as
// `viterbi-cli sheet` does for all three files. Goal: under a second. The same sheet made and written
// as a QTI 2.1 package and an ILIAS question pool (both ZIP files), as
// `viterbi-cli sheet --qti21 --ilias` does. Goal: under a second. Beside them
// each step alone.
// Runs offscreen: exercise_sheet_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <string>
#include <vector>

#include "exercises/exercise.h"
#include "exercises/ilias_pool.h"
#include "exercises/moodle_xml.h"
#include "exercises/qti21_package.h"
#include "sheets/exercise_sheet_pdf.h"

namespace {

// Each benchmark builds its sheet from these three fixed values, so all of them measure the same
// request. main sets up Qt first and then lets the benchmark library call the functions registered
// below.
constexpr int kLevel = 2;
constexpr int kCount = 30;
constexpr std::uint64_t kSeed = 2027;

std::vector<viterbi::Exercise> MakeBenchSheet() {
  return *viterbi::MakeSheet(std::vector<viterbi::ExerciseKind>(viterbi::kExerciseKinds.begin(),
                                                                viterbi::kExerciseKinds.end()),
                             kLevel, kCount, kSeed);
}

void BM_WholeSheet(benchmark::State& state) {
  // Summing the sizes over all iterations and passing the total to DoNotOptimize keeps the three
  // results in use, so the compiler can't discard the work.
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<viterbi::Exercise> sheet = MakeBenchSheet();
    bytes += static_cast<std::size_t>(
        viterbi::ExerciseSheetPdf(sheet, kLevel, kSeed, viterbi::SheetPart::kTasks).size());
    bytes += static_cast<std::size_t>(
        viterbi::ExerciseSheetPdf(sheet, kLevel, kSeed, viterbi::SheetPart::kSolutions).size());
    bytes += viterbi::MoodleXml(sheet, viterbi::SheetCategory(2027)).size();
  }
  benchmark::DoNotOptimize(bytes);
}

void BM_MakeSheet(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(MakeBenchSheet());
  }
}

void BM_Pdf(benchmark::State& state) {
  // Built before the loop, so the timing covers the PDF alone.
  const std::vector<viterbi::Exercise> sheet = MakeBenchSheet();
  // Arg takes integers, so the part is registered as its enum value and cast back here.
  const auto part = static_cast<viterbi::SheetPart>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(viterbi::ExerciseSheetPdf(sheet, kLevel, kSeed, part));
  }
  state.SetLabel(part == viterbi::SheetPart::kTasks ? "tasks" : "solutions");
}

void BM_MoodleXml(benchmark::State& state) {
  const std::vector<viterbi::Exercise> sheet = MakeBenchSheet();
  for (auto _ : state) {
    benchmark::DoNotOptimize(viterbi::MoodleXml(sheet, viterbi::SheetCategory(2027)));
  }
}

void BM_CoursePlatforms(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<viterbi::Exercise> sheet = MakeBenchSheet();
    bytes += viterbi::Qti21Package(sheet, kSeed).size();
    bytes += viterbi::IliasPool(sheet, kSeed, "blatt_qpl").size();
  }
  benchmark::DoNotOptimize(bytes);
}

void BM_Qti21Package(benchmark::State& state) {
  const std::vector<viterbi::Exercise> sheet = MakeBenchSheet();
  for (auto _ : state) {
    benchmark::DoNotOptimize(viterbi::Qti21Package(sheet, kSeed));
  }
}

void BM_IliasPool(benchmark::State& state) {
  const std::vector<viterbi::Exercise> sheet = MakeBenchSheet();
  for (auto _ : state) {
    benchmark::DoNotOptimize(viterbi::IliasPool(sheet, kSeed, "blatt_qpl"));
  }
}

BENCHMARK(BM_WholeSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pdf)
    ->Arg(static_cast<int>(viterbi::SheetPart::kTasks))
    ->Arg(static_cast<int>(viterbi::SheetPart::kSolutions))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoodleXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoursePlatforms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qti21Package)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IliasPool)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while QGuiApplication is constructed, so the variable must be set
  // before that. A non-empty value from the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // Takes the Qt options it recognises out of argc and argv, leaving the rest for the benchmark
  // library.
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Initialize has removed its own flags by now, so any argument left over ends the program with 1
  // before anything is timed.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
