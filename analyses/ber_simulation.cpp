#include "analyses/ber_simulation.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <thread>

#include "analyses/awgn_channel.h"
#include "analyses/ber_chain.h"
#include "analyses/worker_pool.h"
#include "engine/convolutional_code.h"
#include "engine/decoder_limits.h"
#include "engine/engine_messages.h"
#include "engine/soft_viterbi.h"
#include "engine/viterbi_workspace.h"

namespace viterbi {

namespace {

// The uncoded stream of frame f is the stream of frame f + 2^63.
constexpr std::uint64_t kUncodedStream = std::uint64_t{1} << 63;
// Batches grow from one frame per worker to about this many information bits.
constexpr std::uint64_t kBatchBits = std::uint64_t{1} << 16;
// Work tables of all workers together; fewer workers run beyond it.
constexpr std::uint64_t kMaxRunDecoderBytes = 2 * kMaxDecoderBytes;
constexpr auto kProgressInterval = std::chrono::milliseconds(10);

constexpr std::array<const char*, 4> kDecisionNames = {"uncoded", "hard", "soft3", "soft"};

bool Coded(Decision decision) {
  return decision != Decision::kUncoded;
}

std::vector<Decision> DistinctDecisions(const std::vector<Decision>& decisions) {
  std::vector<Decision> distinct;
  for (const Decision d : decisions) {
    if (std::find(distinct.begin(), distinct.end(), d) == distinct.end()) {
      distinct.push_back(d);
    }
  }
  return distinct;
}

bool AnyCoded(const std::vector<Decision>& decisions) {
  return std::any_of(decisions.begin(), decisions.end(), Coded);
}

// Trellis steps of a frame: L + m.
std::uint64_t FrameSteps(const Code& code, const BerSettings& settings) {
  return settings.frame_length + code.Memory();
}

// Code bits sent for `steps` trellis steps.
std::uint64_t SentBits(const std::vector<std::uint8_t>& pattern, std::uint64_t steps) {
  const std::uint64_t period = pattern.size() / 3;
  std::uint64_t per_period = 0;
  std::uint64_t in_rest = 0;
  const std::uint64_t rest = steps % period;
  for (std::uint64_t i = 0; i < pattern.size(); ++i) {
    per_period += pattern[i];
    if (i / 3 < rest) {
      in_rest += pattern[i];
    }
  }
  return steps / period * per_period + in_rest;
}

// The refusal of the points, checks 2 to 4, without the points themselves.
std::string PointSettingsRefusal(const BerSettings& s) {
  const auto in_range = [](double x) {
    return std::isfinite(x) && x >= kMinBerEbN0Db && x <= kMaxBerEbN0Db;
  };
  if (!in_range(s.ebn0_from_db) || !in_range(s.ebn0_to_db)) {
    return messages::kBerEbN0Range;
  }
  if (s.ebn0_from_db > s.ebn0_to_db) {
    return messages::kBerFromAboveTo;
  }
  if (!std::isfinite(s.ebn0_step_db) || s.ebn0_step_db < kMinBerStepDb) {
    return messages::kBerStep;
  }
  const double intervals = (s.ebn0_to_db - s.ebn0_from_db) / s.ebn0_step_db + 1e-9;
  if (intervals + 1 > static_cast<double>(kMaxBerPoints)) {
    return messages::kBerTooManyPoints;
  }
  return {};
}

std::vector<double> PointsOf(const BerSettings& s) {
  const double intervals = (s.ebn0_to_db - s.ebn0_from_db) / s.ebn0_step_db + 1e-9;
  const auto count = static_cast<std::uint64_t>(std::floor(intervals)) + 1;
  std::vector<double> points;
  points.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    const double x = s.ebn0_from_db + static_cast<double>(i) * s.ebn0_step_db;
    // The tolerance may take the last point up to 1e-9 steps beyond `to`.
    points.push_back(std::min(std::round(x * 1e9) / 1e9, s.ebn0_to_db));
  }
  return points;
}

// Everything a frame needs that stays fixed for the run.
struct RunPlan {
  const Code* code = nullptr;
  const BerSettings* settings = nullptr;
  std::vector<Decision> decisions;  // distinct, in the settings' order
  bool coded = false;
  double rate = 0;          // R after puncturing
  std::uint64_t steps = 0;  // L + m
};

// One point's channel.
struct PointChannel {
  std::int64_t key = 0;
  float sigma = 0;          // coded
  double soft3_step = 0;    // Soft3Step(sigma)
  float sigma_uncoded = 0;  // R = 1
};

// The buffers and decoders of one worker thread, sized by the frame.
class FrameWorker {
 public:
  explicit FrameWorker(const RunPlan& plan) : plan_(plan), encoder_(*plan.code) {
    for (const Decision d : plan.decisions) {
      if (d == Decision::kSoft3 || d == Decision::kSoft) {
        soft_decoder_.emplace(*plan.code);
        break;
      }
    }
  }

