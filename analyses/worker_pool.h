#pragma once

// Worker threads that stay for a whole run and take batches of numbered items:
// the frames of the bit-error-rate simulation, the chunks of the free-distance
// search.
//
//   WorkerPool pool(threads);
//   std::vector<Buffers> buffers(pool.Workers());
//   pool.Start(count, [&](unsigned worker, std::uint64_t item) {
//     Compute(item, buffers[worker]);
//   });
//   while (!pool.WaitFor(std::chrono::milliseconds(10))) {
//     ShowProgress(pool.Finished());
//   }
//
// The workers claim items 0 .. count - 1 one at a time in increasing order;
// `worker` (0 .. Workers() - 1) names the thread that runs an item, so per-
// thread state needs no locking. A task may end the batch early (Stop). After
// Start the calling thread only waits;
// Run makes it take items too, as worker number Workers(). What the items
// wrote is visible to it once the batch is through.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace viterbi {

class WorkerPool {
 public:
  using Task = std::function<void(unsigned worker, std::uint64_t item)>;

  // `workers` threads. Without any, only Run works (on the calling thread).
  explicit WorkerPool(unsigned workers);
  ~WorkerPool();

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  unsigned Workers() const { return static_cast<unsigned>(threads_.size()); }

  // Starts a batch of `count` items on the workers, at least one. The previous
  // batch must be through (WaitFor returned true, Wait or Cancel returned).
  void Start(std::uint64_t count, Task task);

  // Waits up to `timeout` for the batch; true when every worker is through.
  bool WaitFor(std::chrono::milliseconds timeout);
  void Wait();

  // Runs a batch on the workers and the calling thread (worker number
  // Workers(): per-thread state needs Workers() + 1 places) and waits for it.
  void Run(std::uint64_t count, Task task);

  // Items of the batch finished so far.
  std::uint64_t Finished() const { return finished_.load(std::memory_order_relaxed); }

  // Stops the batch after the items under way and waits for it.
  void Cancel();

  // Hands out no further item of the batch; the items under way finish. Any
  // thread may call it, a task too; the batch is through once they have.
  void Stop();

 private:
  void Work(unsigned worker);
  bool Through() const { return workers_through_ == threads_.size(); }

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable batch_done_;
  bool stop_ = false;
  std::uint64_t generation_ = 0;
  Task task_;
  std::uint64_t count_ = 0;
  std::size_t workers_through_ = 0;
  std::atomic<std::uint64_t> next_{0};
  std::atomic<std::uint64_t> finished_{0};
};

}  // namespace viterbi
