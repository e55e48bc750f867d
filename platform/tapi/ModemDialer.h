// The provider of a call on a modem line: a thread that dials the modem on the device's serial
// port with AT commands and reports the call's states, reading each answer a byte at a time so
// that nothing the remote says after CONNECT is taken from the program. Once connected it
// watches the carrier (RLSD); a drop escapes to command mode and hangs up.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/tapi/LineDevice.h"
#include "win/tapi.h"

namespace platform {

class TapiLines;

class ModemDialer {
 public:
  // `port` is the provider's handle of the open port, which stays the caller's to close.
  ModemDialer(TapiLines& lines, HCALL call, HANDLE port, std::string number, const LineDevice& device,
              DWORD makeCallRequest);
  ~ModemDialer();
  ModemDialer(const ModemDialer&) = delete;
  ModemDialer& operator=(const ModemDialer&) = delete;

  void Start();
  // Asks for the call to be dropped; false when the provider has already finished with it.
  bool RequestDrop(DWORD request);
  // Ends the thread (at once, whatever it was doing) and waits for it.
  void Stop();

 private:
  enum class Wake { Time, Drop, Stop };

  void Run();
  void Connected();
  void AwaitDrop();
  void HangUp(DWORD request, bool online);
  // Waits `duration`; a drop ends the wait early only when `dropEnds`.
  Wake Pause(std::chrono::milliseconds duration, bool dropEnds);
  bool Write(std::string_view text);
  // The modem's next non-empty line, or none when `limit` passed first (or a drop, when `dropEnds`,
  // or a stop came).
  std::optional<std::string> ReadLine(std::chrono::milliseconds limit, bool dropEnds);
  // Sends a command and reads lines until "OK" (true) or another result.
  bool Command(std::string_view command, std::chrono::milliseconds limit);
  DWORD ModemLines();
  void State(DWORD state, DWORD detail = 0);
  bool Stopping();
  std::optional<DWORD> TakeDrop();

  TapiLines& lines_;
  const HCALL call_;
  const HANDLE port_;
  const std::string number_;
  const LineDevice device_;
  const DWORD makeCallRequest_;
  std::mutex mutex_;  // guards the fields below
  std::condition_variable wake_;
  bool stop_ = false;
  bool finished_ = false;
  std::optional<DWORD> drop_;
  std::thread thread_;
};

}  // namespace platform
