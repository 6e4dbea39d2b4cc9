/*
 * Spreads numbered items over threads that sleep between batches. Start publishes a batch under
 * the mutex and raises generation_, which wakes the workers; they claim items from the atomic
 * next_ without the lock and each reports once through workers_through_. The waiting functions
 * return when that count reaches the number of threads.
 */
#include "analyses/worker_pool.h"

#include <limits>
#include <utility>

namespace viterbi {

WorkerPool::WorkerPool(unsigned workers) {
  threads_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) {
    threads_.emplace_back([this, i] { Work(i); });
  }
  // No batch yet: every worker counts as through.
  workers_through_ = threads_.size();
}

WorkerPool::~WorkerPool() {
  {
    // Set under the mutex, so no worker can miss it between testing its condition and going to
    // sleep.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& t : threads_) {
    t.join();
  }
}

void WorkerPool::Start(std::uint64_t count, Task task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    task_ = std::move(task);
    count_ = count;
    next_.store(0);
    finished_.store(0);
    workers_through_ = 0;
    ++generation_;
  }
  work_ready_.notify_all();
}

bool WorkerPool::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return batch_done_.wait_for(lock, timeout, [this] { return Through(); });
}

void WorkerPool::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  batch_done_.wait(lock, [this] { return Through(); });
}

void WorkerPool::Run(std::uint64_t count, Task task) {
  Start(count, std::move(task));
  // task_ stays as it is until the batch is through.
  const unsigned self = Workers();
  for (std::uint64_t i = next_.fetch_add(1); i < count; i = next_.fetch_add(1)) {
    task_(self, i);
    finished_.fetch_add(1, std::memory_order_relaxed);
  }
  Wait();
}

void WorkerPool::Cancel() {
  Stop();
  Wait();
}

void WorkerPool::Stop() {
  // Half the range leaves room for the further fetch_add of each thread; from the maximum itself
  // the counter would wrap to 0 and hand out items again.
  next_.store(std::numeric_limits<std::uint64_t>::max() / 2);
}

void WorkerPool::Work(unsigned worker) {
  std::uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    work_ready_.wait(lock, [&] { return stop_ || generation_ != seen; });
    if (stop_) {
      return;
    }
    seen = generation_;
    const Task& task = task_;
    const std::uint64_t count = count_;
    lock.unlock();
    // task_ and count_ stay as they are until every worker is through.
    for (std::uint64_t i = next_.fetch_add(1); i < count; i = next_.fetch_add(1)) {
      task(worker, i);
      finished_.fetch_add(1, std::memory_order_relaxed);
    }
    lock.lock();
    // A worker that found no item left counts too, so a late one cannot still be reading task_
    // when the next Start replaces it.
    if (++workers_through_ == threads_.size()) {
      batch_done_.notify_all();
    }
  }
}

}  // namespace viterbi
