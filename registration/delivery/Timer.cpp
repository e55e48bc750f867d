/*
 * Measures elapsed time as the difference between two process clock readings, cut down to whole
 * units.
 */
#include "registration/delivery/Timer.h"

#include "win/time.h"

Timer::Timer() : start_(platform::ProcessClockMs()) {}

LONGLONG Timer::Elapsed() const { return platform::ProcessClockMs() - start_; }

LONG Timer::ElapsedSeconds() { return static_cast<LONG>(Elapsed() / 1000); }

LONG Timer::ElapsedMinutes() { return static_cast<LONG>(Elapsed() / 60000); }

// Multiplying before dividing keeps the fraction: 1234 ms gives 123 hundredths, not 100.
LONG Timer::ElapsedHundredths() { return static_cast<LONG>(Elapsed() * 100 / 1000); }

void Timer::Restart() { start_ = platform::ProcessClockMs(); }

void PauseTenths(LONG tenths) {
  const LONGLONG start = platform::ProcessClockMs();
  // Widened first, so a large count cannot overflow a LONG.
  const LONGLONG wait = static_cast<LONGLONG>(tenths) * 100;
  while (platform::ProcessClockMs() - start < wait) {
  }
}
