// How a frame ends, at what speed: K = 7, rate 1/3 (133, 171, 165 octal),
// frames of 1000 information bits over BPSK and AWGN at Eb/N0 = 3 dB; zero-tail,
// truncated and tail-biting decoding of the same frames (hard and 3-bit soft),
// and the stream decoder (traceback depth 35) beside the zero-tail decoder on
// one stream of 10^6 bits. Items are information bits.
//   termination_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "analyses/awgn_channel.h"
#include "engine/code.h"
#include "engine/decoding.h"
#include "engine/encoding.h"
#include "engine/soft_decoding.h"
#include "engine/termination.h"

namespace {

using viterbi::BitString;
using viterbi::Termination;

constexpr double kEbN0Db = 3.0;
constexpr std::size_t kFrameBits = 1000;
constexpr std::size_t kFrames = 8;
constexpr std::size_t kStreamBits = 1000000;
constexpr std::uint64_t kDepth = 35;

// The code is built on the first call and kept, so the calls to K7() inside the timed loops only
// return a reference. The MakeCode result is dereferenced without a test, which relies on these
// fixed rows being accepted.
const viterbi::Code& K7() {
  static const viterbi::Code code =
      *viterbi::MakeCode(viterbi::MatrixRows{"1011011", "1111001", "1110101"});
  return code;
}

struct Received {
  BitString hard;
  std::vector<std::int8_t> soft3;
};

// The noise generator is keyed by Eb/N0 in thousandths of a dB (3.0 becomes 3000) and by the frame
// number, so a new frame needs its own number to get its own key. Sigma is computed for rate 1/3
// whatever the termination.
Received Transmit(const BitString& code, std::uint64_t frame) {
  std::vector<std::uint8_t> bits(code.size());
  for (std::size_t i = 0; i < code.size(); ++i) {
    bits[i] = code[i] == '1' ? 1 : 0;
  }
  viterbi::ChannelNoise noise(1, std::llround(kEbN0Db * 1000), frame);
  std::vector<float> values;
  viterbi::TransmitBpsk(bits, viterbi::NoiseSigma(kEbN0Db, 1.0 / 3), noise, values);
  Received r;
  r.hard.resize(values.size());
  r.soft3.resize(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // A negative value is bit 1; exactly zero counts as bit 0.
    r.hard[i] = values[i] < 0 ? '1' : '0';
    // Steps of one half, rounded and then clamped before the narrowing cast: 1.3 gives 2.6 and so
    // 3, while -2.4 gives -4.8, rounds to -5 and is held at -4. A weak value can lose its sign
    // here: -0.2 becomes 0, although its hard decision is "1".
    r.soft3[i] = static_cast<std::int8_t>(std::clamp(std::lround(values[i] * 2), -4L, 3L));
  }
  return r;
}

// Fills one list per termination on first use and returns the kept list afterwards. The
// enumerator's value is the index, so it must lie in 0..2.
const std::vector<Received>& Frames(Termination termination) {
  static std::vector<Received> frames[3];
  std::vector<Received>& list = frames[static_cast<int>(termination)];
  if (list.empty()) {
    // Seeded anew for each list, so all terminations encode the same information bits and differ
    // only in how the frame ends.
    std::mt19937 rng(42);
    for (std::size_t f = 0; f < kFrames; ++f) {
      BitString information(kFrameBits, '0');
      for (char& c : information) {
        c = static_cast<char>('0' + rng() % 2);
      }
      list.push_back(Transmit(*viterbi::Encode(information, K7(), termination), f));
    }
  }
  return list;
}

void BM_HardFrame(benchmark::State& state) {
  const Termination termination = static_cast<Termination>(state.range(0));
  // Fetched ahead of the loop, so that encoding and noise stay out of the measured time.
  const std::vector<Received>& frames = Frames(termination);
  viterbi::ViterbiWorkspace workspace;
  std::size_t f = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        viterbi::Decode(frames[f].hard, K7(), termination, &workspace)->information.data());
    f = (f + 1) % frames.size();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFrameBits));
  state.SetLabel(std::string(viterbi::TerminationName(termination)));
}
BENCHMARK(BM_HardFrame)->Arg(0)->Arg(1)->Arg(2);

void BM_Soft3Frame(benchmark::State& state) {
  const Termination termination = static_cast<Termination>(state.range(0));
  const std::vector<Received>& frames = Frames(termination);
  std::size_t f = 0;
  for (auto _ : state) {
    // No workspace is handed over here, unlike in BM_HardFrame.
    benchmark::DoNotOptimize(viterbi::SoftDecodeFrame(frames[f].soft3, K7(), termination)->data());
    f = (f + 1) % frames.size();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFrameBits));
  state.SetLabel(std::string(viterbi::TerminationName(termination)));
}
BENCHMARK(BM_Soft3Frame)->Arg(0)->Arg(1)->Arg(2);

const Received& Stream() {
  static const Received stream = [] {
    std::mt19937 rng(43);
    BitString information(kStreamBits, '0');
    for (char& c : information) {
      c = static_cast<char>('0' + rng() % 2);
    }
    // Encoded without a termination argument, matching the Decode call in BM_HardStream.
    return Transmit(*viterbi::Encode(information, K7()), 0);
  }();
  return stream;
}

// Arg 0: the zero-tail decoder over the whole stream; 1: the stream decoder.
void BM_HardStream(benchmark::State& state) {
  // The first call generates a million bits with their noise, so it has to come before the timed
  // loop; both arguments then decode the same stream.
  const Received& stream = Stream();
  viterbi::ViterbiWorkspace workspace;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      benchmark::DoNotOptimize(viterbi::Decode(stream.hard, K7(), &workspace)->information.data());
    } else {
      benchmark::DoNotOptimize(
          viterbi::DecodeStream(stream.hard, K7(), kDepth)->information.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kStreamBits));
}
BENCHMARK(BM_HardStream)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
