/*
 * Tests the lock count and handle rules of global memory blocks, and checks in the machine's table
 * that freed or refused blocks leave no entry behind.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/kernel/GlobalMemory.h"
#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace {

TEST(GlobalMemory, MoveableBlocksAreReachedThroughTheirLock) {
  platform::TestMachine machine;
  HGLOBAL block = GlobalAlloc(GHND, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 16u);
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  // A moveable block's handle is not its address, so the bytes are reached only through
  // GlobalLock.
  EXPECT_NE(static_cast<void*>(bytes), block);
  EXPECT_EQ(bytes[15], 0) << "GMEM_ZEROINIT";
  EXPECT_EQ(GlobalLock(block), bytes);
  EXPECT_TRUE(GlobalUnlock(block)) << "locked twice, unlocked once";
  // Dropping the last lock also returns FALSE. Only the error tells it from unlocking a block that
  // was not locked: NO_ERROR here, ERROR_NOT_LOCKED on the next call.
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalLock(block), nullptr);
  // GlobalFree returns null on success and the handle itself on failure.
  EXPECT_EQ(GlobalFree(block), block);
  EXPECT_EQ(machine->Get<platform::GlobalMemory>().Count(), 0u);

  HGLOBAL fixed = GlobalAlloc(GPTR, 4);
  EXPECT_EQ(GlobalLock(fixed), static_cast<void*>(fixed)) << "a fixed block's handle is its address";
  GlobalUnlock(fixed);
  GlobalFree(fixed);
}

TEST(GlobalMemory, ImpossibleSizesAndFlagsGiveNull) {
  platform::TestMachine machine;
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, std::numeric_limits<SIZE_T>::max()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(GlobalAlloc(0x8000, 4), nullptr);
  EXPECT_EQ(machine->Get<platform::GlobalMemory>().Count(), 0u);
}

}  // namespace
