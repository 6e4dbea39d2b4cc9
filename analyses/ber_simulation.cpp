#include "analyses/ber_simulation.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "analyses/ber_frames.h"
#include "analyses/ber_plan.h"
#include "analyses/worker_pool.h"

namespace viterbi {

namespace {

// Frames under way at once: up to about this many information bits.
constexpr std::uint64_t kBatchBits = std::uint64_t{1} << 16;
constexpr auto kProgressInterval = std::chrono::milliseconds(10);

// The frames of one point as the workers finish them. The workers take groups
// of `group` consecutive frames in order; a group's errors wait in a slot until
// every earlier group is in, then count in frame order up to the point's
// stopping frame. A worker waits rather than run further ahead of the counted
// frames than there are counted groups (one group per worker at least, the
// slots at most), so that a point that stops early wastes few frames, and
// nobody waits for the others between batches.
class PointMerge {
 public:
  PointMerge(BerPointCount& count, const BerSettings& settings, std::size_t group, unsigned workers)
      : count_(count),
        decisions_(count.point().counts.size()),
        group_(group),
        workers_(workers),
        most_frames_(count.MostFrames()) {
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
      stopped_ = count_.Count(Slot(merged_), FramesOf(merged_));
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

  double Share() {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_.Share();
  }

 private:
  BerPointCount& count_;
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
  bool stopped_ = false;               // the stopping frame is counted, or cancelled
};

}  // namespace

BerOutcome SimulateBer(const BerRun& run, const BerCallbacks& callbacks) {
  const BerSettings& settings = run.settings();
  const BerPlan plan = PlanBerRun(run);
  const std::vector<double>& points = run.points();
  const unsigned workers = plan.workers;
  // Built by their own thread at its first frame; they outlive the threads.
  std::vector<std::optional<BerFrames>> frame_workers(workers);
  WorkerPool pool(workers);

  for (std::size_t index = 0; index < points.size(); ++index) {
    const BerChannel channel = ChannelOfPoint(plan, points[index]);
    BerPointCount count(plan, points[index]);
    PointMerge merge(count, settings, plan.group, workers);
    pool.Start(merge.Groups(), [&](unsigned worker, std::uint64_t g) {
      if (!merge.WaitForTurn(g)) {
        return;
      }
      if (!frame_workers[worker]) {
        frame_workers[worker].emplace(plan);
      }
      frame_workers[worker]->Run(channel, g * plan.group, merge.FramesOf(g), merge.Slot(g));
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
      callbacks.point_finished(count.point());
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
