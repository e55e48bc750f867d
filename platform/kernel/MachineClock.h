// The machine's clock: uptime (tick counts, performance counter, waits) and the wall clock.
//
// Real mode follows the host's steady clock. Manual mode stands still until a test advances it;
// every wait or sleep with a time-out ends once the clock passes its deadline. AutoAdvance mode
// is manual, except that a wait or sleep that would block until its time-out moves the clock to
// that deadline at once, so single-threaded code that sleeps runs without delay. Stepping mode is
// AutoAdvance, and every read of the process clock first moves the clock on by a set step, so a
// busy loop that polls it until a deadline ends after a known number of reads.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>

#include "platform/machine/Machine.h"
#include "win/types.h"

namespace platform {

class MachineClock : public Machine::Component {
 public:
  enum class Mode { Real, Manual, AutoAdvance, Stepping };
  using Duration = std::chrono::nanoseconds;
  // FILETIME units: 100 ns since 1 January 1601 (UTC).
  using FileTime = LONGLONG;

  MachineClock();

  Mode GetMode() const;
  void SetMode(Mode mode);

  // Time since the machine started.
  Duration Uptime() const;
  // Wall clock, UTC and local (UTC minus the time-zone bias).
  FileTime SystemTime() const;
  FileTime LocalTime() const;
  LONG TimeZoneBiasMinutes() const;
  // Time since the program's process started; in Stepping mode the clock first moves on a step.
  Duration ProcessTime();

  // Test controls. All of them wake waiting threads so they test their deadlines again.
  void Advance(Duration by);
  // Moves uptime forward to `uptime`; an earlier value changes nothing.
  void AdvanceTo(Duration uptime);
  // Sets uptime (e.g. just before the 32-bit tick count wraps); the wall clock keeps its value.
  void SetUptime(Duration uptime);
  // The step of Stepping mode (1 ms until set); a step below zero counts as zero.
  void SetStep(Duration step);
  void SetSystemTime(FileTime utc);
  void SetTimeZoneBiasMinutes(LONG bias);
  // The process clock starts again from zero, as for a newly started program.
  void RestartProcess();

  // For the kernel: the host instant at which uptime reaches `uptime` in real mode, and the hook
  // that wakes waiting threads after the clock was changed.
  std::chrono::steady_clock::time_point HostDeadline(Duration uptime) const;
  void SetChangeHook(std::function<void()> hook);

 private:
  Duration UptimeLocked() const;
  void Changed();

  mutable std::mutex mutex_;
  Mode mode_ = Mode::Real;
  Duration base_;  // uptime at anchor_
  std::chrono::steady_clock::time_point anchor_;
  FileTime wallAtBoot_;
  LONG biasMinutes_ = 0;
  Duration processStart_;
  Duration step_ = std::chrono::milliseconds(1);
  std::mutex hookMutex_;
  std::function<void()> hook_;
};

}  // namespace platform
