// Code properties: the distance spectrum and the free distance by the
// level-by-level search, beside the plain breadth-first reference of the
// tests (all partial paths step by step) in the same run.
//   code_properties_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdint>

#include "analyses/code_properties.h"
#include "analyses/known_codes.h"
#include "support/spectrum_reference.h"

namespace {

using viterbi::CodeRows;
using viterbi::MatrixRows;

// Library entries: K = 3 + index for the rate-1/3 codes.
const CodeRows& Known(std::size_t index) {
  return viterbi::KnownCodes()[index].code;
}

// A K = 16 rate-1/3 code that is not catastrophic (d_free 27).
const CodeRows kK16{MatrixRows{"1100101101100111", "1011100111010011", "1110011010111101"}};

// The K = 7 code (171, 133) punctured with a period of 8.
const CodeRows kPuncturedK7Period8{
    {viterbi::RowFromOctal("171", 7), viterbi::RowFromOctal("133", 7),
     viterbi::RowFromOctal("165", 7)},
    MatrixRows{"10011001", "11101110", "00000000"}};

void BM_Spectrum(benchmark::State& state, const CodeRows& rows) {
  const viterbi::Code code = *viterbi::MakeCode(rows);
  for (auto _ : state) {
    const viterbi::SpectrumResult result = viterbi::DistanceSpectrum(code, 5);
    if (result.outcome != viterbi::PropertiesOutcome::kDone) {
      state.SkipWithError("spectrum not computed");
      break;
    }
    benchmark::DoNotOptimize(result.terms.data());
  }
}

void BM_FreeDistance(benchmark::State& state, const CodeRows& rows) {
  const viterbi::Code code = *viterbi::MakeCode(rows);
  for (auto _ : state) {
    benchmark::DoNotOptimize(viterbi::FreeDistance(code).d_free);
  }
}

// The reference up to the weight the search reaches with 5 terms.
void BM_ReferenceSpectrum(benchmark::State& state, const CodeRows& code) {
  const std::uint32_t last = viterbi::DistanceSpectrum(*viterbi::MakeCode(code), 5).d_free + 4;
  for (auto _ : state) {
    benchmark::DoNotOptimize(viterbi::testing::ComputeReferenceSpectrum(code, last).paths.data());
  }
}

BENCHMARK_CAPTURE(BM_Spectrum, K7, Known(4))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Spectrum, K10, Known(7))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Spectrum, K14, Known(11))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Spectrum, K16, kK16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FreeDistance, K7_punctured_period_8, kPuncturedK7Period8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FreeDistance, K16, kK16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReferenceSpectrum, K7, Known(4))->Unit(benchmark::kMillisecond);
// K = 14 takes the reference about five minutes; K = 10 shows the gap well enough.
BENCHMARK_CAPTURE(BM_ReferenceSpectrum, K10, Known(7))->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
