// A serial line that is a real pseudo-terminal. The program's side is the slave, raw (no echo,
// no newline translation), whose termios speed and framing follow SetCommState; the peer holds
// the master and, since a pty carries no modem lines, reports CTS, DSR, RING and RLSD as text
// lines ("RLSD 1", "CTS 0") over a control socket. A peer that closes the master has hung up:
// RLSD goes off and reads fail.
#pragma once

#include <mutex>
#include <string>

#include "platform/comm/SerialLine.h"

namespace platform {

class PtyLine : public SerialLine {
 public:
  PtyLine();
  ~PtyLine() override;

  // The peer's ends, handed over once (the caller owns the descriptor then; -1 after the first).
  int TakeMasterFd();
  int TakeControlFd();

  DWORD Waiting() override;
  DWORD Take(DWORD max, std::vector<BYTE>& out) override;
  DWORD Put(std::span<const BYTE> bytes, DWORD& taken) override;
  void ApplyFormat(const DCB& dcb) override;
  DWORD ModemStatus() override;
  bool WaitWritable(int milliseconds) override;
  bool WaitReadable(int milliseconds) override;
  bool RealTime() const override { return true; }

  // Whether the peer has closed the master.
  bool HungUp();

 private:
  void ReadControl();

  int slave_ = -1;
  std::mutex mutex_;  // guards the fields below
  int master_ = -1;
  int control_ = -1;      // our end of the control socket
  int peerControl_ = -1;  // the peer's end until handed over
  std::string controlText_;
  DWORD status_ = 0;
};

}  // namespace platform
