#include "analyses/ber_plan.h"

#include <algorithm>
#include <thread>

#include "engine/decoder_limits.h"
#include "engine/interleaved_decoding.h"

namespace viterbi {

namespace {

// Work tables of all workers together; fewer workers run beyond it.
constexpr std::uint64_t kMaxRunDecoderBytes = 2 * kMaxDecoderBytes;

bool Chosen(const BerPlan& plan, Decision decision) {
  return std::find(plan.decisions.begin(), plan.decisions.end(), decision) != plan.decisions.end();
}

// Bytes of the decoders' work tables of one worker that takes `group` frames
// at once: with one frame a workspace for hard decisions and one soft decoder
// for both soft decisions; with more, the hard and the 3-bit soft decisions
// keep the tables of up to 4 frames side by side (and a soft decoder for
// groups that fall back), the byte lanes those of a register's lanes (32, or
// 64 with AVX-512) in whole groups of them, the float lanes those of up to
// four groups of 8 that share a traceback (and their own fallback) from 8
// frames on, else the unquantised values one soft decoder.
std::uint64_t WorkerDecoderBytes(const BerPlan& plan, std::size_t group) {
  const std::uint64_t frame = DecoderBytesPerStep(plan.code->ConstraintLength()) * (plan.steps + 1);
  const bool hard = Chosen(plan, Decision::kHard);
  const bool soft3 = Chosen(plan, Decision::kSoft3);
  const bool soft = Chosen(plan, Decision::kSoft);
  if (group == 1) {
    return frame * ((hard ? 1 : 0) + (soft3 || soft ? 1 : 0));
  }
  const std::uint64_t side_by_side = std::min(group, InterleavedViterbi::kMaxFrames);
  const std::uint64_t lanes = InterleavedViterbi::kMaxUnquantisedFrames;
  const std::uint64_t float_lanes =
      group >= lanes ? std::min<std::uint64_t>((group + lanes - 1) / lanes, 4) * lanes + 1 : 1;
  const std::uint64_t byte_lanes =
      !(soft3 || plan.hard_as_soft) || group < InterleavedViterbi::kMaxSoftLanes ? 0
      : group >= InterleavedViterbi::MaxSoftLanes() ? InterleavedViterbi::MaxSoftLanes()
                                                    : InterleavedViterbi::kMaxSoftLanes;
  return frame * (byte_lanes + (hard ? side_by_side : 0) + (soft3 ? side_by_side + 1 : 0) +
                  (soft ? float_lanes : 0));
}

unsigned WorkerCount(const BerSettings& settings, const BerPlan& plan) {
  unsigned workers = settings.threads;
  if (workers == 0) {
    workers = std::max(1u, std::thread::hardware_concurrency());
  }
  workers = std::min(workers, kMaxBerThreads);
  if (plan.coded) {
    const std::uint64_t fitting =
        std::max<std::uint64_t>(1, kMaxRunDecoderBytes / WorkerDecoderBytes(plan, 1));
    workers = static_cast<unsigned>(std::min<std::uint64_t>(workers, fitting));
  }
  return workers;
}

// Frames a worker takes at once: as many as the code decodes together for the
// chosen decisions (float lanes for unquantised values, else side by side for
// hard and 3-bit soft ones), fewer where their tables would pass the bound
// with `workers` workers.
std::size_t GroupSize(const BerPlan& plan, unsigned workers) {
  if (!plan.coded) {
    return 1;
  }
  const Code& code = *plan.code;
  std::size_t group = 1;
  if (Chosen(plan, Decision::kHard)) {
    group = plan.hard_as_soft ? InterleavedViterbi::SoftGroupSize(code)
                              : InterleavedViterbi::GroupSize(code);
  }
  if (Chosen(plan, Decision::kSoft3)) {
    group = std::max(group, InterleavedViterbi::SoftGroupSize(code));
  }
  if (Chosen(plan, Decision::kSoft)) {
    group = std::max(group, InterleavedViterbi::UnquantisedGroupSize(code));
  }
  // Down through the sizes that change what is kept: byte lanes of a wide
  // register, of a narrow one, float lanes, then frames side by side.
  while (group > 1 && workers * WorkerDecoderBytes(plan, group) > kMaxRunDecoderBytes) {
    group = group > InterleavedViterbi::kMaxSoftLanes ? InterleavedViterbi::kMaxSoftLanes
            : group > InterleavedViterbi::kMaxUnquantisedFrames
                ? InterleavedViterbi::kMaxUnquantisedFrames
            : group > InterleavedViterbi::kMaxFrames ? InterleavedViterbi::kMaxFrames
                                                     : group - 1;
  }
  return group;
}

}  // namespace

BerPlan PlanBerRun(const BerRun& run) {
  const Code& code = run.code();
  BerPlan plan;
  plan.code = &code;
  plan.settings = &run.settings();
  plan.decisions = run.decisions();
  plan.coded = std::any_of(plan.decisions.begin(), plan.decisions.end(), Coded);
  const CodeRate rate = code.Rate();
  plan.rate = static_cast<double>(rate.numerator) / static_cast<double>(rate.denominator);
  plan.steps = run.frame_steps();
  plan.hard_as_soft =
      Chosen(plan, Decision::kHard) &&
      InterleavedViterbi::SoftGroupSize(code) >= InterleavedViterbi::kMaxSoftLanes &&
      run.hard_decoder_steps() == plan.steps;
  plan.workers = WorkerCount(run.settings(), plan);
  plan.group = GroupSize(plan, plan.workers);
  return plan;
}

}  // namespace viterbi
