// Soft-decision decoding of K = 7, rate 1/3 (133, 171, 165 octal) in frames of
// 1000 information bits, beside our hard decoder and IT++'s soft decoder in the
// same run. Frames: BPSK over AWGN at Eb/N0 = 3 dB, 3-bit soft values, 8-bit
// ones, the unquantised values (float metrics) and their hard decisions; and
// the spread of speed between unquantised decoder instances. Compare medians:
//   soft_viterbi_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <itpp/comm/convcode.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "analyses/awgn_channel.h"
#include "engine/string_functions.h"
#include "engine/soft_decoding.h"
#include "engine/decoding.h"

namespace {

using viterbi::BitString;

const BitString kRow1 = "1011011";  // 133
const BitString kRow2 = "1111001";  // 171
const BitString kRow3 = "1110101";  // 165
constexpr std::size_t kInformationBits = 1000;
constexpr std::size_t kFrames = 16;
constexpr double kEbN0Db = 3.0;

struct Frame {
  BitString information;
  std::vector<float> received;     // unquantised
  std::vector<std::int8_t> soft3;  // 3-bit soft values
  BitString hard;                  // hard decisions as "0"/"1"
  itpp::vec peer_received;
};

const std::vector<Frame>& Frames() {
  static const std::vector<Frame> frames = [] {
    std::vector<Frame> list(kFrames);
    std::mt19937 rng(42);
    const double sigma = viterbi::NoiseSigma(kEbN0Db, 1.0 / 3);
    for (std::size_t f = 0; f < kFrames; ++f) {
      Frame& frame = list[f];
      frame.information.resize(kInformationBits);
      for (char& c : frame.information) {
        c = static_cast<char>('0' + rng() % 2);
      }
      const BitString code = viterbi::EncodeSequence(frame.information, kRow1, kRow2, kRow3);
      std::vector<std::uint8_t> bits(code.size());
      for (std::size_t i = 0; i < code.size(); ++i) {
        bits[i] = code[i] == '1' ? 1 : 0;
      }
      viterbi::ChannelNoise noise(1, std::llround(kEbN0Db * 1000), f);
      viterbi::TransmitBpsk(bits, sigma, noise, frame.received);
      frame.soft3.resize(code.size());
      frame.hard.resize(code.size());
      frame.peer_received.set_size(static_cast<int>(code.size()));
      for (std::size_t i = 0; i < code.size(); ++i) {
        frame.soft3[i] = viterbi::QuantiseSoft3(frame.received[i], viterbi::Soft3Step(sigma));
        frame.hard[i] = static_cast<char>('0' + viterbi::HardDecision(frame.received[i]));
        frame.peer_received(static_cast<int>(i)) = frame.received[i];
      }
    }
    return list;
  }();
  return frames;
}

void SetRate(benchmark::State& state) {
  state.counters["info_bits/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kInformationBits), benchmark::Counter::kIsRate);
}

// Our soft decoder on 3-bit values; arg: 0 the fastest path, 1 scalar.
void BM_SoftDecode3Bit(benchmark::State& state) {
  const viterbi::SoftPath path =
      state.range(0) == 0 ? viterbi::FastestSoftPath() : viterbi::SoftPath::kScalar;
  viterbi::SoftViterbiDecoder decoder(*viterbi::MakeCode(viterbi::MatrixRows{kRow1, kRow2, kRow3}));
  const std::vector<Frame>& frames = Frames();
  std::size_t f = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(decoder.Decode(frames[f].soft3, path));
    f = (f + 1) % kFrames;
  }
  state.SetLabel(std::string(viterbi::SoftPathName(decoder.LastPath())) + ", " +
                 std::to_string(decoder.LastMetricBits()) + "-bit metrics");
  SetRate(state);
}
BENCHMARK(BM_SoftDecode3Bit)->Arg(0)->Arg(1);

// Our soft decoder on 8-bit values (received value * 32, clamped): 16-bit metrics.
void BM_SoftDecode8Bit(benchmark::State& state) {
  const viterbi::SoftPath path =
      state.range(0) == 0 ? viterbi::FastestSoftPath() : viterbi::SoftPath::kScalar;
  viterbi::SoftViterbiDecoder decoder(*viterbi::MakeCode(viterbi::MatrixRows{kRow1, kRow2, kRow3}));
  std::vector<std::vector<std::int8_t>> soft;
  for (const Frame& frame : Frames()) {
    std::vector<std::int8_t>& values = soft.emplace_back(frame.received.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      values[i] = static_cast<std::int8_t>(
          std::clamp(std::lround(frame.received[i] * 32.0f), long{-127}, long{127}));
    }
  }
  std::size_t f = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(decoder.Decode(soft[f], path));
    f = (f + 1) % kFrames;
  }
  state.SetLabel(std::string(viterbi::SoftPathName(decoder.LastPath())) + ", " +
                 std::to_string(decoder.LastMetricBits()) + "-bit metrics");
  SetRate(state);
}
BENCHMARK(BM_SoftDecode8Bit)->Arg(0)->Arg(1);

