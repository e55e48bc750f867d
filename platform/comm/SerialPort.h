// One serial port of the machine ("COMn"): the line behind it, the settings a program gave it
// (kept across opens, as Windows keeps them) and the faults a test puts on it.
#pragma once

#include <memory>
#include <mutex>

#include "platform/comm/SerialLine.h"
#include "win/comm.h"

namespace platform {

class SerialPort {
 public:
  SerialPort(int number, std::shared_ptr<SerialLine> line);

  int Number() const { return number_; }
  SerialLine& Line() const { return *line_; }
  bool IsOpen() const;

  // Test controls.
  // The next `count` reads, writes, or state queries and changes fail.
  void FailReads(int count);
  void FailWrites(int count);
  void FailStateCalls(int count);
  // The handles open on the port now report ERROR_INVALID_HANDLE to every call but CloseHandle,
  // as for a port that the system took away; the next open works again.
  void InvalidateHandles();
  // CE_* flags that ClearCommError reports (and clears) next.
  void SetErrors(DWORD errors);

 private:
  friend class OpenSerialPort;

  // Each takes one injected failure when one is left.
  bool TakeFailure(int& count);

  const int number_;
  const std::shared_ptr<SerialLine> line_;
  mutable std::mutex mutex_;  // guards the fields below
  DCB dcb_{};
  COMMTIMEOUTS timeouts_{};
  DWORD errors_ = 0;
  int failReads_ = 0;
  int failWrites_ = 0;
  int failStateCalls_ = 0;
  bool open_ = false;
  unsigned openCount_ = 0;  // opens so far; an invalidated open keeps its number here
  unsigned invalidOpen_ = 0;
};

}  // namespace platform
