// Throughput of the encoder and the two decoders on 10^5-symbol sequences,
// each decoder beside the plain reference decoder (ViterbiWorkspace::
// UseReferenceDecoder) and beside each add-compare-select path this CPU runs. Compare medians:
//   engine_bench --benchmark_repetitions=7 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/code.h"
#include "engine/decoding.h"
#include "engine/string_functions.h"

namespace {

using viterbi::BitString;

using Code = viterbi::MatrixRows;

// Index = constraint length K.
Code CodeOf(int k) {
  // Any K other than 6 and 7 gets the K = 9 rows, so a new benchmark argument needs its own case
  // here or it silently measures K = 9.
  switch (k) {
    case 6:
      return {"100111", "101011", "111101"};
    case 7:
      return {"1011011", "1111001", "1110101"};  // 133, 171, 165 octal
    default:
      return {"111101011", "101100111", "110110001"};  // 557, 663, 711 octal
  }
}

// One symbol is the three code bits of one encoder step, so an unpunctured sequence holds 300,000
// characters.
constexpr std::size_t kSymbols = 100'000;

BitString RandomInformation(std::size_t length) {
  // The fixed seed makes the bits the same in every run and for every decoder, so differences in
  // time come from the decoding and not from the data.
  std::mt19937 rng(42);
  BitString bits(length, '0');
  for (char& c : bits) {
    c = static_cast<char>('0' + rng() % 2);
  }
  return bits;
}

// A code sequence of kSymbols symbols with about one bit in 50 inverted.
BitString NoisyCode(const Code& g) {
  // The encoder appends m zero steps to return to the zero state, so the information is shortened
  // by m: for K = 7, 99,994 bits plus 6 tail steps make 100,000 symbols.
  const std::size_t m = g.row1.size() - 1;
  BitString code = viterbi::EncodeSequence(RandomInformation(kSymbols - m), g.row1, g.row2, g.row3);
  std::mt19937 rng(7);
  for (char& c : code) {
    // The draws are independent, so the errors fall irregularly: about 6,000 of the 300,000
    // characters are inverted. The seed is fixed here too, which gives all decoders of one K the
    // same received sequence.
    if (rng() % 50 == 0) {
      c = c == '0' ? '1' : '0';
    }
  }
  return code;
}

void BM_EncodeSequence(benchmark::State& state) {
  const Code g = CodeOf(static_cast<int>(state.range(0)));
  // Here the information itself has kSymbols bits; the tail the encoder adds is encoded as well
  // but does not count in the rate.
  const BitString information = RandomInformation(kSymbols);
  for (auto _ : state) {
    benchmark::DoNotOptimize(viterbi::EncodeSequence(information, g.row1, g.row2, g.row3));
  }
  // The counter holds the bits of one iteration; the library multiplies by the iterations and
  // divides by the time. 100,000 bits in 200 iterations over 0.1 s show as 2 * 10^8 bits/s.
  state.counters["info_bits/s"] = benchmark::Counter(static_cast<double>(information.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EncodeSequence)->Arg(6)->Arg(7)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_ViterbiDecode(benchmark::State& state) {
  const Code g = CodeOf(static_cast<int>(state.range(0)));
  // Prepared before the loop, so encoding and noise stay out of the measured time.
  const BitString received = NoisyCode(g);
  std::size_t decoded = 0;
  for (auto _ : state) {
    viterbi::PathMetric distance = 0;
    const BitString bits = viterbi::ViterbiDecode(received, g.row1, g.row2, g.row3, distance);
    // Taken from the result rather than computed from kSymbols, so the rate counts the bits the
    // decoder really returned; an empty result would show as a rate of 0.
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
  // Declared outside the loop so that its buffers carry over from one iteration to the next;
  // inside, this would measure the same as BM_ViterbiDecode.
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

// The whole of ViterbiDecode with the reference decoder in place of the fast one.
void BM_ViterbiDecodeReference(benchmark::State& state) {
  const Code g = CodeOf(static_cast<int>(state.range(0)));
  const BitString received = NoisyCode(g);
  viterbi::ViterbiWorkspace workspace;
  // Set once before the loop; apart from this switch the body matches BM_ViterbiDecodeWorkspace,
  // which makes the two rates directly comparable.
  workspace.UseReferenceDecoder(true);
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
BENCHMARK(BM_ViterbiDecodeReference)->Arg(6)->Arg(7)->Arg(9)->Unit(benchmark::kMillisecond);

// The decoding of a checked code on each add-compare-select path: K, then the
// path (0 scalar, 1 SSE2, 2 SSSE3, 3 AVX2; paths this CPU lacks are skipped).
void BM_DecodeTrellisFastPath(benchmark::State& state) {
  const Code g = CodeOf(static_cast<int>(state.range(0)));
  const auto path = static_cast<viterbi::AcsPath>(state.range(1));
  // The comparison relies on the AcsPath values rising with the instruction set: where the fastest
  // is 2, path 3 is skipped and 0 to 2 run. The return must come before UseAcsPath and the timing
  // loop.
  if (path > viterbi::FastestAcsPath()) {
    state.SkipWithError("path not supported by this CPU");
    return;
  }
  state.SetLabel(viterbi::AcsPathName(path));
  const BitString received = NoisyCode(g);
  // Plain Code in this file means the unchecked matrix rows; viterbi::Code is the checked form
  // that DecodeAccepted takes. Making it here keeps the check out of the measured time.
  const viterbi::Code code = *viterbi::MakeCode(g);
  viterbi::ViterbiWorkspace workspace;
  workspace.UseAcsPath(path);
  std::size_t decoded = 0;
  for (auto _ : state) {
    const viterbi::Decoding decoding = viterbi::DecodeAccepted(received, code, workspace);
    decoded = decoding.information.size();
    benchmark::DoNotOptimize(decoding.distance);
  }
  state.counters["info_bits/s"] = benchmark::Counter(static_cast<double>(decoded),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
// The product of both lists: each of the three K with each of the four paths, 12 runs.
BENCHMARK(BM_DecodeTrellisFastPath)
    ->ArgsProduct({{6, 7, 9}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

// Short sequences as the periodic-error trial decodes them: the 120-character
// code of "EXAMPLE" (35 bits) under the default G with two bits inverted, one
// call per trial. Arg 0: fresh buffers per call, 1: one workspace, 2: reference.
void BM_ShortDecode(benchmark::State& state) {
  const Code g = CodeOf(6);
  // 35 information bits and 5 tail steps for K = 6 make 40 symbols, or 120 characters.
  BitString received =
      viterbi::EncodeSequence("00101110000000101101100000110000101", g.row1, g.row2, g.row3);
  // The characters '0' and '1' differ only in their lowest bit, so the exclusive or turns one into
  // the other.
  received[10] ^= 1;
  received[77] ^= 1;
  viterbi::ViterbiWorkspace workspace;
  viterbi::ViterbiWorkspace reference;
  reference.UseReferenceDecoder(true);
  for (auto _ : state) {
    viterbi::PathMetric distance = 0;
    // The choice is made inside the timed loop, at the same small cost for all three variants; at
    // this length the handling of buffers weighs far more than in the long sequences.
    switch (state.range(0)) {
      case 0:
        benchmark::DoNotOptimize(
            viterbi::ViterbiDecode(received, g.row1, g.row2, g.row3, distance));
        break;
      case 1:
        benchmark::DoNotOptimize(
            viterbi::ViterbiDecode(received, g.row1, g.row2, g.row3, distance, workspace));
        break;
      default:
        benchmark::DoNotOptimize(
            viterbi::ViterbiDecode(received, g.row1, g.row2, g.row3, distance, reference));
    }
    benchmark::DoNotOptimize(distance);
  }
  // One decoding per iteration, so this is simply iterations per second.
  state.counters["decodings/s"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ShortDecode)->Arg(0)->Arg(1)->Arg(2);

void BM_PuncturedViterbiDecode(benchmark::State& state) {
  const Code g = CodeOf(static_cast<int>(state.range(0)));
  // The patterns repeat every two symbols: the first sends the bits of rows 1 and 2, the second
  // those of rows 1 and 3. That is 4 of 6 bits for 2 information bits, hence rate 1/2.
  const BitString p1 = "11", p2 = "10", p3 = "01";  // rate 1/2
  const std::size_t m = g.row1.size() - 1;
  // Unlike NoisyCode this adds no errors, so the decoder gets a clean punctured sequence of about
  // 200,000 characters.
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
