#include "analyses/ber_simulation.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <span>

#include "analyses/awgn_channel.h"
#include "analyses/ber_chain.h"
#include "analyses/ber_plan.h"
#include "analyses/worker_pool.h"
#include "engine/decoding.h"
#include "engine/encoding.h"
#include "engine/interleaved_decoding.h"
#include "engine/soft_decoding.h"

namespace viterbi {

namespace {

// The uncoded stream of frame f is the stream of frame f + 2^63.
constexpr std::uint64_t kUncodedStream = std::uint64_t{1} << 63;
// Frames under way at once: up to about this many information bits.
constexpr std::uint64_t kBatchBits = std::uint64_t{1} << 16;
constexpr auto kProgressInterval = std::chrono::milliseconds(10);

// One point's channel.
struct PointChannel {
  std::int64_t key = 0;
  float sigma = 0;          // coded
  double soft3_step = 0;    // Soft3Step(sigma)
  float sigma_uncoded = 0;  // R = 1
};

// The buffers and decoders of one worker thread, sized by the frame; cache
// lines of its own, as the other workers' are written at the same time.
class alignas(64) FrameWorker {
 public:
  explicit FrameWorker(const BerPlan& plan)
      : plan_(plan),
        encoder_(*plan.code),
        frames_(plan.group),
        hard_(plan.group),
        soft3_spans_(plan.group),
        unquantised_spans_(plan.group),
        decoded_(plan.group) {
    // One frame at a time: the single-frame decoders, one soft decoder for both
    // soft decisions. Unquantised values take the float lanes in whole groups.
    const bool together = plan.group > 1;
    lanes_ = plan.group >= InterleavedViterbi::kMaxUnquantisedFrames;
    hard_as_soft_ = plan.hard_as_soft && plan.group >= InterleavedViterbi::kMaxSoftLanes;
    for (const Decision d : plan.decisions) {
      const bool side_by_side = (together && (d == Decision::kHard || d == Decision::kSoft3)) ||
                                (lanes_ && d == Decision::kSoft);
      if (side_by_side && !interleaved_) {
        interleaved_.emplace(*plan.code);
        interleaved_->LimitGroups(plan.group);
      }
      if (((d == Decision::kSoft && !lanes_) || (!together && d == Decision::kSoft3)) &&
          !soft_decoder_) {
        soft_decoder_.emplace(*plan.code);
      }
    }
  }

  // The bit errors of frames first .. first + count - 1 (count <= plan.group)
  // per decision of the plan: frame first + i, decision k into errors[i * D + k]
  // for D decisions. The decisions decode the frames together where the plan
  // lets them (InterleavedViterbi), each giving the single-frame decoder's bits.
  void Run(const PointChannel& channel, const Soft3Quantiser& quantiser, std::uint64_t first,
           std::size_t count, std::uint64_t* errors) {
    const BerSettings& s = *plan_.settings;
    const std::size_t stride = plan_.decisions.size();
    if (plan_.coded) {
      for (std::size_t i = 0; i < count; ++i) {
        Frame& frame = frames_[i];
        ChannelNoise noise(s.seed, channel.key, first + i);
        frame.information.resize((s.frame_length + 63) / 64);
        for (std::uint64_t& word : frame.information) {
          word = noise.NextBits();
        }
        encoder_.Encode(frame.information, s.frame_length, sent_);
        TransmitBpskFast(sent_, channel.sigma, noise, gaussians_, frame.received);
      }
    }
    const std::span<BitString> decoded(decoded_.data(), count);
    for (std::size_t k = 0; k < stride; ++k) {
      switch (plan_.decisions[k]) {
        case Decision::kUncoded:
          for (std::size_t i = 0; i < count; ++i) {
            errors[i * stride + k] = Uncoded(channel, first + i);
          }
          break;
        case Decision::kHard:
          if (hard_as_soft_) {
            for (std::size_t i = 0; i < count; ++i) {
              Frame& frame = frames_[i];
              HardDecisionValues(frame.received, frame.hard_values);
              soft3_spans_[i] = Depunctured(frame.hard_values, frame.hard_places);
            }
            interleaved_->DecodeSoft(std::span(soft3_spans_.data(), count), decoded);
            for (std::size_t i = 0; i < count; ++i) {
              errors[i * stride + k] = Compare(decoded_[i], frames_[i].information);
            }
            break;
          }
          for (std::size_t i = 0; i < count; ++i) {
            HardDecisionBlock(frames_[i].received, hard_[i]);
            if (!interleaved_) {
              decoded_[i] = DecodeAccepted(hard_[i], *plan_.code, workspace_).information;
            }
          }
          if (interleaved_) {
            interleaved_->DecodeHard(std::span<const BitString>(hard_.data(), count), decoded);
          }
          for (std::size_t i = 0; i < count; ++i) {
            errors[i * stride + k] = Compare(decoded_[i], frames_[i].information);
          }
          break;
        case Decision::kSoft3:
          for (std::size_t i = 0; i < count; ++i) {
            Frame& frame = frames_[i];
            quantiser.Quantise(frame.received, frame.quantised);
            soft3_spans_[i] = Depunctured(frame.quantised, frame.soft3);
            if (!interleaved_) {
              decoded_[i] = *soft_decoder_->Decode(soft3_spans_[i]);
            }
          }
          if (interleaved_) {
            interleaved_->DecodeSoft(std::span(soft3_spans_.data(), count), decoded);
          }
          for (std::size_t i = 0; i < count; ++i) {
            errors[i * stride + k] = Compare(decoded_[i], frames_[i].information);
          }
          break;
        case Decision::kSoft:
          for (std::size_t i = 0; i < count; ++i) {
            Frame& frame = frames_[i];
            unquantised_spans_[i] = Depunctured(frame.received, frame.depunctured);
            if (!lanes_) {
              decoded_[i] = *soft_decoder_->DecodeUnquantised(unquantised_spans_[i]);
            }
          }
          if (lanes_) {
            interleaved_->DecodeUnquantised(std::span(unquantised_spans_.data(), count), decoded);
          }
          for (std::size_t i = 0; i < count; ++i) {
            errors[i * stride + k] = Compare(decoded_[i], frames_[i].information);
          }
          break;
      }
    }
  }

