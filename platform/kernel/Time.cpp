/*
 * Implements the Windows time calls over the current machine's clock, so the program sees the time
 * that clock gives and not the host's. Uptime feeds the tick and performance counters, and the
 * system and local times feed the date calls. Dates pass through one 64-bit count of 100 ns units
 * since 1601, which is split into two halves for FILETIME and into calendar fields for SYSTEMTIME.
 */
#include <chrono>

#include "platform/kernel/MachineClock.h"
#include "win/errors.h"
#include "win/time.h"

using platform::MachineClock;

namespace {

using namespace std::chrono;

constexpr LONGLONG kTicksPerSecond = 10000000;  // FILETIME units
constexpr LONGLONG kPerformanceFrequency = kTicksPerSecond;
// Days from 1 January 1601 to 1 January 1970.
constexpr LONGLONG kDaysTo1970 = 134774;

// Looked up at each call, so the answer follows whichever machine is current at that moment.
MachineClock& Clock() { return platform::Machine::Current().Get<MachineClock>(); }

LONGLONG UptimeMs() { return duration_cast<milliseconds>(Clock().Uptime()).count(); }

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined. A
// set top bit gives a negative result, which FileTimeToSystemTime rejects.
LONGLONG Join(const FILETIME& time) {
  return static_cast<LONGLONG>((ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime);
}

FILETIME Split(LONGLONG value) {
  const auto bits = static_cast<ULONGLONG>(value);
  return FILETIME{static_cast<DWORD>(bits & 0xFFFFFFFFu), static_cast<DWORD>(bits >> 32)};
}

// Needs a value of zero or more, because division and remainder round towards zero. A rest of
// 452967890000 is 45296.789 s after midnight and gives 12:34:56.789.
SYSTEMTIME ToSystemTime(LONGLONG fileTime) {
  const LONGLONG days = fileTime / (kTicksPerSecond * 86400);
  const LONGLONG rest = fileTime % (kTicksPerSecond * 86400);
  const year_month_day date{sys_days{std::chrono::days{days - kDaysTo1970}}};
  SYSTEMTIME out{};
  out.wYear = static_cast<WORD>(static_cast<int>(date.year()));
  out.wMonth = static_cast<WORD>(static_cast<unsigned>(date.month()));
  out.wDay = static_cast<WORD>(static_cast<unsigned>(date.day()));
  out.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1 January 1601 was a Monday
  out.wHour = static_cast<WORD>(rest / (kTicksPerSecond * 3600));
  out.wMinute = static_cast<WORD>(rest / (kTicksPerSecond * 60) % 60);
  out.wSecond = static_cast<WORD>(rest / kTicksPerSecond % 60);
  out.wMilliseconds = static_cast<WORD>(rest / 10000 % 1000);
  return out;
}

}  // namespace

// The cast keeps the low 32 bits, so the count wraps to zero after about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(UptimeMs()); }

ULONGLONG GetTickCount64() { return static_cast<ULONGLONG>(UptimeMs()); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
  if (lpPerformanceCount == nullptr) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  // Uptime counts nanoseconds and the divisor is 100, so 20 ms adds 200000 counts.
  lpPerformanceCount->QuadPart = Clock().Uptime().count() / (1000000000 / kPerformanceFrequency);
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
  if (lpFrequency == nullptr) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  lpFrequency->QuadPart = kPerformanceFrequency;
  return TRUE;
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime) { *lpSystemTime = ToSystemTime(Clock().SystemTime()); }

void GetLocalTime(LPSYSTEMTIME lpSystemTime) { *lpSystemTime = ToSystemTime(Clock().LocalTime()); }

void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
  *lpSystemTimeAsFileTime = Split(Clock().SystemTime());
}

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  if (lpFileTime == nullptr || lpSystemTime == nullptr || Join(*lpFileTime) < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpSystemTime = ToSystemTime(Join(*lpFileTime));
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
  if (lpSystemTime == nullptr || lpFileTime == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const SYSTEMTIME& in = *lpSystemTime;
  const year_month_day date{year{in.wYear}, month{in.wMonth}, day{in.wDay}};
  // The weekday is ignored on input. The date must be checked before it becomes a day count, as an
  // impossible day such as 31 April has no defined one.
  if (in.wYear < 1601 || in.wYear > 30827 || !date.ok() || in.wHour > 23 || in.wMinute > 59 || in.wSecond > 59 ||
      in.wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const LONGLONG days = sys_days{date}.time_since_epoch().count() + kDaysTo1970;
  const LONGLONG seconds = ((days * 24 + in.wHour) * 60 + in.wMinute) * 60 + in.wSecond;
  *lpFileTime = Split(seconds * kTicksPerSecond + LONGLONG{in.wMilliseconds} * 10000);
  return TRUE;
}

namespace platform {

LONGLONG TimeSeconds(LONGLONG* seconds) {
  // The shift to 1970 comes before the division, so what is dropped is the fraction of a second.
  const LONGLONG value = (Clock().SystemTime() - kDaysTo1970 * 86400 * kTicksPerSecond) / kTicksPerSecond;
  if (seconds != nullptr) *seconds = value;
  return value;
}

// Reading this can itself move the clock when it is in stepping mode.
LONGLONG ProcessClockMs() { return duration_cast<milliseconds>(Clock().ProcessTime()).count(); }

}  // namespace platform