  // The bit errors of frame `frame` per decision of the plan, into `errors`.
  void Run(const PointChannel& channel, const Soft3Quantiser& quantiser, std::uint64_t frame,
           std::uint64_t* errors) {
    const BerSettings& s = *plan_.settings;
    if (plan_.coded) {
      ChannelNoise noise(s.seed, channel.key, frame);
      information_.resize((s.frame_length + 63) / 64);
      for (std::uint64_t& word : information_) {
        word = noise.NextBits();
      }
      encoder_.Encode(information_, s.frame_length, sent_);
      TransmitBpskFast(sent_, channel.sigma, noise, gaussians_, received_);
    }
    for (std::size_t k = 0; k < plan_.decisions.size(); ++k) {
      switch (plan_.decisions[k]) {
        case Decision::kUncoded:
          errors[k] = Uncoded(channel, frame);
          break;
        case Decision::kHard:
          HardDecisionBlock(received_, hard_);
          errors[k] = Compare(DecodeAccepted(hard_, *plan_.code, workspace_).information);
          break;
        case Decision::kSoft3:
          quantiser.Quantise(received_, quantised_);
          errors[k] = Compare(*soft_decoder_->Decode(Depunctured(quantised_, soft3_)));
          break;
        case Decision::kSoft:
          errors[k] = Compare(*soft_decoder_->DecodeUnquantised(Depunctured(received_, soft_)));
          break;
      }
    }
  }

 private:
  // Errors among the first L decoded bits; missing bits count as errors.
  std::uint64_t Compare(const BitString& decoded) const {
    const std::size_t length = plan_.settings->frame_length;
    const std::size_t common = std::min(length, decoded.size());
    std::uint64_t errors = length - common;
    for (std::size_t i = 0; i < common; ++i) {
      errors +=
          ((static_cast<std::uint64_t>(decoded[i] - '0') ^ (information_[i / 64] >> (i % 64))) & 1);
    }
    return errors;
  }

  // The values of the sent bits at their places in 3 (L + m) positions, 0
  // where P deletes a bit; the values themselves for a plain code.
  template <typename Value>
  std::span<const Value> Depunctured(const std::vector<Value>& values,
                                     std::vector<Value>& places) const {
    if (!plan_.code->Punctured()) {
      return values;
    }
    const std::vector<std::uint8_t>& pattern = plan_.code->SentPattern();
    places.resize(3 * plan_.steps);
    std::size_t next = 0;
    std::size_t p = 0;
    for (Value& value : places) {
      value = pattern[p] != 0 && next < values.size() ? values[next++] : Value{0};
      if (++p == pattern.size()) {
        p = 0;
      }
    }
    return places;
  }

  std::uint64_t Uncoded(const PointChannel& channel, std::uint64_t frame) {
    const BerSettings& s = *plan_.settings;
    ChannelNoise noise(s.seed, channel.key, frame + kUncodedStream);
    uncoded_bits_.resize(s.frame_length);
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < uncoded_bits_.size(); ++i) {
      if (i % 64 == 0) {
        word = noise.NextBits();
      }
      uncoded_bits_[i] = static_cast<std::uint8_t>((word >> (i % 64)) & 1);
    }
    TransmitBpskFast(uncoded_bits_, channel.sigma_uncoded, noise, gaussians_, uncoded_received_);
    std::uint64_t errors = 0;
    for (std::size_t i = 0; i < uncoded_bits_.size(); ++i) {
      errors += (uncoded_received_[i] < 0 ? 1 : 0) != uncoded_bits_[i];
    }
    return errors;
  }

