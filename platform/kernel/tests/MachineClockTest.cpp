/*
 * Tests the machine clock through the Windows time and wait calls, in each of its modes: real,
 * manual, auto-advancing and stepping. Waits take their deadlines from this clock, so a test can
 * hold a timeout back or let long sleeps pass at once. The last test needs no machine and checks
 * the conversions between calendar fields and FILETIME.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/MachineClock.h"
#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/time.h"

namespace {

using namespace std::chrono_literals;
using platform::Kernel;
using platform::MachineClock;
using platform::TestMachine;

struct MachineClockTest : ::testing::Test {
  TestMachine machine;
  Kernel& kernel = Kernel::Current();
  MachineClock& clock = kernel.Clock();
};

// The wait starts at some time t and ends at t + 50 ms. After 49 ms it must still hold, and 1 ms
// more reaches the deadline exactly.
TEST_F(MachineClockTest, ManualClockEndsA50msWaitOnlyWhenItPassesTheDeadline) {
  clock.SetMode(MachineClock::Mode::Manual);
  HANDLE events[4];
  for (HANDLE& e : events) e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> done{false};
  DWORD result = 0;
  std::thread waiter([&] {
    result = WaitForMultipleObjectsEx(4, events, FALSE, 50, TRUE);
    done = true;
  });
  while (kernel.WaitingThreads() < 1) std::this_thread::yield();
  clock.Advance(49ms);
  // Real time, to give a wait that ended too early the chance to show itself.
  std::this_thread::sleep_for(2ms);
  EXPECT_FALSE(done.load());
  clock.Advance(1ms);
  waiter.join();
  EXPECT_EQ(result, WAIT_TIMEOUT);
  for (HANDLE e : events) CloseHandle(e);
}

TEST_F(MachineClockTest, AutoAdvanceRunsA5SecondSleepAtOnce) {
  // In this mode a wait that would block moves the clock to its deadline, so 5000 ms and then 250
  // ms pass on the machine in under a second of real time.
  clock.SetMode(MachineClock::Mode::AutoAdvance);
  const DWORD before = GetTickCount();
  const auto start = std::chrono::steady_clock::now();
  Sleep(5000);
  EXPECT_EQ(GetTickCount() - before, 5000u);
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 250), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount() - before, 5250u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);

  // A wait that something ends early moves the clock no further.
  SetEvent(event);
  EXPECT_EQ(WaitForSingleObject(event, 1000), WAIT_OBJECT_0);
  // Queued to the thread itself, so the following alertable sleep finds it at once and the clock
  // stays at 5250 ms.
  QueueUserAPC([](ULONG_PTR) {}, GetCurrentThread(), 0);
  EXPECT_EQ(SleepEx(1000, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(GetTickCount() - before, 5250u);
  CloseHandle(event);
}

TEST_F(MachineClockTest, SteppingModeMovesOnAtEachProcessClockReadAndRunsWaitsAtOnce) {
  clock.SetMode(MachineClock::Mode::Stepping);
  clock.SetStep(10ms);
  // Sets the process clock back to zero, so the loop below counts from there.
  clock.RestartProcess();
  const DWORD ticksBefore = GetTickCount();
  // A busy wait of the kind programs write: it ends after a known number of reads.
  int reads = 0;
  while (platform::ProcessClockMs() < 1500) ++reads;
  // Each read steps 10 ms before it returns, giving 10, 20 and so on. The 149th read gives 1490,
  // and the 150th gives 1500 and ends the loop uncounted.
  EXPECT_EQ(reads, 149);
  EXPECT_EQ(GetTickCount() - ticksBefore, 1500u);  // other reads do not step
  EXPECT_EQ(GetTickCount() - ticksBefore, 1500u);

  const auto start = std::chrono::steady_clock::now();
  Sleep(2000);
  // The 1500 ms from the reads plus the 2000 ms slept.
  EXPECT_EQ(GetTickCount() - ticksBefore, 3500u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);

  clock.SetStep(-5ms);  // no step: the process clock stands still between reads
  EXPECT_EQ(platform::ProcessClockMs(), platform::ProcessClockMs());
}

// The clock starts in real mode, so no mode is set here.
TEST_F(MachineClockTest, RealClockTimesOutAShortWait) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const ULONGLONG before = GetTickCount64();
  EXPECT_EQ(WaitForSingleObject(event, 3), WAIT_TIMEOUT);
  EXPECT_GE(GetTickCount64() - before, 3u);
  CloseHandle(event);
}

TEST_F(MachineClockTest, TickCountWrapsAt32BitsWhileTheOtherCountersGoOn) {
  clock.SetMode(MachineClock::Mode::Manual);
  // This is 0xFFFFFFF6 ms, 10 ms short of the wrap. Adding 20 ms leaves 10 in the 32-bit count,
  // while the 64-bit one goes on to 0xFFFFFFFF + 11.
  clock.SetUptime(std::chrono::milliseconds(0xFFFFFFFFull - 9));
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF6u);
  LARGE_INTEGER frequency, before, after;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  ASSERT_TRUE(QueryPerformanceCounter(&before));
  clock.Advance(20ms);
  ASSERT_TRUE(QueryPerformanceCounter(&after));
  EXPECT_EQ(GetTickCount(), 10u);
  EXPECT_EQ(GetTickCount64(), 0xFFFFFFFFull + 11);
  // Multiplying before dividing turns the counter difference into whole milliseconds.
  EXPECT_EQ((after.QuadPart - before.QuadPart) * 1000 / frequency.QuadPart, 20);
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

TEST_F(MachineClockTest, WallClockLocalTimeAndProcessClock) {
  clock.SetMode(MachineClock::Mode::Manual);
  // 2006-03-15 12:34:56.789 UTC, a Wednesday.
  const SYSTEMTIME noon{2006, 3, 0, 15, 12, 34, 56, 789};
  FILETIME fileTime;
  ASSERT_TRUE(SystemTimeToFileTime(&noon, &fileTime));
  clock.SetSystemTime(static_cast<LONGLONG>((ULONGLONG{fileTime.dwHighDateTime} << 32) | fileTime.dwLowDateTime));
  // The bias is what must be added to local time to get UTC, so places east of it have a negative
  // one: 12:34 UTC reads as 13:34.
  clock.SetTimeZoneBiasMinutes(-60);  // one hour east of UTC
  clock.RestartProcess();
  // Moves the wall clock too: 56.789 s plus 1.5 s is 58.289 s.
  clock.Advance(1500ms);

  SYSTEMTIME utc, local;
  GetSystemTime(&utc);
  GetLocalTime(&local);
  EXPECT_EQ(utc.wDayOfWeek, 3);
  EXPECT_EQ(utc.wHour, 12);
  EXPECT_EQ(utc.wSecond, 58);
  EXPECT_EQ(utc.wMilliseconds, 289);
  EXPECT_EQ(local.wHour, 13);
  EXPECT_EQ(local.wMinute, 34);
  // Whole seconds since 1970, with the 289 ms dropped.
  EXPECT_EQ(platform::TimeSeconds(), 1142426098);
  LONGLONG stored = 0;
  platform::TimeSeconds(&stored);
  EXPECT_EQ(stored, 1142426098);
  EXPECT_EQ(platform::ProcessClockMs(), 1500);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  SYSTEMTIME back;
  ASSERT_TRUE(FileTimeToSystemTime(&now, &back));
  EXPECT_EQ(back.wSecond, 58);
}

TEST_F(MachineClockTest, SwitchingModesKeepsTheTime) {
  const ULONGLONG before = GetTickCount64();
  clock.SetMode(MachineClock::Mode::Manual);
  // Switching to manual keeps the time reached so far, and from here it stands still.
  const ULONGLONG frozen = GetTickCount64();
  EXPECT_GE(frozen, before);
  EXPECT_LT(frozen - before, 1000u);
  std::this_thread::sleep_for(2ms);
  EXPECT_EQ(GetTickCount64(), frozen);
  clock.SetMode(MachineClock::Mode::Real);
  // Real time goes on from the frozen value and does not jump by the time spent in manual mode.
  EXPECT_GE(GetTickCount64(), frozen);
  EXPECT_LT(GetTickCount64() - frozen, 1000u);
}

TEST(TimeConversion, RoundTripsAndRejectsBadValues) {
  // The weekdays must be right here, because the whole structure is compared after the round trip
  // and the way back computes them.
  const SYSTEMTIME good[] = {
      {1601, 1, 1, 1, 0, 0, 0, 0},         // FILETIME zero, a Monday
      {2000, 2, 2, 29, 23, 59, 59, 999},   // leap day of a century leap year
      {2038, 1, 2, 19, 3, 14, 8, 0},       // past 32-bit seconds
      {30827, 12, 5, 31, 23, 59, 59, 999},  // the last day there is, a Friday
  };
  for (const SYSTEMTIME& in : good) {
    FILETIME fileTime;
    SYSTEMTIME out;
    ASSERT_TRUE(SystemTimeToFileTime(&in, &fileTime)) << in.wYear;
    ASSERT_TRUE(FileTimeToSystemTime(&fileTime, &out));
    EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0) << in.wYear;
  }
  FILETIME zero{0, 0};
  ASSERT_TRUE(SystemTimeToFileTime(&good[0], &zero));
  EXPECT_EQ(zero.dwLowDateTime | zero.dwHighDateTime, 0u);

  // One fault in each: a year before 1601, 29 February in a common year, months 13 and 0, 31
  // April, then hour, minute, second and millisecond each one past its limit.
  const SYSTEMTIME bad[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0}, {2007, 2, 0, 29, 0, 0, 0, 0}, {2006, 13, 0, 1, 0, 0, 0, 0},
      {2006, 0, 0, 1, 0, 0, 0, 0},   {2006, 4, 0, 31, 0, 0, 0, 0}, {2006, 4, 0, 1, 24, 0, 0, 0},
      {2006, 4, 0, 1, 0, 60, 0, 0},  {2006, 4, 0, 1, 0, 0, 60, 0}, {2006, 4, 0, 1, 0, 0, 0, 1000},
  };
  for (const SYSTEMTIME& in : bad) {
    // Starts as a known value, to show that a refused conversion leaves the output untouched.
    FILETIME fileTime{1, 1};
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&in, &fileTime)) << in.wYear << "-" << in.wMonth << "-" << in.wDay;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(fileTime.dwLowDateTime, 1u);
  }
  // The top bit is set, so the joined 64-bit value is negative and lies outside the accepted
  // range.
  const FILETIME negative{0, 0x80000000u};
  SYSTEMTIME out;
  EXPECT_FALSE(FileTimeToSystemTime(&negative, &out));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
