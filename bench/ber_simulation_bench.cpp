// The bit-error-rate chain (noise, hard decisions, quantising, decoding,
// counting) for the K = 7 rate-1/3 code (133, 145, 175) at 3 dB with frames of
// 1000 information bits, in information bits per second and core cycles per
// information bit, beside its parts on one thread: the soft decoder alone
// (3-bit and unquantised input), the hard decoder alone, the decoders as the
// simulation runs them (frames side by side or in the lanes of registers:
// 32 or 64 in byte lanes for 3-bit values, 8 or 16 in float lanes for
// unquantised ones),
// and the channel alone (the engine's and the chain's).
//
// Goals: the chain on two cores at least as fast as the 3-bit soft decoder
// alone on one; hard and 3-bit decoding in the simulation at least twice the
// single-frame decoders. The chain runs 40 million bits a run: a point of a
// deep curve runs far longer, and a run's start (its workers' tables and
// their first use of the memory, about 3 ms on two threads here) costs a
// tenth of the speed at 4 million. In wall-clock time (the goal itself, on an
// idle machine) and in the CPU time of all its threads (per core; twice that
// is two cores' worth); the single-thread parts in CPU time. Compare in one
// run:
//   ber_simulation_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "analyses/awgn_channel.h"
#include "analyses/ber_chain.h"
#include "analyses/ber_simulation.h"
#include "analyses/known_codes.h"
#include "bench/cycle_clock.h"
#include "engine/decoding.h"
#include "engine/encoding.h"
#include "engine/interleaved_decoding.h"
#include "engine/soft_decoding.h"

