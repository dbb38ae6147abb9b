#include "batch/memory_budget.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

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
  EXPECT_FALSE(budget.acquire(101)) << "one that can never fit does not wait";
  EXPECT_TRUE(budget.acquire(100)) << "everything was given back";
}

}  // namespace
}  // namespace kov
