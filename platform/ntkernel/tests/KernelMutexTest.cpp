/*
 * Checks ownership, recursion and exclusion of the kernel mutex, with waits that have no timeout.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "win/ntkernel.h"

namespace {

NTSTATUS Wait(KMUTEX& m) { return KeWaitForSingleObject(&m, Executive, KernelMode, FALSE, nullptr); }

TEST(KernelMutex, IsRecursiveForItsOwnerAndFreeAfterTheLastRelease) {
  KMUTEX m;
  KeInitializeMutex(&m, 0);
  // 1 means free. While the mutex is owned the state reads 0 at either depth, but a release
  // returns the count before it: -1 after two waits, then 0.
  EXPECT_EQ(KeReadStateMutex(&m), 1);
  EXPECT_EQ(Wait(m), STATUS_SUCCESS);
  EXPECT_EQ(Wait(m), STATUS_SUCCESS);
  EXPECT_EQ(KeReadStateMutex(&m), 0);
  EXPECT_EQ(KeReleaseMutex(&m, FALSE), -1);
  EXPECT_EQ(KeReadStateMutex(&m), 0);
  EXPECT_EQ(KeReleaseMutex(&m, FALSE), 0);
  EXPECT_EQ(KeReadStateMutex(&m), 1);
}

TEST(KernelMutex, ExcludesOtherThreads) {
  KMUTEX m;
  KeInitializeMutex(&m, 0);
  int counter = 0;  // guarded by m only
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        Wait(m);
        // The second wait takes the recursive path while other threads compete, so it needs a
        // release of its own.
        Wait(m);
        ++counter;
        KeReleaseMutex(&m, FALSE);
        KeReleaseMutex(&m, FALSE);
      }
    });
  for (auto& t : threads) t.join();
  // Four threads times 2000 rounds; an update lost to a race would leave less.
  EXPECT_EQ(counter, 8000);
  EXPECT_EQ(KeReadStateMutex(&m), 1);
}

TEST(KernelMutexDeathTest, ReleaseByANonOwnerStopsTheMachine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  KMUTEX m;
  KeInitializeMutex(&m, 0);
  // Nobody has waited on the mutex, so this thread is no owner.
  EXPECT_DEATH(KeReleaseMutex(&m, FALSE), "does not own");
}

}  // namespace
