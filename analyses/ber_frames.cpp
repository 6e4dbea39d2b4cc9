/*
 * Simulates numbered frames of one Eb/N0 point and tallies their bit errors under each requested
 * decision. A channel is prepared once per point; a worker then generates, sends, decodes and
 * compares a group of frames, writing a row of error counts per frame, and the point counter
 * consumes these rows until its stopping rule holds. A frame's random numbers depend on seed,
 * point key and frame number alone, so neither grouping nor the worker that runs it changes its
 * data or noise. Rows must reach the counter in frame order for the stopping frame to be equally
 * independent of grouping.
 */
#include "analyses/ber_frames.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "analyses/awgn_channel.h"
#include "engine/decoding.h"
#include "engine/encoding.h"
#include "engine/interleaved_decoding.h"
#include "engine/soft_decoding.h"

namespace viterbi {

namespace {

// The uncoded stream of frame f is the stream of frame f + 2^63.
constexpr std::uint64_t kUncodedStream = std::uint64_t{1} << 63;

}  // namespace

// Coded bits carry only `rate` of an information bit's energy, so their noise is stronger than
// that of the uncoded reference, which uses rate 1. At 0 dB and rate 1/2 the coded sigma is sqrt(1
// / (2 * 0.5)) = 1, the uncoded one sqrt(1/2) = 0.707.
BerChannel ChannelOfPoint(const BerPlan& plan, double ebn0_db) {
  BerChannel channel;
  channel.key = PointKey(ebn0_db);
  const double sigma = NoiseSigma(ebn0_db, plan.rate);
  channel.sigma = static_cast<float>(sigma);
  channel.sigma_uncoded = static_cast<float>(NoiseSigma(ebn0_db, 1.0));
  // The step comes from the double sigma, not from the float copy the transmission uses.
  channel.quantiser = Soft3Quantiser(Soft3Step(sigma));
  return channel;
}

// Cache lines of its own, as the other workers' are written at the same time.
class alignas(64) BerFrames::Worker {
 public:
  // Keeps a reference to `plan`, which must outlive the worker, and sizes the per-frame buffers
  // for plan.group frames. Only decoders that some decision in the plan needs are built, since Run
  // picks its path by which of them exist.
  explicit Worker(const BerPlan& plan)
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
      // Unquantised values can need the single-frame decoder even in a group: a group too small
      // for the float lanes decodes hard and 3-bit values side by side but these one by one.
      if (((d == Decision::kSoft && !lanes_) || (!together && d == Decision::kSoft3)) &&
          !soft_decoder_) {
        soft_decoder_.emplace(*plan.code);
      }
    }
  }

  // `count` must not exceed plan.group, and `errors` needs count * stride entries, a row per
  // frame: with 3 decisions, decision 1 of frame first + 2 lands at index 2 * 3 + 1 = 7. The
  // members serve as scratch space, so one worker cannot run on two threads at once.
  void Run(const BerChannel& channel, std::uint64_t first, std::size_t count,
           std::uint64_t* errors) {
    const BerSettings& s = *plan_.settings;
    const std::size_t stride = plan_.decisions.size();
    if (plan_.coded) {
      for (std::size_t i = 0; i < count; ++i) {
        Frame& frame = frames_[i];
        ChannelNoise noise(s.seed, channel.key, first + i);
        // Rounded up to whole words: 100 bits take 2 words, and the upper 28 bits of the second
        // are drawn but neither encoded nor compared.
        frame.information.resize((s.frame_length + 63) / 64);
        for (std::uint64_t& word : frame.information) {
          word = noise.NextBits();
        }
        encoder_.Encode(frame.information, s.frame_length, sent_);
        // Information is drawn before the noise from the same generator, so swapping the two would
        // change every frame. The received values stay with the frame, letting all coded decisions
        // judge the same noise; `sent_` is overwritten by the next frame.
        TransmitBpskFast(sent_, channel.sigma, noise, gaussians_, frame.received);
      }
    }
    const std::span<BitString> decoded(decoded_.data(), count);
    // All decisions share `decoded_`, so each case compares its results before the next one
    // overwrites them.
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
              // With +1 and -1 for the decisions, a deleted position becomes 0 and favours neither
              // bit.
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
            channel.quantiser.Quantise(frame.received, frame.quantised);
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
            // For a plain code the span views `received` itself, so that vector must stay
            // unchanged until decoding is through.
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
    // The result views either `values` or `places` and is valid only while that vector is neither
    // resized nor destroyed.
    if (!plan_.code->Punctured()) {
      return values;
    }
    const std::vector<std::uint8_t>& pattern = plan_.code->SentPattern();
    places.resize(3 * plan_.steps);
    std::size_t next = 0;
    std::size_t p = 0;
    for (Value& value : places) {
      // With the pattern 1 1 0 1 0 1, the values a b c d become a b 0 c 0 d. Positions left after
      // the values run out also get 0.
      value = pattern[p] != 0 && next < values.size() ? values[next++] : Value{0};
      if (++p == pattern.size()) {
        p = 0;
      }
    }
    return places;
  }

  // Draws its own bits and noise from a separate stream, so the uncoded count is the same whether
  // or not coded frames are simulated too.
  std::uint64_t Uncoded(const BerChannel& channel, std::uint64_t frame) {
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
      // A received value of exactly 0 decides for bit 0, as HardDecision does.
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
  // Filled anew by both the hard and the 3-bit case just before decoding; the entries point into
  // buffers of `frames_`.
  std::vector<std::span<const std::int8_t>> soft3_spans_;
  std::vector<std::span<const float>> unquantised_spans_;
  std::vector<BitString> decoded_;
  std::vector<std::uint8_t> sent_;
  std::vector<std::uint8_t> uncoded_bits_;
  std::vector<float> uncoded_received_;
};

