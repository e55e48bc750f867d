// What stands at the far end of a serial port: a real pseudo-terminal whose master a peer process
// holds (PtyLine), or a line in memory whose peer follows a script on the machine clock
// (ScriptedLine). The port (SerialPort) keeps the settings; the line only moves bytes and reports
// the modem lines.
#pragma once

#include <span>
#include <vector>

#include "win/comm.h"
#include "win/types.h"

namespace platform {

class SerialLine {
 public:
  virtual ~SerialLine() = default;

  // Bytes that have arrived and wait to be read.
  virtual DWORD Waiting() = 0;
  // Takes up to `max` waiting bytes into `out`; ERROR_SUCCESS, or the error of a line that is
  // gone (the peer hung up).
  virtual DWORD Take(DWORD max, std::vector<BYTE>& out) = 0;
  // Puts as much of `bytes` on the line as it takes now into `taken`; ERROR_SUCCESS or an error.
  virtual DWORD Put(std::span<const BYTE> bytes, DWORD& taken) = 0;
  // Speed and framing, as the peer sees them.
  virtual void ApplyFormat(const DCB& dcb) = 0;
  // MS_* bits.
  virtual DWORD ModemStatus() = 0;
  // Whether a byte that Put could not take now may still go within `deadline` of real time.
  // Lines on the machine clock answer at once.
  virtual bool WaitWritable(int milliseconds) = 0;
  virtual bool WaitReadable(int milliseconds) = 0;
  // Whether the line follows real time (a pty) rather than the machine clock.
  virtual bool RealTime() const = 0;
};

}  // namespace platform