 private:
  // What a frame keeps until its last decision is through.
  struct Frame {
    std::vector<std::uint64_t> information;  // bit i: bit i mod 64 of word i / 64
    std::vector<float> received;
    std::vector<std::int8_t> quantised;
    std::vector<std::int8_t> soft3;
    std::vector<float> depunctured;
    std::vector<std::int8_t> hard_values;
    std::vector<std::int8_t> hard_places;
  };

  // Errors among the first L decoded bits; missing bits count as errors.
  std::uint64_t Compare(const BitString& decoded,
                        const std::vector<std::uint64_t>& information) const {
    return CountBitErrors(decoded, information, plan_.settings->frame_length);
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

  const BerPlan& plan_;
  FrameEncoder encoder_;
  GaussianBlock gaussians_;
  ViterbiWorkspace workspace_;
  std::optional<InterleavedViterbi> interleaved_;
  std::optional<SoftViterbiDecoder> soft_decoder_;
  std::vector<Frame> frames_;
  bool lanes_ = false;           // unquantised values in float lanes
  bool hard_as_soft_ = false;    // hard decisions in byte lanes
  std::vector<BitString> hard_;  // per frame
  std::vector<std::span<const std::int8_t>> soft3_spans_;
  std::vector<std::span<const float>> unquantised_spans_;
  std::vector<BitString> decoded_;
  std::vector<std::uint8_t> sent_;
  std::vector<std::uint8_t> uncoded_bits_;
  std::vector<float> uncoded_received_;
};

// The frames of one point as the workers finish them. The workers take groups
// of `group` consecutive frames in order; a group's errors wait in a slot until
// every earlier group is in, then count in frame order up to the point's
// stopping frame. A worker waits rather than run further ahead of the counted
// frames than there are counted groups (one group per worker at least, the
// slots at most), so that a point that stops early wastes few frames, and
// nobody waits for the others between batches.
class PointMerge {
 public:
  PointMerge(BerPoint& point, const BerSettings& settings, std::size_t group, unsigned workers,
             std::uint64_t most_frames)
      : point_(point),
        settings_(settings),
        decisions_(point.counts.size()),
        group_(group),
        workers_(workers),
        most_frames_(most_frames) {
    const std::uint64_t group_bits = settings.frame_length * group;
    // Room for 8 groups a worker: with large groups (32 frames side by side)
    // fewer slots kept one worker waiting for another's group now and then.
    slots_ = std::max<std::uint64_t>(8 * workers, (kBatchBits + group_bits - 1) / group_bits);
    // A slot's own cache lines: workers write neighbouring slots at once.
    slot_words_ = (group * decisions_ + 7) / 8 * 8;
    errors_.assign(slots_ * slot_words_, 0);
    ready_.assign(slots_, false);
  }

  std::uint64_t Groups() const { return (most_frames_ + group_ - 1) / group_; }
  std::size_t FramesOf(std::uint64_t g) const {
    return static_cast<std::size_t>(std::min<std::uint64_t>(group_, most_frames_ - g * group_));
  }

