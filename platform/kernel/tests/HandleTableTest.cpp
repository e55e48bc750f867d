/*
 * Tests the life of handles: several can name one object, the object hears of the close only when
 * the last one goes, and a closed value stays invalid. Objects are added to the table directly or
 * made through the Windows calls, then duplicated and closed.
 */
#include <gtest/gtest.h>

#include "platform/kernel/Kernel.h"
#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace {

using platform::Kernel;
using platform::KernelObject;
using platform::TestMachine;

// An object kind of another area, to show what the base offers it.
struct Probe : KernelObject {
  // The counter belongs to the test and must outlive the object.
  explicit Probe(Kernel& kernel, int* closes) : KernelObject(kernel), closes(closes) {}
  void OnLastHandleClosed() override { ++*closes; }
  int* closes;
};

TEST(HandleTable, ClosingTheLastHandleTellsTheObjectAndStaleHandlesFail) {
  TestMachine machine;
  Kernel& kernel = Kernel::Current();
  int closes = 0;
  HANDLE first = kernel.Handles().Add(std::make_shared<Probe>(kernel, &closes));
  HANDLE second = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), first, GetCurrentProcess(), &second, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  EXPECT_NE(first, second);
  // Two different values lead to the same object.
  EXPECT_EQ(kernel.Object(first), kernel.Object(second));

  EXPECT_TRUE(CloseHandle(first));
  // The duplicate still holds the object open, so its hook has not run.
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(kernel.Handles().Count(), 0u);

  for (HANDLE stale : {first, second, HANDLE{nullptr}, INVALID_HANDLE_VALUE}) {
    // Cleared each time, so the error checked below comes from this call and not from the previous
    // handle.
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(stale));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  // A value is never handed out again, so the stale handle cannot reach a newer object.
  HANDLE next = kernel.Handles().Add(std::make_shared<Probe>(kernel, &closes));
  EXPECT_NE(next, first);
  EXPECT_NE(next, second);
  EXPECT_TRUE(CloseHandle(next));
}

TEST(HandleTable, DuplicateCanCloseTheSourceAndRejectsBadHandles) {
  TestMachine machine;
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE copy = nullptr;
  // The source is closed as part of the duplication, leaving `copy` as the event's only handle.
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &copy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE));
  EXPECT_FALSE(CloseHandle(event));
  EXPECT_TRUE(SetEvent(copy));

  HANDLE out = nullptr;
  EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &out, 0, FALSE, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // A failed duplication leaves no handle in the output.
  EXPECT_EQ(out, nullptr);
  // The current thread's pseudo handle duplicates into a real handle of the thread.
  HANDLE self = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(self, &code));
  // The real handle leads to the calling thread, which is still running.
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_TRUE(CloseHandle(self));
  EXPECT_TRUE(CloseHandle(copy));
}

}  // namespace