// Our soft decoder on unquantised values (float metrics); arg: 0 the fastest path, 1 scalar.
void BM_SoftDecodeUnquantised(benchmark::State& state) {
  const viterbi::SoftPath path =
      state.range(0) == 0 ? viterbi::FastestSoftPath() : viterbi::SoftPath::kScalar;
  viterbi::SoftViterbiDecoder decoder(*viterbi::MakeCode(viterbi::MatrixRows{kRow1, kRow2, kRow3}));
  const std::vector<Frame>& frames = Frames();
  std::size_t f = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(decoder.DecodeUnquantised(frames[f].received, path));
    f = (f + 1) % kFrames;
  }
  state.SetLabel(std::string(viterbi::SoftPathName(decoder.LastPath())) + ", " +
                 std::to_string(decoder.LastMetricBits()) + "-bit float metrics");
  SetRate(state);
}
BENCHMARK(BM_SoftDecodeUnquantised)->Arg(0)->Arg(1);

// Eight unquantised decoders made one after another, each behind a spacer of
// another size, so that their buffers land at other addresses. Each decodes the
// 16 frames in turn; its best pass is its speed. Counters: the slowest and the
// fastest instance (information bits per second) and spread = fastest / slowest - 1.
void BM_SoftDecodeUnquantisedInstances(benchmark::State& state) {
  constexpr std::size_t kInstances = 8;
  const viterbi::Code code = *viterbi::MakeCode(viterbi::MatrixRows{kRow1, kRow2, kRow3});
  const std::vector<Frame>& frames = Frames();
  std::vector<std::vector<char>> spacers;
  std::vector<viterbi::SoftViterbiDecoder> decoders;
  decoders.reserve(kInstances);
  for (std::size_t k = 0; k < kInstances; ++k) {
    spacers.emplace_back(8 + 24 * k);
    decoders.emplace_back(code);
    benchmark::DoNotOptimize(decoders.back().DecodeUnquantised(frames[0].received));
  }
  std::vector<double> best(kInstances, std::numeric_limits<double>::infinity());
  for (auto _ : state) {
    for (std::size_t k = 0; k < kInstances; ++k) {
      const auto start = std::chrono::steady_clock::now();
      for (const Frame& frame : frames) {
        benchmark::DoNotOptimize(decoders[k].DecodeUnquantised(frame.received));
      }
      const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
      best[k] = std::min(best[k], seconds.count());
    }
  }
  const double bits = static_cast<double>(kFrames * kInformationBits);
  const double slowest = bits / *std::max_element(best.begin(), best.end());
  const double fastest = bits / *std::min_element(best.begin(), best.end());
  state.counters["slowest"] = slowest;
  state.counters["fastest"] = fastest;
  state.counters["spread_%"] = 100.0 * (fastest / slowest - 1.0);
  state.SetLabel(viterbi::SoftPathName(decoders[0].LastPath()));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kInstances * kFrames *
                                                                          kInformationBits));
}
BENCHMARK(BM_SoftDecodeUnquantisedInstances);

// Our hard decoder (fastest path) on the hard decisions, one workspace for every call.
void BM_HardDecode(benchmark::State& state) {
  viterbi::ViterbiWorkspace workspace;
  const std::vector<Frame>& frames = Frames();
  std::size_t f = 0;
  for (auto _ : state) {
    viterbi::PathMetric distance = 0;
    benchmark::DoNotOptimize(
        viterbi::ViterbiDecode(frames[f].hard, kRow1, kRow2, kRow3, distance, workspace));
    f = (f + 1) % kFrames;
  }
  SetRate(state);
}
BENCHMARK(BM_HardDecode);

// IT++'s soft decoder (Convolutional_Code::decode_tail) on the unquantised values.
void BM_ItppSoftDecode(benchmark::State& state) {
  itpp::Convolutional_Code peer;
  itpp::ivec generator(3);
  generator(0) = 0133;
  generator(1) = 0171;
  generator(2) = 0165;
  peer.set_generator_polynomials(generator, 7);
  peer.set_method(itpp::Tail);
  const std::vector<Frame>& frames = Frames();
  itpp::bvec decoded;
  std::size_t f = 0;
  for (auto _ : state) {
    peer.decode_tail(frames[f].peer_received, decoded);
    benchmark::DoNotOptimize(decoded._data());
    f = (f + 1) % kFrames;
  }
  SetRate(state);
}
BENCHMARK(BM_ItppSoftDecode);

}  // namespace

BENCHMARK_MAIN();
