#include "analyses/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace viterbi {
namespace {

// Every item of every batch runs exactly once, on a worker in range (the
// calling thread being number Workers() in Run), and its writes are seen once
// the batch is through.
TEST(WorkerPool, EveryItemOnceInEveryBatch) {
  for (const unsigned workers : {0u, 1u, 2u, 5u}) {
    WorkerPool pool(workers);
    ASSERT_EQ(pool.Workers(), workers);
    for (const std::uint64_t count : {0u, 1u, 3u, 1000u}) {
      std::vector<int> runs(count, 0);
      std::vector<unsigned> by(count, 0);
      pool.Run(count, [&](unsigned worker, std::uint64_t item) {
        ++runs[item];
        by[item] = worker;
      });
      EXPECT_EQ(pool.Finished(), count);
      for (std::uint64_t i = 0; i < count; ++i) {
        EXPECT_EQ(runs[i], 1) << workers << " workers, item " << i << " of " << count;
        EXPECT_LE(by[i], workers);
      }
    }
  }
}

// A task may end its batch: the items before it have run once each, and the
// workers hand out no more, so the batch is through long before its count.
TEST(WorkerPool, ATaskStopsItsBatch) {
  WorkerPool pool(2);
  constexpr std::uint64_t kCount = 1'000'000'000;
  std::vector<std::atomic<int>> runs(64);
  std::atomic<std::uint64_t> total{0};
  pool.Start(kCount, [&](unsigned, std::uint64_t item) {
    if (item < runs.size()) {
      ++runs[item];
    }
    ++total;
    if (item == 10) {
      pool.Stop();
    }
  });
  pool.Wait();
  for (std::size_t i = 0; i <= 10; ++i) {
    EXPECT_EQ(runs[i].load(), 1) << i;
  }
  EXPECT_LT(total.load(), kCount);
}

TEST(WorkerPool, WithoutWorkersRunUsesTheCallingThread) {
  WorkerPool pool(0);
  EXPECT_EQ(pool.Workers(), 0u);
  const std::thread::id caller = std::this_thread::get_id();
  int runs = 0;
  pool.Run(3, [&](unsigned worker, std::uint64_t) {
    EXPECT_EQ(worker, 0u);
    EXPECT_EQ(std::this_thread::get_id(), caller);
    ++runs;
  });
  EXPECT_EQ(runs, 3);
}

// Start leaves every item to the workers.
TEST(WorkerPool, StartRunsOnTheWorkersOnly) {
  WorkerPool pool(2);
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> on_caller{0};
  std::atomic<int> runs{0};
  pool.Start(200, [&](unsigned worker, std::uint64_t) {
    on_caller += std::this_thread::get_id() == caller || worker >= 2;
    ++runs;
  });
  pool.Wait();
  EXPECT_EQ(runs.load(), 200);
  EXPECT_EQ(on_caller.load(), 0);
}

// A worker's state is its own: two items never run at once on one worker.
TEST(WorkerPool, PerWorkerStateNeedsNoLock) {
  WorkerPool pool(4);
  std::vector<std::atomic<int>> busy(pool.Workers() + 1);
  std::atomic<int> overlaps{0};
  pool.Run(400, [&](unsigned worker, std::uint64_t) {
    if (busy[worker].fetch_add(1) != 0) {
      ++overlaps;
    }
    std::this_thread::yield();
    busy[worker].fetch_sub(1);
  });
  EXPECT_EQ(overlaps.load(), 0);
}

// WaitFor reports a batch under way; Cancel stops it after the items running
// and the pool takes the next batch. Each item waits for the release, so the
// two workers hold the first two items until then; far more items than could
// run before Cancel takes effect.
TEST(WorkerPool, CancelStopsTheBatchAndThePoolGoesOn) {
  constexpr std::uint64_t kItems = 1'000'000'000;
  WorkerPool pool(2);
  std::atomic<bool> release{false};
  std::atomic<std::uint64_t> started{0};
  pool.Start(kItems, [&](unsigned, std::uint64_t) {
    ++started;
    while (!release.load()) {
      std::this_thread::yield();
    }
  });
  EXPECT_FALSE(pool.WaitFor(std::chrono::milliseconds(1)));
  while (started.load() < 2) {
    std::this_thread::yield();  // both workers hold an item
  }
  std::thread canceller([&] { pool.Cancel(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  release = true;
  canceller.join();
  EXPECT_LT(pool.Finished(), kItems);
  std::atomic<std::uint64_t> second{0};
  pool.Run(10, [&](unsigned, std::uint64_t) { ++second; });
  EXPECT_EQ(second.load(), 10u);
}

}  // namespace
}  // namespace viterbi