  const RunPlan& plan_;
  FrameEncoder encoder_;
  GaussianBlock gaussians_;
  ViterbiWorkspace workspace_;
  std::optional<SoftViterbiDecoder> soft_decoder_;
  std::vector<std::uint64_t> information_;  // bit i of the frame: bit i mod 64 of word i / 64
  std::vector<std::uint8_t> sent_;
  std::vector<float> received_;
  BitString hard_;
  std::vector<std::int8_t> quantised_;
  std::vector<std::int8_t> soft3_;
  std::vector<float> soft_;
  std::vector<std::uint8_t> uncoded_bits_;
  std::vector<float> uncoded_received_;
};

unsigned WorkerCount(const BerSettings& settings, const RunPlan& plan) {
  unsigned workers = settings.threads;
  if (workers == 0) {
    workers = std::max(1u, std::thread::hardware_concurrency());
  }
  workers = std::min(workers, kMaxBerThreads);
  if (plan.coded) {
    const std::size_t k = plan.code->ConstraintLength();
    const bool soft = std::any_of(plan.decisions.begin(), plan.decisions.end(), [](Decision d) {
      return d == Decision::kSoft3 || d == Decision::kSoft;
    });
    const bool hard = std::find(plan.decisions.begin(), plan.decisions.end(), Decision::kHard) !=
                      plan.decisions.end();
    const std::uint64_t per_worker =
        DecoderBytesPerStep(k) * (plan.steps + 1) * ((soft ? 1 : 0) + (hard ? 1 : 0));
    const std::uint64_t fitting = std::max<std::uint64_t>(1, kMaxRunDecoderBytes / per_worker);
    workers = static_cast<unsigned>(std::min<std::uint64_t>(workers, fitting));
  }
  return workers;
}

}  // namespace

const char* DecisionName(Decision decision) {
  return kDecisionNames[static_cast<std::size_t>(decision)];
}

std::optional<Decision> DecisionFromName(std::string_view name) {
  for (std::size_t i = 0; i < kDecisionNames.size(); ++i) {
    if (name == kDecisionNames[i]) {
      return static_cast<Decision>(i);
    }
  }
  return std::nullopt;
}

std::string BerSettingsRefusal(const Code& code, const BerSettings& s) {
  if (!code.SendsAnyBit()) {
    return messages::kPuncturingWithoutOne;
  }
  if (std::string refusal = PointSettingsRefusal(s); !refusal.empty()) {
    return refusal;
  }
  // Points closer than the key's resolution after rounding.
  const std::vector<double> points = PointsOf(s);
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (PointKey(points[i]) <= PointKey(points[i - 1])) {
      return messages::kBerStep;
    }
  }
  if (s.frame_length == 0 || s.frame_length > kMaxBerFrameLength) {
    return messages::kBerFrameLength;
  }
  if (s.error_target == 0) {
    return messages::kBerErrorTarget;
  }
  if (s.max_bits < s.frame_length || s.max_bits > kMaxBerBits) {
    return messages::kBerMaxBits;
  }
  const std::vector<Decision> decisions = DistinctDecisions(s.decisions);
  if (decisions.empty()) {
    return messages::kBerNoDecision;
  }
  if (s.threads > kMaxBerThreads) {
    return messages::kBerThreads;
  }
  if (AnyCoded(decisions)) {
    const std::size_t k = code.ConstraintLength();
    const std::uint64_t steps = FrameSteps(code, s);
    const std::uint64_t sent = SentBits(code.SentPattern(), steps);
    const std::uint64_t decoder_steps = std::max(steps, code.DecoderSteps(sent));
    if (!DecodingFits(decoder_steps, k)) {
      return DecoderTooLongMessage(k, decoder_steps);
    }
  }
  return {};
}

std::vector<double> BerPoints(const BerSettings& settings) {
  if (!PointSettingsRefusal(settings).empty()) {
    return {};
  }
  return PointsOf(settings);
}

std::int64_t PointKey(double ebn0_db) {
  return std::llround(ebn0_db * 1000.0);
}

