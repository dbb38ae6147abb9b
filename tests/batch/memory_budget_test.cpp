#include "batch/memory_budget.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <future>
#include <gtest/gtest.h>
#include <thread>

#include "system/memory_info.h"

namespace kov {
namespace {

TEST(MemoryBudget, ASecondPhotoThatDoesNotFitWaitsUntilTheFirstReleases) {
  MemoryBudget budget(100);
  ASSERT_TRUE(budget.acquire(60));
  std::atomic<bool> admitted{false};
  std::thread second([&] {
    EXPECT_TRUE(budget.acquire(60));
    admitted = true;
    budget.release(60);
  });
  // Either it is seen waiting, and then it cannot be let in before the release below, or it
  // was let in beside the first, which is the fault.
  while (!budget.waiting() && !admitted) std::this_thread::yield();
  EXPECT_FALSE(admitted) << "let in while the first still held its share";
  budget.release(60);
  second.join();
  EXPECT_TRUE(admitted);
  EXPECT_FALSE(budget.waiting());
  EXPECT_TRUE(budget.acquire(100)) << "everything was given back";
  budget.release(100);
}

// A photo larger than the whole budget fails at once, beside another photo or alone: waiting
// would never end. The bound catches that hang, it measures no speed.
TEST(MemoryBudget, APhotoLargerThanTheWholeBudgetFailsAtOnce) {
  MemoryBudget budget(100);
  for (const std::int64_t held : {0, 60}) {
    SCOPED_TRACE(held);
    if (held) {
      ASSERT_TRUE(budget.acquire(held));
    }
    auto answer = std::async(std::launch::async, [&] { return budget.acquire(101); });
    if (answer.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
      ADD_FAILURE() << "still waiting after 30 s";
      std::quick_exit(1);  // the waiting thread can never be let go
    }
    EXPECT_FALSE(answer.get());
    budget.release(held);
  }
  EXPECT_FALSE(budget.waiting());
}

// Without a figure of its own a run takes at most three quarters of the memory free now,
// leaving the rest to the machine; a figure given is taken as it is.
TEST(MemoryBudget, TheDefaultIsAtMostThreeQuartersOfTheFreeMemory) {
  // Other work may take or give back some memory meanwhile: 256 MB either way.
  constexpr std::int64_t kDrift = std::int64_t(256) << 20;
  const std::int64_t before = availableMemoryBytes();
  const std::int64_t budget = runMemoryBudget(0);
  const std::int64_t after = availableMemoryBytes();
  EXPECT_GT(budget, 0);
  EXPECT_LE(budget, std::max(before, after) / 4 * 3 + kDrift) << "free " << before;
  EXPECT_GE(budget, std::min(before, after) / 4 * 3 - kDrift) << "most of it still";
  EXPECT_EQ(runMemoryBudget(40), std::int64_t(40) << 20);
}

}  // namespace
}  // namespace kov
