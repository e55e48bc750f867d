/*
 * Derives the times it reports from one uptime: base_ is the uptime at host instant anchor_, and
 * Real mode adds the host time passed since. Wall and process time are kept as offsets against
 * that uptime, so advancing the clock advances both. Methods that move the clock set base_ and
 * anchor_ together under mutex_, then call Changed after releasing it, so the hook can wake
 * threads that read the clock.
 */
#include "platform/kernel/MachineClock.h"

namespace platform {

namespace {
using std::chrono::steady_clock;
using std::chrono::system_clock;

// FILETIME of the Unix epoch.
constexpr MachineClock::FileTime kUnixEpoch = 116444736000000000LL;
// A machine that has been up for a minute, so no tick count reads as zero.
constexpr MachineClock::Duration kStartUptime = std::chrono::minutes(1);

MachineClock::FileTime ToFileTime(MachineClock::Duration d) { return d.count() / 100; }
}  // namespace

// The starting minute is taken off the wall clock at boot, so SystemTime begins at the host's time
// and process time at zero.
MachineClock::MachineClock()
    : base_(kStartUptime),
      anchor_(steady_clock::now()),
      wallAtBoot_(kUnixEpoch +
                  std::chrono::duration_cast<std::chrono::nanoseconds>(system_clock::now().time_since_epoch()).count() /
                      100 -
                  ToFileTime(kStartUptime)),
      processStart_(kStartUptime) {}

// The caller holds mutex_.
MachineClock::Duration MachineClock::UptimeLocked() const {
  if (mode_ != Mode::Real) return base_;
  return base_ + std::chrono::duration_cast<Duration>(steady_clock::now() - anchor_);
}

MachineClock::Mode MachineClock::GetMode() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mode_;
}

void MachineClock::SetMode(Mode mode) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Read under the old mode, before mode_ changes, so uptime does not jump: going from Real to
    // Manual 5 s after the start freezes it at 65 s.
    base_ = UptimeLocked();
    anchor_ = steady_clock::now();
    mode_ = mode;
  }
  Changed();
}

MachineClock::Duration MachineClock::Uptime() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return UptimeLocked();
}

MachineClock::FileTime MachineClock::SystemTime() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return wallAtBoot_ + ToFileTime(UptimeLocked());
}

MachineClock::FileTime MachineClock::LocalTime() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A bias of 60 takes off 36,000,000,000 units, one hour; the LONGLONG factor keeps the product
  // from overflowing 32 bits.
  return wallAtBoot_ + ToFileTime(UptimeLocked()) - LONGLONG{biasMinutes_} * 60 * 10000000;
}

LONG MachineClock::TimeZoneBiasMinutes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return biasMinutes_;
}

MachineClock::Duration MachineClock::ProcessTime() {
  Duration process;
  bool stepped = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mode_ == Mode::Stepping && step_ > Duration::zero()) {
      // The step comes before the reading, so with the 1 ms step the first read after
      // RestartProcess gives 1 ms, not 0.
      base_ += step_;
      anchor_ = steady_clock::now();
      stepped = true;
    }
    process = UptimeLocked() - processStart_;
  }
  if (stepped) Changed();
  return process;
}

void MachineClock::SetStep(Duration step) {
  std::lock_guard<std::mutex> lock(mutex_);
  step_ = std::max(step, Duration::zero());
}

void MachineClock::Advance(Duration by) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    base_ = UptimeLocked() + std::max(by, Duration::zero());
    anchor_ = steady_clock::now();
  }
  Changed();
}

void MachineClock::AdvanceTo(Duration uptime) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const Duration now = UptimeLocked();
    if (uptime <= now) return;
    base_ = uptime;
    anchor_ = steady_clock::now();
  }
  Changed();
}

void MachineClock::SetUptime(Duration uptime) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Wall and process time are taken before base_ changes, then their offsets are rebuilt. With
    // 10 s of process time, a new uptime of 1000 s puts processStart_ at 990 s.
    const FileTime wall = wallAtBoot_ + ToFileTime(UptimeLocked());
    const Duration process = UptimeLocked() - processStart_;
    base_ = uptime;
    anchor_ = steady_clock::now();
    wallAtBoot_ = wall - ToFileTime(uptime);
    processStart_ = uptime - process;
  }
  Changed();
}

void MachineClock::SetSystemTime(FileTime utc) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    wallAtBoot_ = utc - ToFileTime(UptimeLocked());
  }
  Changed();
}

void MachineClock::SetTimeZoneBiasMinutes(LONG bias) {
  std::lock_guard<std::mutex> lock(mutex_);
  biasMinutes_ = bias;
}

void MachineClock::RestartProcess() {
  std::lock_guard<std::mutex> lock(mutex_);
  processStart_ = UptimeLocked();
}

steady_clock::time_point MachineClock::HostDeadline(Duration uptime) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // With base_ at 60 s, uptime 62 s falls 2 s after anchor_. The result goes stale once the clock
  // is moved, so waits ask again after each wake-up.
  return anchor_ + (uptime - base_);
}

void MachineClock::SetChangeHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(hookMutex_);
  hook_ = std::move(hook);
}

void MachineClock::Changed() {
  // Held during the call, so SetChangeHook returns only when a running hook is done; a hook must
  // not move the clock itself.
  std::lock_guard<std::mutex> lock(hookMutex_);
  if (hook_) hook_();
}

}  // namespace platform