BerOutcome SimulateBer(const Code& code, const BerSettings& settings,
                       const BerCallbacks& callbacks) {
  if (!BerSettingsRefusal(code, settings).empty()) {
    return BerOutcome::kRefused;
  }
  RunPlan plan;
  plan.code = &code;
  plan.settings = &settings;
  plan.decisions = DistinctDecisions(settings.decisions);
  plan.coded = AnyCoded(plan.decisions);
  const CodeRate rate = code.Rate();
  plan.rate = static_cast<double>(rate.numerator) / static_cast<double>(rate.denominator);
  plan.steps = FrameSteps(code, settings);

  const std::vector<double> points = PointsOf(settings);
  const std::size_t stride = plan.decisions.size();
  const std::uint64_t length = settings.frame_length;
  const std::uint64_t most_frames = settings.max_bits / length;
  const unsigned workers = WorkerCount(settings, plan);
  const std::uint64_t largest_batch =
      std::max<std::uint64_t>(workers, (kBatchBits + length - 1) / length);
  // Built by their own thread at its first frame; they outlive the threads.
  std::vector<std::optional<FrameWorker>> frame_workers(workers);
  WorkerPool pool(workers);
  std::vector<std::uint64_t> errors;

  for (std::size_t index = 0; index < points.size(); ++index) {
    BerPoint point;
    point.ebn0_db = points[index];
    point.key = PointKey(point.ebn0_db);
    for (const Decision d : plan.decisions) {
      point.counts.emplace_back(d, ErrorCount{});
    }
    PointChannel channel;
    channel.key = point.key;
    const double sigma = NoiseSigma(point.ebn0_db, plan.rate);
    channel.sigma = static_cast<float>(sigma);
    channel.soft3_step = Soft3Step(sigma);
    channel.sigma_uncoded = static_cast<float>(NoiseSigma(point.ebn0_db, 1.0));
    const Soft3Quantiser quantiser(channel.soft3_step);

    std::uint64_t frame = 0;
    std::uint64_t batch = workers;
    bool finished = false;
    const auto share = [&](std::uint64_t frames_done) {
      std::uint64_t least = std::numeric_limits<std::uint64_t>::max();
      for (const auto& [d, count] : point.counts) {
        least = std::min(least, count.bit_errors);
      }
      const double by_errors =
          static_cast<double>(least) / static_cast<double>(settings.error_target);
      const double by_bits = static_cast<double>(frames_done) / static_cast<double>(most_frames);
      return (static_cast<double>(index) + std::min(1.0, std::max(by_errors, by_bits))) /
             static_cast<double>(points.size());
    };
    while (!finished) {
      const std::uint64_t count = std::min(batch, most_frames - frame);
      errors.assign(count * stride, 0);
      pool.Start(count, [&, first = frame](unsigned worker, std::uint64_t i) {
        if (!frame_workers[worker]) {
          frame_workers[worker].emplace(plan);
        }
        frame_workers[worker]->Run(channel, quantiser, first + i, errors.data() + i * stride);
      });
      while (!pool.WaitFor(kProgressInterval)) {
        if (callbacks.progress && !callbacks.progress(share(frame + pool.Finished()))) {
          pool.Cancel();
          return BerOutcome::kCancelled;
        }
      }
      for (std::uint64_t i = 0; i < count && !finished; ++i) {
        bool all_reached = true;
        for (std::size_t k = 0; k < stride; ++k) {
          const std::uint64_t e = errors[i * stride + k];
          ErrorCount& c = point.counts[k].second;
          ++c.frames;
          c.frame_errors += e > 0;
          c.bits += length;
          c.bit_errors += e;
          c.error_squares += e * e;
          all_reached = all_reached && c.bit_errors >= settings.error_target;
        }
        ++frame;
        finished = (all_reached && frame >= kMinBerFrames) || frame == most_frames;
      }
      if (!finished && callbacks.progress && !callbacks.progress(share(frame))) {
        return BerOutcome::kCancelled;
      }
      batch = std::min(2 * batch, largest_batch);
    }
    if (callbacks.point_finished) {
      callbacks.point_finished(point);
    }
    const bool last = index + 1 == points.size();
    if (!last && callbacks.progress &&
        !callbacks.progress(static_cast<double>(index + 1) / static_cast<double>(points.size()))) {
      return BerOutcome::kCancelled;
    }
  }
  return BerOutcome::kDone;
}

}  // namespace viterbi
