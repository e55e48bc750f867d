/*
 * Tests overlapped transfers from issue to completion, against a device that holds each request
 * until the test completes it. With a routine, the result arrives as an APC on the issuing thread;
 * without one, it is read from the OVERLAPPED and its event. Cancelling, closing the handle and
 * refusals by the device take the same paths with an error.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/kernel/IoTarget.h"
#include "platform/kernel/tests/FakeDevice.h"
#include "platform/kernel/Kernel.h"
#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace {

using platform::IoRequest;
using platform::Kernel;
using platform::TestMachine;
using platform::testing::FakeDevice;

// What a completion routine saw; the OVERLAPPED's event field carries it, as callers do.
struct Completion {
  int runs = 0;
  DWORD error = 0;
  DWORD bytes = 0;
  DWORD thread = 0;
};

// Recording the thread lets a test check that the routine ran on the issuing one.
void OnComplete(DWORD error, DWORD bytes, LPOVERLAPPED overlapped) {
  auto* seen = static_cast<Completion*>(overlapped->hEvent);
  ++seen->runs;
  seen->error = error;
  seen->bytes = bytes;
  seen->thread = GetCurrentThreadId();
}

// Members are built in the order written: the machine must exist before Kernel::Current is called,
// and the kernel before the device and its handle.
struct IoTargetTest : ::testing::Test {
  TestMachine machine;
  Kernel& kernel = Kernel::Current();
  std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>(kernel);
  HANDLE handle = kernel.Handles().Add(device);
  BYTE buffer[8] = {};
  Completion seen;
  OVERLAPPED overlapped{};

  void SetUp() override { overlapped.hEvent = &seen; }
  // A test that closes the handle itself sets it to null, and closing null merely fails.
  void TearDown() override { CloseHandle(handle); }
};

TEST_F(IoTargetTest, CompletionRunsOnlyInAnAlertableWaitOfTheIssuingThread) {
  ASSERT_TRUE(ReadFileEx(handle, buffer, 4, &overlapped, OnComplete));
  EXPECT_FALSE(HasOverlappedIoCompleted(&overlapped));

  // Completed on another thread, which marks the OVERLAPPED done at once but leaves the routine to
  // the issuing thread.
  std::thread([&] { EXPECT_TRUE(device->CompleteNext("abcdef")); }).join();
  EXPECT_TRUE(HasOverlappedIoCompleted(&overlapped));
  // Another thread's alertable wait and this thread's plain waits do not run it.
  std::thread([&] { EXPECT_EQ(SleepEx(0, TRUE), 0u); }).join();
  Sleep(0);
  EXPECT_EQ(seen.runs, 0);

  EXPECT_EQ(SleepEx(0, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(seen.runs, 1);
  EXPECT_EQ(seen.error, ERROR_SUCCESS);
  // The device offered 6 bytes for a read of 4.
  EXPECT_EQ(seen.bytes, 4u);  // never more than was asked for
  EXPECT_EQ(seen.thread, GetCurrentThreadId());
  EXPECT_EQ(std::memcmp(buffer, "abcd", 4), 0);
  EXPECT_EQ(overlapped.hEvent, &seen);  // the event field stays the caller's
  EXPECT_EQ(SleepEx(0, TRUE), 0u);       // it runs once
}

TEST_F(IoTargetTest, CancelIoCancelsOnlyTheCallingThreadsRequests) {
  ASSERT_TRUE(ReadFileEx(handle, buffer, 4, &overlapped, OnComplete));
  // This thread has issued nothing on the handle, so the call succeeds and cancels nothing.
  std::thread([&] { EXPECT_TRUE(CancelIo(handle)); }).join();
  EXPECT_FALSE(HasOverlappedIoCompleted(&overlapped));

  EXPECT_TRUE(CancelIo(handle));
  // The device is told of the cancel, yet its queue still holds the request, which is what makes
  // the late completion below possible.
  EXPECT_EQ(device->cancelledSeen, 1);
  EXPECT_EQ(SleepEx(0, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(seen.error, ERROR_OPERATION_ABORTED);
  EXPECT_EQ(seen.bytes, 0u);
  // The device's late completion of the cancelled request changes nothing, not even the buffer
  // the caller may have freed by now.
  EXPECT_TRUE(device->CompleteNext("late"));
  EXPECT_EQ(SleepEx(0, TRUE), 0u);
  EXPECT_EQ(seen.runs, 1);
  EXPECT_EQ(buffer[0], 0);
}

// Unlike CancelIo, closing the last handle also reaches requests of other threads. Each thread
// still gets its own completion, in its own alertable wait.
TEST_F(IoTargetTest, ClosingTheLastHandleCancelsEveryRequest) {
  Completion other;
  OVERLAPPED otherOverlapped{};
  otherOverlapped.hEvent = &other;
  ASSERT_TRUE(ReadFileEx(handle, buffer, 4, &overlapped, OnComplete));
  std::thread([&] {
    BYTE otherBuffer[4] = {};
    ASSERT_TRUE(WriteFileEx(handle, otherBuffer, 4, &otherOverlapped, OnComplete));
    ASSERT_TRUE(CloseHandle(handle));
    EXPECT_EQ(SleepEx(0, TRUE), WAIT_IO_COMPLETION);
  }).join();
  EXPECT_EQ(other.error, ERROR_OPERATION_ABORTED);
  EXPECT_EQ(SleepEx(0, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(seen.error, ERROR_OPERATION_ABORTED);
  // Keeps TearDown from closing the same value again.
  handle = nullptr;
}

TEST_F(IoTargetTest, RefusedAndInvalidRequestsFailAtOnceWithoutCompletion) {
  // The device's error comes back through GetLastError as the failure of the call itself, and no
  // completion follows.
  device->refuseWith = ERROR_DEVICE_NOT_CONNECTED;
  EXPECT_FALSE(ReadFileEx(handle, buffer, 4, &overlapped, OnComplete));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  device->refuseWith = ERROR_SUCCESS;

  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const struct {
    HANDLE handle;
    LPOVERLAPPED overlapped;
    LPOVERLAPPED_COMPLETION_ROUTINE routine;
    DWORD error;
  } cases[] = {
      {reinterpret_cast<HANDLE>(0x7777), &overlapped, OnComplete, ERROR_INVALID_HANDLE},
      {event, &overlapped, OnComplete, ERROR_INVALID_PARAMETER},  // no overlapped I/O on an event
      {handle, nullptr, OnComplete, ERROR_INVALID_PARAMETER},
      {handle, &overlapped, nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(ReadFileEx(c.handle, buffer, 4, c.overlapped, c.routine));
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_FALSE(CancelIo(event));
  // None of the failed calls left an APC behind.
  EXPECT_EQ(SleepEx(0, TRUE), 0u);
  EXPECT_EQ(seen.runs, 0);
  CloseHandle(event);
}

TEST_F(IoTargetTest, TransferWithoutRoutineSignalsTheEventAndReportsItsResult) {
  // Created signalled, so the wait below can show that starting a transfer resets it.
  HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  OVERLAPPED plain{};
  plain.hEvent = event;
  plain.Offset = 5;
  plain.OffsetHigh = 1;
  // Issued on the device directly, because ReadFileEx refuses a null routine.
  ASSERT_EQ(device->Issue(IoRequest::Kind::Read, buffer, 8, &plain, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // reset when the transfer starts
  DWORD bytes = 99;
  EXPECT_FALSE(GetOverlappedResult(handle, &plain, &bytes, FALSE));
  // Asked not to wait, the call reports that the transfer is still running.
  EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);

  // Runs beside the waiting call, so the result may come before or during that wait.
  std::thread completer([&] { device->CompleteNext("xyz"); });
  EXPECT_TRUE(GetOverlappedResult(handle, &plain, &bytes, TRUE));
  completer.join();
  EXPECT_EQ(bytes, 3u);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);

  BYTE message[3] = {'a', 'b', 'c'};
  ASSERT_EQ(device->Issue(IoRequest::Kind::Write, message, 3, &plain, nullptr), ERROR_SUCCESS);
  message[0] = 'z';  // the device has its own copy
  // The device claims 14 bytes written, but the count is limited to the 3 that were requested.
  device->CompleteNext("too many bytes");
  EXPECT_EQ(device->written, "abc");
  EXPECT_TRUE(GetOverlappedResult(handle, &plain, &bytes, TRUE));
  EXPECT_EQ(bytes, 3u);

  ASSERT_EQ(device->Issue(IoRequest::Kind::Write, buffer, 8, &plain, nullptr), ERROR_SUCCESS);
  // The transfer's own error becomes the error of GetOverlappedResult.
  device->CompleteNext("", ERROR_GEN_FAILURE);
  EXPECT_FALSE(GetOverlappedResult(handle, &plain, &bytes, TRUE));
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
  EXPECT_EQ(SleepEx(0, TRUE), 0u);  // no APC without a routine
  CloseHandle(event);
}

TEST(OverlappedResult, NoErrorReadsAsPending) {
  // STATUS_PENDING has the value of ERROR_NO_MORE_ITEMS; a transfer that fails with it is done.
  for (DWORD error : {ERROR_SUCCESS, ERROR_NO_MORE_ITEMS, ERROR_OPERATION_ABORTED, ERROR_GEN_FAILURE}) {
    OVERLAPPED overlapped{};
    platform::SetOverlappedResult(overlapped, error, 7);
    EXPECT_TRUE(HasOverlappedIoCompleted(&overlapped)) << error;
    DWORD bytes = 0;
    EXPECT_EQ(platform::OverlappedResult(overlapped, bytes), error);
    EXPECT_EQ(bytes, 7u);
  }
  OVERLAPPED pending{};
  pending.Internal = STATUS_PENDING;
  DWORD bytes = 5;
  // A pending transfer has no count yet, so the caller's value stays as it was.
  EXPECT_EQ(platform::OverlappedResult(pending, bytes), ERROR_IO_INCOMPLETE);
  EXPECT_EQ(bytes, 5u);
}

}  // namespace
