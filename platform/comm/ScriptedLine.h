// A serial line in memory whose peer answers on the machine clock, for tests that run on a manual
// clock: what the peer sends arrives at set times, so a read finds exactly what is due by then.
// Reads are served at once with what has arrived, whatever the port's read time-outs (the way the
// modem code reads); a write is taken whole, or, while the test stalls the line, fails after the
// port's write time-out, which it lets pass on the machine clock.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/comm/SerialLine.h"

namespace platform {

class MachineClock;

class ScriptedLine : public SerialLine {
 public:
  using Duration = std::chrono::nanoseconds;

  explicit ScriptedLine(MachineClock& clock);

  // What the program wrote, with the clock and the port's speed at the time.
  struct Written {
    Duration at;
    DWORD baud;
    std::string bytes;
  };

  // Test controls.
  // The peer sends `bytes`, arriving `after` from now.
  void Send(std::string_view bytes, Duration after = Duration::zero());
  // The peer sends `bytes` one byte every `gap`, the first `gap` from now.
  void SendSlowly(std::string_view bytes, Duration gap);
  // From now on the peer sends `chunk` every `period`, until StopTalking.
  void Talk(std::string_view chunk, Duration period);
  void StopTalking();
  // Whenever the program's output, from where this rule last matched, holds `heard` (written at
  // `baud`, or at any speed for 0), the peer sends `reply` `after` from then.
  void Answer(std::string heard, std::string reply, Duration after = Duration::zero(), DWORD baud = 0);
  void SetModemStatus(DWORD bits);
  // The peer hangs up: RLSD and the other lines go off, reads fail.
  void HangUp();
  // While stalled, nothing the program writes leaves the port.
  void StallWrites(bool stalled);
  std::string Heard() const;
  std::vector<Written> Writes() const;

  DWORD Waiting() override;
  DWORD Take(DWORD max, std::vector<BYTE>& out) override;
  DWORD Put(std::span<const BYTE> bytes, DWORD& taken) override;
  void ApplyFormat(const DCB& dcb) override;
  DWORD ModemStatus() override;
  bool WaitWritable(int) override { return false; }
  bool WaitReadable(int) override { return false; }
  bool RealTime() const override { return false; }

 private:
  struct Arrival {
    Duration due;
    std::string bytes;
  };
  struct Rule {
    std::string heard;
    std::string reply;
    Duration after;
    DWORD baud;
    std::size_t from = 0;  // where in heard_ the next match may start
  };

  // Moves the talker's chunks that are due into the arrivals. Under mutex_.
  void CatchUpTalker(Duration now);
  void Schedule(Duration due, std::string bytes);
  std::size_t DueBytes(Duration now) const;

  MachineClock& clock_;
  mutable std::mutex mutex_;
  std::vector<Arrival> arrivals_;  // in order of arrival
  std::vector<Rule> rules_;
  std::string heard_;
  std::vector<Written> writes_;
  std::string talkChunk_;
  Duration talkPeriod_{};
  Duration talkNext_{};
  bool talking_ = false;
  DWORD status_ = MS_CTS_ON | MS_DSR_ON;
  DWORD baud_ = 9600;
  bool hungUp_ = false;
  bool stalled_ = false;
};

}  // namespace platform
