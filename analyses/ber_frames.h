#pragma once

// The work of the bit-error-rate simulation (analyses/ber_simulation.h) in
// pieces that any scheduler can hand out: the bit errors of consecutive
// frames of a point (BerFrames, one per thread or Web Worker, each with its
// own buffers and decoders), and their count in frame order up to the point's
// stopping frame (BerPointCount). Frames computed in any ranges, by any number
// of workers, give SimulateBer's counts as long as they are counted in order.
//
//   const BerPlan plan = PlanBerRun(run);
//   BerFrames frames(plan);                      // per worker
//   const BerChannel channel = ChannelOfPoint(plan, run.points()[p]);
//   std::vector<std::uint64_t> errors(plan.group * plan.decisions.size());
//   frames.Run(channel, first, count, errors.data());   // count <= plan.group
//   BerPointCount point(plan, run.points()[p]);  // where the counts come together
//   if (point.Count(errors.data(), count)) { ... point.point() is finished }

#include <cstddef>
#include <cstdint>
#include <memory>

#include "analyses/ber_chain.h"
#include "analyses/ber_plan.h"
#include "analyses/ber_simulation.h"

namespace viterbi {

// One point's channel: its key, the noise of the coded and the uncoded
// stream, and the 3-bit quantiser.
struct BerChannel {
  std::int64_t key = 0;
  float sigma = 0;                // NoiseSigma(Eb/N0, R) rounded to float
  float sigma_uncoded = 0;        // R = 1
  Soft3Quantiser quantiser{0.0};  // Soft3Step(sigma) in double
};

BerChannel ChannelOfPoint(const BerPlan& plan, double ebn0_db);

// The buffers and decoders of one worker, sized by the frame.
class BerFrames {
 public:
  // `plan` outlives the frames.
  explicit BerFrames(const BerPlan& plan);
  ~BerFrames();
  BerFrames(const BerFrames&) = delete;
  BerFrames& operator=(const BerFrames&) = delete;

  // The bit errors of frames first .. first + count - 1 (count <= plan.group)
  // per decision of the plan: frame first + i, decision k into errors[i * D + k]
  // for D decisions. The decisions decode the frames together where the plan
  // lets them (InterleavedViterbi), each giving the single-frame decoder's bits.
  void Run(const BerChannel& channel, std::uint64_t first, std::size_t count,
           std::uint64_t* errors);

 private:
  class Worker;
  std::unique_ptr<Worker> worker_;
};

// The counts of one point as its frames come in, in frame order.
class BerPointCount {
 public:
  BerPointCount(const BerPlan& plan, double ebn0_db);

  // Counts the errors of the next `frames` frames (as BerFrames::Run writes
  // them) up to the stopping frame: the first, at least the kMinBerFrames-th,
  // at which every decision has reached the error target, or the last of
  // floor(max_bits / L). Frames after it are left out. True once stopped.
  bool Count(const std::uint64_t* errors, std::size_t frames);

  bool Stopped() const { return stopped_; }
  // Frames counted so far.
  std::uint64_t Frames() const { return frames_; }
  // floor(max_bits / L).
  std::uint64_t MostFrames() const { return most_frames_; }
  // The point's share done: the larger of (least errors / target) and (frames / most).
  double Share() const;
  // The counts so far, in the order of the plan's decisions.
  const BerPoint& point() const { return point_; }

 private:
  BerPoint point_;
  std::uint64_t length_ = 0;
  std::uint64_t target_ = 0;
  std::uint64_t most_frames_ = 0;
  std::uint64_t frames_ = 0;
  bool stopped_ = false;
};

}  // namespace viterbi
