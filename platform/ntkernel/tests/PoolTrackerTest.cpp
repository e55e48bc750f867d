/*
 * Runs the driver-facing pool functions on a test machine and reads the effect from its
 * PoolTracker: live blocks, injected failures, and the stop on misuse.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/machine/TestMachine.h"
#include "platform/ntkernel/PoolTracker.h"

namespace {

using platform::PoolTag;
using platform::PoolTracker;

constexpr ULONG kTag = PoolTag("AMBR");

TEST(PoolTracker, TagValueIsTheFourCharacterLiteral) {
  // The first character lands in the highest byte: A is 0x41, M 0x4D, B 0x42 and R 0x52.
  EXPECT_EQ(PoolTag("AMBR"), 0x414D4252u);
  EXPECT_EQ(PoolTag("RegL"), 0x5265674Cu);
}

TEST(PoolTracker, TracksLiveBlocksByTagUntilFreed) {
  platform::TestMachine m;
  auto& pool = m->Get<PoolTracker>();
  void* a = ExAllocatePoolWithTag(NonPagedPool, 40, kTag);
  void* b = ExAllocatePoolWithTag(PagedPool, 8, PoolTag("RegL"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
  EXPECT_EQ(pool.LiveCount(), 2u);
  EXPECT_EQ(pool.LiveCount(kTag), 1u);
  std::memset(a, 0, 40);  // the whole block is usable
  ExFreePoolWithTag(a, kTag);
  EXPECT_EQ(pool.LiveCount(kTag), 0u);
  // Asserted, since the next lines index the first element.
  ASSERT_EQ(pool.Live().size(), 1u);
  EXPECT_EQ(pool.Live()[0].pool, PagedPool);
  EXPECT_EQ(pool.Live()[0].size, 8u);
  ExFreePoolWithTag(b, PoolTag("RegL"));
  EXPECT_EQ(pool.LiveCount(), 0u);
}

TEST(PoolTracker, FailsExactlyTheChosenAllocations) {
  platform::TestMachine m;
  auto& pool = m->Get<PoolTracker>();
  size_t next = pool.AllocationCount();
  // Counted from the next allocation as 0, these are the second and fourth of the four calls
  // below.
  pool.FailAllocation(next + 1);
  pool.FailAllocation(next + 3);
  void* results[4];
  for (void*& r : results) r = ExAllocatePoolWithTag(NonPagedPool, 4, kTag);
  EXPECT_NE(results[0], nullptr);
  EXPECT_EQ(results[1], nullptr);
  EXPECT_NE(results[2], nullptr);
  EXPECT_EQ(results[3], nullptr);
  // Failed calls advance the count as well, while only the two successful ones leave live blocks.
  EXPECT_EQ(pool.AllocationCount(), next + 4);
  EXPECT_EQ(pool.LiveCount(), 2u);
  ExFreePoolWithTag(results[0], kTag);
  ExFreePoolWithTag(results[2], kTag);
}

TEST(PoolTrackerDeathTest, MisuseStopsTheMachine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::TestMachine m;
  void* p = ExAllocatePoolWithTag(NonPagedPool, 4, kTag);
  // The death happens in a child process, so the block is still live here and the next line can
  // free it with its proper tag.
  EXPECT_DEATH(ExFreePoolWithTag(p, PoolTag("AMBC")), "another tag");
  ExFreePoolWithTag(p, kTag);
  EXPECT_DEATH(ExFreePoolWithTag(p, kTag), "not a live pool block");
}

}  // namespace