BerFrames::BerFrames(const BerPlan& plan) : worker_(std::make_unique<Worker>(plan)) {}
// Defined here, where Worker is a complete type, as deleting it requires.
BerFrames::~BerFrames() = default;

void BerFrames::Run(const BerChannel& channel, std::uint64_t first, std::size_t count,
                    std::uint64_t* errors) {
  worker_->Run(channel, first, count, errors);
}

// The frame limit rounds down: 10000 bits at 3000 per frame allow 3 frames. `counts` follows the
// order of plan.decisions, which is also the column order of the error rows.
BerPointCount::BerPointCount(const BerPlan& plan, double ebn0_db)
    : length_(plan.settings->frame_length),
      target_(plan.settings->error_target),
      most_frames_(plan.settings->max_bits / plan.settings->frame_length) {
  point_.ebn0_db = ebn0_db;
  point_.key = PointKey(ebn0_db);
  for (const Decision d : plan.decisions) {
    point_.counts.emplace_back(d, ErrorCount{});
  }
}

// Takes rows as Run writes them and returns whether the point is finished. Rows after the stopping
// frame are ignored: if the rule holds at the fifth of 8 frames, the last 3 do not count, just as
// if they had never been simulated.
bool BerPointCount::Count(const std::uint64_t* errors, std::size_t frames) {
  const std::size_t decisions = point_.counts.size();
  for (std::size_t i = 0; i < frames && !stopped_; ++i) {
    bool all_reached = true;
    for (std::size_t k = 0; k < decisions; ++k) {
      const std::uint64_t e = errors[i * decisions + k];
      ErrorCount& c = point_.counts[k].second;
      ++c.frames;
      c.frame_errors += e > 0;
      c.bits += length_;
      c.bit_errors += e;
      // Gives the spread of errors per frame: for frames with 0 and 4 errors the sum is 16, the
      // mean 2 and the variance 16 / 2 - 2 * 2 = 4.
      c.error_squares += e * e;
      all_reached = all_reached && c.bit_errors >= target_;
    }
    ++frames_;
    // The error target must be met by every decision and over at least kMinBerFrames frames, so a
    // few bad frames cannot end a point early; the frame limit stops it regardless.
    stopped_ = (all_reached && frames_ >= kMinBerFrames) || frames_ == most_frames_;
  }
  return stopped_;
}

// Progress towards whichever stop is nearer, judged by the decision with the fewest errors. With
// 30 of 100 errors and 500 of 1000 frames it is max(0.3, 0.5) = 0.5. The cap at 1 matters when the
// errors pass the target before kMinBerFrames frames are counted.
double BerPointCount::Share() const {
  std::uint64_t least = std::numeric_limits<std::uint64_t>::max();
  for (const auto& [d, count] : point_.counts) {
    least = std::min(least, count.bit_errors);
  }
  const double by_errors = static_cast<double>(least) / static_cast<double>(target_);
  const double by_bits = static_cast<double>(frames_) / static_cast<double>(most_frames_);
  return std::min(1.0, std::max(by_errors, by_bits));
}

}  // namespace viterbi
