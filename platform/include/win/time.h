// Time on the machine's clock: tick counts, the performance counter, the wall clock, and the
// C runtime's seconds and process clock.
#pragma once

#include "win/types.h"

// Milliseconds since the machine started; the 32-bit count wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);

void GetSystemTime(LPSYSTEMTIME lpSystemTime);
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);

namespace platform {

// Seconds since 1 January 1970 UTC, as the C runtime's time() gives them; also stored through
// `seconds` when it is not null.
LONGLONG TimeSeconds(LONGLONG* seconds = nullptr);
// Milliseconds since the program's process started, as the C runtime's clock() counts them.
LONGLONG ProcessClockMs();

}  // namespace platform