namespace {

using viterbi::Decision;

constexpr std::uint64_t kFrameLength = 1000;
constexpr std::uint64_t kBitsPerRun = 40'000'000;
constexpr double kEbN0Db = 3.0;
constexpr double kRate = 1.0 / 3.0;
constexpr int kFrames = 64;

const viterbi::Code& Code() {
  static const viterbi::Code code = *viterbi::MakeCode(
      viterbi::MatrixRows{viterbi::RowFromOctal("133", 7), viterbi::RowFromOctal("145", 7),
                          viterbi::RowFromOctal("175", 7)});
  return code;
}

const std::vector<std::vector<Decision>> kDecisionSets = {
    {Decision::kHard, Decision::kSoft3},                     // 0: hard and 3-bit soft
    {Decision::kHard, Decision::kSoft3, Decision::kSoft},    // 1: the defaults
    {Decision::kUncoded, Decision::kHard, Decision::kSoft3,  // 2: all four
     Decision::kSoft},
    {Decision::kSoft3},  // 3: 3-bit soft alone
    {Decision::kHard},   // 4: hard alone
};

// decisions: an index into kDecisionSets; threads as in BerSettings.
void BM_Chain(benchmark::State& state) {
  viterbi::BerSettings settings;
  settings.ebn0_from_db = settings.ebn0_to_db = kEbN0Db;
  settings.frame_length = kFrameLength;
  settings.error_target = std::numeric_limits<std::uint64_t>::max();
  settings.max_bits = kBitsPerRun;
  settings.decisions = kDecisionSets[static_cast<std::size_t>(state.range(0))];
  settings.threads = static_cast<unsigned>(state.range(1));
  const viterbi::BerRun run = *viterbi::AcceptBerRun(Code(), settings);
  std::uint64_t errors = 0;
  for (auto _ : state) {
    viterbi::SimulateBer(run, {.point_finished = [&](const viterbi::BerPoint& p) {
                           errors += p.counts.back().second.bit_errors;
                         }});
  }
  benchmark::DoNotOptimize(errors);
  bench::SetBitCounters(state, static_cast<double>(kBitsPerRun));
}
// In wall-clock time: the figure the goal is about on an idle machine.
BENCHMARK(BM_Chain)
    ->ArgNames({"decisions", "threads"})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Args({2, 2})
    ->Args({3, 2})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({3, 1})
    ->Args({4, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// In CPU time of all threads: bits per second and core, which other load on
// the machine disturbs far less. Two cores give twice this figure.
BENCHMARK(BM_Chain)
    ->ArgNames({"decisions", "threads"})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Args({3, 2})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// Received values of kFrames frames as the chain makes them.
struct Frames {
  std::vector<std::vector<float>> received;
  std::vector<std::vector<std::int8_t>> soft3;
  std::vector<viterbi::BitString> hard;
};

Frames MakeFrames(const viterbi::Code& code) {
  {
    Frames f;
    const double sigma = viterbi::NoiseSigma(kEbN0Db, kRate);
    for (int i = 0; i < kFrames; ++i) {
      viterbi::ChannelNoise noise(1, 3000, static_cast<std::uint64_t>(i));
      viterbi::BitString information;
      for (std::uint64_t b = 0; b < kFrameLength; ++b) {
        information += static_cast<char>('0' + (noise.NextBits() & 1));
      }
      const viterbi::BitString sent = *viterbi::Encode(information, code);
      std::vector<std::uint8_t> bits;
      for (const char c : sent) {
        bits.push_back(c == '1');
      }
      std::vector<float> received;
      viterbi::TransmitBpsk(bits, sigma, noise, received);
      std::vector<std::int8_t> soft3;
      viterbi::BitString hard;
      for (const float r : received) {
        soft3.push_back(viterbi::QuantiseSoft3(r, viterbi::Soft3Step(sigma)));
        hard += static_cast<char>('0' + viterbi::HardDecision(r));
      }
      f.received.push_back(std::move(received));
      f.soft3.push_back(std::move(soft3));
      f.hard.push_back(std::move(hard));
    }
    return f;
  }
}

const Frames& ReceivedFrames() {
  static const Frames frames = MakeFrames(Code());
  return frames;
}

void SetBitsPerSecond(benchmark::State& state, std::size_t frames = 1) {
  bench::SetBitCounters(state, static_cast<double>(kFrameLength * frames));
}

// input: 0 3-bit soft values (Decode), 1 unquantised (DecodeUnquantised).
void BM_SoftDecoderAlone(benchmark::State& state) {
  const Frames& frames = ReceivedFrames();
  viterbi::SoftViterbiDecoder decoder(Code());
  const bool unquantised = state.range(0) == 1;
  std::size_t i = 0;
  for (auto _ : state) {
    const viterbi::BitString bits = unquantised ? *decoder.DecodeUnquantised(frames.received[i])
                                                : *decoder.Decode(frames.soft3[i]);
    benchmark::DoNotOptimize(bits.data());
    i = (i + 1) % kFrames;
  }
  SetBitsPerSecond(state);
}
BENCHMARK(BM_SoftDecoderAlone)->ArgName("unquantised")->Arg(0)->Arg(1);

void BM_HardDecoderAlone(benchmark::State& state) {
  const Frames& frames = ReceivedFrames();
  viterbi::ViterbiWorkspace workspace;
  std::size_t i = 0;
  for (auto _ : state) {
    const viterbi::Decoding decoded = viterbi::DecodeAccepted(frames.hard[i], Code(), workspace);
    benchmark::DoNotOptimize(decoded.information.data());
    i = (i + 1) % kFrames;
  }
  SetBitsPerSecond(state);
}
BENCHMARK(BM_HardDecoderAlone);

// What a group decodes.
enum Input { kHardInput = 0, kSoft3Input = 1, kUnquantisedInput = 2 };

// Decodes `frames` in groups of `group`, side by side or one after the other,
// round and round, in information bits per second.
void DecodeInGroups(benchmark::State& state, const viterbi::Code& code, const Frames& frames,
                    Input input, std::size_t group, bool side_by_side) {
  viterbi::InterleavedViterbi decoder(code);
  decoder.SetGrouping(group, side_by_side);
  std::vector<std::span<const std::int8_t>> soft3(frames.soft3.begin(), frames.soft3.end());
  std::vector<std::span<const float>> received(frames.received.begin(), frames.received.end());
  std::vector<viterbi::BitString> decoded(group);
  std::size_t i = 0;
  for (auto _ : state) {
    switch (input) {
      case kHardInput:
        decoder.DecodeHard(std::span(frames.hard).subspan(i, group), decoded);
        break;
      case kSoft3Input:
        decoder.DecodeSoft(std::span(soft3).subspan(i, group), decoded);
        break;
      case kUnquantisedInput:
        decoder.DecodeUnquantised(std::span(received).subspan(i, group), decoded);
        break;
    }
    benchmark::DoNotOptimize(decoded.front().data());
    i = (i + group) % (kFrames - kFrames % group);
  }
  SetBitsPerSecond(state, group);
}

// The frames as the simulation decodes them: groups of `frames` side by side
// (InterleavedViterbi), or one after the other with side_by_side 0.
// input: 0 hard decisions, 1 3-bit soft values, 2 unquantised values.
void BM_DecodersSideBySide(benchmark::State& state) {
  const Frames& frames = ReceivedFrames();
  const auto input = static_cast<Input>(state.range(0));
  const auto group = static_cast<std::size_t>(state.range(1));
  DecodeInGroups(state, Code(), frames, input, group, state.range(2) == 1);
}
BENCHMARK(BM_DecodersSideBySide)
    ->ArgNames({"input", "frames", "side_by_side"})
    ->ArgsProduct({{kHardInput, kSoft3Input}, {1, 2, 3, 4}, {1}})
    ->Args({kHardInput, 4, 0})
    ->Args({kSoft3Input, 4, 0})
    ->Args({kSoft3Input, 32, 1})
    ->Args({kSoft3Input, 64, 1})
    ->ArgsProduct({{kUnquantisedInput}, {1, 4, 8, 32}, {1}})
    ->Args({kUnquantisedInput, 8, 0});

// The same for the known codes of K = 6 .. 12 (a few frames, 3 dB as for
// rate 1/3 above), to choose how many frames each K decodes together.
void BM_DecodersSideBySideByK(benchmark::State& state) {
  const auto k = static_cast<std::size_t>(state.range(0));
  const auto input = static_cast<Input>(state.range(1));
  const auto group = static_cast<std::size_t>(state.range(2));
  const viterbi::KnownCode* known = nullptr;
  for (const viterbi::KnownCode& c : viterbi::KnownCodes()) {
    if (!c.code.Punctured() && c.code.generator.row1.size() == k) {
      known = &c;
      break;
    }
  }
  if (known == nullptr) {
    state.SkipWithError("no known code of this K");
    return;
  }
  const viterbi::Code code = *viterbi::MakeCode(known->code);
  const Frames frames = MakeFrames(code);
  DecodeInGroups(state, code, frames, input, group, state.range(3) == 1);
}
BENCHMARK(BM_DecodersSideBySideByK)
    ->ArgNames({"k", "input", "frames", "side_by_side"})
    ->ArgsProduct({{6, 8, 9, 10, 11, 12}, {kHardInput, kSoft3Input}, {1, 2, 4}, {1}})
    ->ArgsProduct({{6, 8, 9, 10, 11, 12}, {kSoft3Input}, {32, 64}, {1}})
    ->ArgsProduct({{6, 8, 9, 10, 11, 12}, {kUnquantisedInput}, {8}, {0, 1}});

// Information bits, encoding and the noise of one frame. chain: 0 the engine's
// Encode and TransmitBpsk, 1 the chain's FrameEncoder and TransmitBpskFast.
void BM_ChannelAlone(benchmark::State& state) {
  const bool chain = state.range(0) == 1;
  const double sigma = viterbi::NoiseSigma(kEbN0Db, kRate);
  const viterbi::FrameEncoder encoder(Code());
  viterbi::GaussianBlock block;
  std::uint64_t frame = 0;
  std::vector<std::uint64_t> information((kFrameLength + 63) / 64);
  viterbi::BitString information_text(kFrameLength, '0');
  std::vector<std::uint8_t> bits;
  std::vector<float> received;
  for (auto _ : state) {
    viterbi::ChannelNoise noise(1, 3000, frame++);
    for (std::uint64_t& word : information) {
      word = noise.NextBits();
    }
    if (chain) {
      encoder.Encode(information, kFrameLength, bits);
      viterbi::TransmitBpskFast(bits, static_cast<float>(sigma), noise, block, received);
    } else {
      for (std::uint64_t b = 0; b < kFrameLength; ++b) {
        information_text[b] = static_cast<char>('0' + ((information[b / 64] >> (b % 64)) & 1));
      }
      const viterbi::BitString sent = *viterbi::Encode(information_text, Code());
      bits.resize(sent.size());
      for (std::size_t k = 0; k < sent.size(); ++k) {
        bits[k] = sent[k] == '1';
      }
      viterbi::TransmitBpsk(bits, sigma, noise, received);
    }
    benchmark::DoNotOptimize(received.data());
  }
  SetBitsPerSecond(state);
}
BENCHMARK(BM_ChannelAlone)->ArgName("chain")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
