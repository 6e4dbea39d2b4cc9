// Throughput of the encoder and the two decoders on 10^5-symbol sequences,
// each decoder beside the plain reference decoder (detail::DecodeTrellis) and
// beside each add-compare-select path this CPU runs. Compare medians:
//   engine_bench --benchmark_repetitions=7 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/code.h"
#include "engine/string_functions.h"
#include "engine/detail/viterbi_core.h"
#include "engine/puncturing.h"
#include "engine/trellis_table.h"
#include "engine/detail/branch_metrics.h"

namespace {

using viterbi::BitString;

using Code = viterbi::MatrixRows;

// Index = constraint length K.
Code CodeOf(int k) {
  switch (k) {
    case 6:
      return {"100111", "101011", "111101"};
    case 7:
      return {"1011011", "1111001", "1110101"};  // 133, 171, 165 octal
    default:
      return {"111101011", "101100111", "110110001"};  // 557, 663, 711 octal
  }
}

constexpr std::size_t kSymbols = 100'000;

BitString RandomInformation(std::size_t length) {
  std::mt19937 rng(42);
  BitString bits(length, '0');
  for (char& c : bits) {
    c = static_cast<char>('0' + rng() % 2);
  }
  return bits;
}

// A code sequence of kSymbols symbols with about one bit in 50 inverted.
BitString NoisyCode(const Code& g) {
  const std::size_t m = g.row1.size() - 1;
  BitString code = viterbi::EncodeSequence(RandomInformation(kSymbols - m), g.row1, g.row2, g.row3);
  std::mt19937 rng(7);
  for (char& c : code) {
    if (rng() % 50 == 0) {
      c = c == '0' ? '1' : '0';
    }
  }
  return code;
}

void BM_EncodeSequence(benchmark::State& state) {
  const Code g = CodeOf(static_cast<int>(state.range(0)));
  const BitString information = RandomInformation(kSymbols);
  for (auto _ : state) {
    benchmark::DoNotOptimize(viterbi::EncodeSequence(information, g.row1, g.row2, g.row3));
  }
  state.counters["info_bits/s"] = benchmark::Counter(static_cast<double>(information.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EncodeSequence)->Arg(6)->Arg(7)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_ViterbiDecode(benchmark::State& state) {
  const Code g = CodeOf(static_cast<int>(state.range(0)));
  const BitString received = NoisyCode(g);
  std::size_t decoded = 0;
  for (auto _ : state) {
    viterbi::PathMetric distance = 0;
    const BitString bits = viterbi::ViterbiDecode(received, g.row1, g.row2, g.row3, distance);
    decoded = bits.size();
    benchmark::DoNotOptimize(distance);
  }
  state.counters["info_bits/s"] = benchmark::Counter(static_cast<double>(decoded),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ViterbiDecode)->Arg(6)->Arg(7)->Arg(9)->Unit(benchmark::kMillisecond);

// As a trial calls it: one workspace for every call.
void BM_ViterbiDecodeWorkspace(benchmark::State& state) {
  const Code g = CodeOf(static_cast<int>(state.range(0)));
  const BitString received = NoisyCode(g);
  viterbi::ViterbiWorkspace workspace;
  std::size_t decoded = 0;
  for (auto _ : state) {
    viterbi::PathMetric distance = 0;
    const BitString bits =
        viterbi::ViterbiDecode(received, g.row1, g.row2, g.row3, distance, workspace);
    decoded = bits.size();
    benchmark::DoNotOptimize(distance);
  }
  state.counters["info_bits/s"] = benchmark::Counter(static_cast<double>(decoded),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ViterbiDecodeWorkspace)->Arg(6)->Arg(7)->Arg(9)->Unit(benchmark::kMillisecond);

viterbi::detail::BranchMetricTable PlainMetrics() {
  viterbi::detail::BranchMetricTable table{};
  for (unsigned h = 0; h < 8; ++h) {
    for (unsigned y = 0; y < 256; ++y) {
      table[h][y] =
          viterbi::SymbolDistance(static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(y));
    }
  }
  return table;
}

std::vector<std::uint8_t> PlainSymbols(const BitString& received) {
  std::vector<std::uint8_t> symbols(received.size() / 3);
  for (std::size_t l = 0; l < symbols.size(); ++l) {
    symbols[l] =
        static_cast<std::uint8_t>(4 * (received[3 * l] - '0') + 2 * (received[3 * l + 1] - '0') +
                                  (received[3 * l + 2] - '0'));
  }
  return symbols;
}

// The whole of ViterbiDecode with the reference decoder in place of the fast one.
void BM_ViterbiDecodeReference(benchmark::State& state) {
  const Code g = CodeOf(static_cast<int>(state.range(0)));
  const BitString received = NoisyCode(g);
  const viterbi::detail::BranchMetricTable metrics = PlainMetrics();
  std::size_t decoded = 0;
  for (auto _ : state) {
    const unsigned m = static_cast<unsigned>(g.row1.size() - 1);
    viterbi::TrellisTable table;
    viterbi::BuildTrellisTable(table, g.row1, g.row2, g.row3);
    viterbi::PathMetric distance = 0;
    const BitString bits = viterbi::detail::DecodeTrellis(table, m, PlainSymbols(received), metrics,
                                                          viterbi::PathMetric{1} << m, distance);
    decoded = bits.size();
    benchmark::DoNotOptimize(distance);
  }
  state.counters["info_bits/s"] = benchmark::Counter(static_cast<double>(decoded),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ViterbiDecodeReference)->Arg(6)->Arg(7)->Arg(9)->Unit(benchmark::kMillisecond);

// Add-compare-select and traceback alone, on each path: K, then the path
// (0 scalar, 1 SSE2, 2 SSSE3, 3 AVX2; paths this CPU lacks are skipped).
void BM_DecodeTrellisFastPath(benchmark::State& state) {
  const Code g = CodeOf(static_cast<int>(state.range(0)));
  const auto path = static_cast<viterbi::detail::AcsPath>(state.range(1));
  if (path > viterbi::detail::FastestAcsPath()) {
    state.SkipWithError("path not supported by this CPU");
    return;
  }
  state.SetLabel(viterbi::detail::AcsPathName(path));
  const BitString received = NoisyCode(g);
  const viterbi::detail::FastBranchMetrics metrics(PlainMetrics());
  viterbi::detail::DecoderBuffers buffers;
  viterbi::detail::UseTrellis(buffers, viterbi::MakeCode(g)->Data().trellis);
  const std::vector<std::uint8_t> symbols = PlainSymbols(received);
  std::size_t decoded = 0;
  for (auto _ : state) {
    buffers.symbols = symbols;
    viterbi::PathMetric distance = 0;
    const BitString bits = viterbi::detail::DecodeTrellisFast(
        buffers, metrics, viterbi::PathMetric{1} << buffers.trellis->m, distance, path);
    decoded = bits.size();
    benchmark::DoNotOptimize(distance);
  }
  state.counters["info_bits/s"] = benchmark::Counter(static_cast<double>(decoded),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DecodeTrellisFastPath)
    ->ArgsProduct({{6, 7, 9}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

// Short sequences as the periodic-error trial decodes them: the 120-character
// code of "EXAMPLE" (35 bits) under the default G with two bits inverted, one
// call per trial. Arg 0: fresh buffers per call, 1: one workspace, 2: reference.
void BM_ShortDecode(benchmark::State& state) {
  const Code g = CodeOf(6);
  BitString received =
      viterbi::EncodeSequence("00101110000000101101100000110000101", g.row1, g.row2, g.row3);
  received[10] ^= 1;
  received[77] ^= 1;
  const viterbi::detail::BranchMetricTable metrics = PlainMetrics();
  viterbi::ViterbiWorkspace workspace;
  for (auto _ : state) {
    viterbi::PathMetric distance = 0;
    switch (state.range(0)) {
      case 0:
        benchmark::DoNotOptimize(
            viterbi::ViterbiDecode(received, g.row1, g.row2, g.row3, distance));
        break;
      case 1:
        benchmark::DoNotOptimize(
            viterbi::ViterbiDecode(received, g.row1, g.row2, g.row3, distance, workspace));
        break;
      default: {
        viterbi::TrellisTable table;
        viterbi::BuildTrellisTable(table, g.row1, g.row2, g.row3);
        benchmark::DoNotOptimize(viterbi::detail::DecodeTrellis(
            table, 5, PlainSymbols(received), metrics, viterbi::PathMetric{32}, distance));
      }
    }
    benchmark::DoNotOptimize(distance);
  }
  state.counters["decodings/s"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ShortDecode)->Arg(0)->Arg(1)->Arg(2);

void BM_PuncturedViterbiDecode(benchmark::State& state) {
  const Code g = CodeOf(static_cast<int>(state.range(0)));
  const BitString p1 = "11", p2 = "10", p3 = "01";  // rate 1/2
  const std::size_t m = g.row1.size() - 1;
  const BitString received =
      viterbi::PuncturedEncode(RandomInformation(kSymbols - m), g.row1, g.row2, g.row3, p1, p2, p3);
  std::size_t decoded = 0;
  for (auto _ : state) {
    viterbi::PathMetric distance = 0;
    const BitString bits =
        viterbi::PuncturedViterbiDecode(received, g.row1, g.row2, g.row3, distance, p1, p2, p3);
    decoded = bits.size();
    benchmark::DoNotOptimize(distance);
  }
  state.counters["info_bits/s"] = benchmark::Counter(static_cast<double>(decoded),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PuncturedViterbiDecode)->Arg(6)->Arg(7)->Arg(9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