  // Waits until group g may run; false when the point needs it no more.
  bool WaitForTurn(std::uint64_t g) {
    std::unique_lock<std::mutex> lock(mutex_);
    turn_.wait(lock, [&] {
      const std::uint64_t ahead = std::clamp<std::uint64_t>(merged_, workers_, slots_);
      return stopped_ || g < merged_ + ahead;
    });
    return !stopped_;
  }

  // Where group g's errors go: decision k of its frame i at [i * decisions + k].
  std::uint64_t* Slot(std::uint64_t g) { return errors_.data() + g % slots_ * slot_words_; }

  // Group g is in: counts every group now in order. True when the point stops.
  bool Finished(std::uint64_t g) {
    bool advanced = false;
    std::lock_guard<std::mutex> lock(mutex_);
    ready_[g % slots_] = true;
    while (!stopped_ && ready_[merged_ % slots_]) {
      ready_[merged_ % slots_] = false;
      Count(Slot(merged_), FramesOf(merged_));
      ++merged_;
      advanced = true;
    }
    if (advanced) {
      turn_.notify_all();
    }
    return stopped_;
  }

  // Lets waiting workers go without their groups (a cancelled run).
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    turn_.notify_all();
  }

  // The point's share done: the larger of (least errors / target) and (frames / most).
  double Share() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::uint64_t least = std::numeric_limits<std::uint64_t>::max();
    for (const auto& [d, count] : point_.counts) {
      least = std::min(least, count.bit_errors);
    }
    const double by_errors =
        static_cast<double>(least) / static_cast<double>(settings_.error_target);
    const double by_bits = static_cast<double>(frames_) / static_cast<double>(most_frames_);
    return std::min(1.0, std::max(by_errors, by_bits));
  }

 private:
  // The frames of one group in order, up to the stopping frame.
  void Count(const std::uint64_t* errors, std::size_t frames) {
    const std::uint64_t length = settings_.frame_length;
    for (std::size_t i = 0; i < frames && !stopped_; ++i) {
      bool all_reached = true;
      for (std::size_t k = 0; k < decisions_; ++k) {
        const std::uint64_t e = errors[i * decisions_ + k];
        ErrorCount& c = point_.counts[k].second;
        ++c.frames;
        c.frame_errors += e > 0;
        c.bits += length;
        c.bit_errors += e;
        c.error_squares += e * e;
        all_reached = all_reached && c.bit_errors >= settings_.error_target;
      }
      ++frames_;
      stopped_ = (all_reached && frames_ >= kMinBerFrames) || frames_ == most_frames_;
    }
  }

  BerPoint& point_;
  const BerSettings& settings_;
  const std::size_t decisions_;
  const std::size_t group_;
  const unsigned workers_;
  const std::uint64_t most_frames_;
  std::uint64_t slots_ = 0;
  std::size_t slot_words_ = 0;

  std::mutex mutex_;
  std::condition_variable turn_;
  std::vector<std::uint64_t> errors_;  // per slot: group * decisions errors
  std::vector<bool> ready_;            // per slot: its group is in
  std::uint64_t merged_ = 0;           // groups counted
  std::uint64_t frames_ = 0;           // frames counted
  bool stopped_ = false;               // the stopping frame is counted, or cancelled
};

}  // namespace

BerOutcome SimulateBer(const BerRun& run, const BerCallbacks& callbacks) {
  const BerSettings& settings = run.settings();
  const BerPlan plan = PlanBerRun(run);
  const std::vector<double>& points = run.points();
  const std::uint64_t most_frames = settings.max_bits / settings.frame_length;
  const unsigned workers = plan.workers;
  // Built by their own thread at its first frame; they outlive the threads.
  std::vector<std::optional<FrameWorker>> frame_workers(workers);
  WorkerPool pool(workers);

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

    PointMerge merge(point, settings, plan.group, workers, most_frames);
    pool.Start(merge.Groups(), [&](unsigned worker, std::uint64_t g) {
      if (!merge.WaitForTurn(g)) {
        return;
      }
      if (!frame_workers[worker]) {
        frame_workers[worker].emplace(plan);
      }
      frame_workers[worker]->Run(channel, quantiser, g * plan.group, merge.FramesOf(g),
                                 merge.Slot(g));
      if (merge.Finished(g)) {
        pool.Stop();
      }
    });
    while (!pool.WaitFor(kProgressInterval)) {
      if (callbacks.progress && !callbacks.progress((static_cast<double>(index) + merge.Share()) /
                                                    static_cast<double>(points.size()))) {
        merge.Stop();
        pool.Cancel();
        return BerOutcome::kCancelled;
      }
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
