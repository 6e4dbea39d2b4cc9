// Throughput of the encoder and the two decoders on 10^5-symbol sequences.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "engine/convolutional_encoder.h"
#include "engine/punctured_viterbi.h"
#include "engine/puncturing.h"
#include "engine/viterbi.h"

namespace {

using viterbi::BitString;

struct Code {
  BitString row1, row2, row3;
};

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
