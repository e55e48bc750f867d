// A serial port opened by CreateFileW: the object its handles name. Reads and writes are
// overlapped; what cannot finish at once (a read waiting under the port's read time-outs, a write
// the line has not drained) is finished by the port's service thread, within the time-outs.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/comm/SerialPort.h"
#include "platform/kernel/IoTarget.h"

namespace platform {

class OpenSerialPort : public IoTarget {
 public:
  // Marks the port open; the caller has checked that it was not.
  OpenSerialPort(Kernel& kernel, std::shared_ptr<SerialPort> port);
  ~OpenSerialPort() override;

  SerialPort& Port() const { return *port_; }

  // The comm functions' work; each returns ERROR_SUCCESS or the error.
  DWORD GetState(DCB& dcb);
  DWORD SetState(const DCB& dcb);
  DWORD GetTimeouts(COMMTIMEOUTS& timeouts);
  DWORD SetTimeouts(const COMMTIMEOUTS& timeouts);
  DWORD ClearErrors(DWORD& errors, COMSTAT& status);
  DWORD ModemStatus(DWORD& bits);

  void OnLastHandleClosed() override;

 protected:
  DWORD StartIo(const std::shared_ptr<IoRequest>& request) override;

 private:
  using Instant = std::chrono::nanoseconds;
  // A transfer the line could not finish at once.
  struct Pending {
    std::shared_ptr<IoRequest> request;
    std::vector<BYTE> got;  // a read's bytes so far
    DWORD written = 0;      // a write's bytes so far
    std::optional<Instant> deadline;
    std::optional<Instant> interval;  // a read's longest gap between bytes
    bool returnOnAny = false;         // a read that ends at its first bytes
    Instant lastByte{};
  };

  // The port's error for any call through this open (invalidated handles), else ERROR_SUCCESS.
  DWORD HandleError() const;
  Instant Now() const;
  // Moves a pending transfer on; true when it has finished.
  bool Advance(Pending& pending);
  void StartRead(const std::shared_ptr<IoRequest>& request, const COMMTIMEOUTS& timeouts);
  void StartWrite(const std::shared_ptr<IoRequest>& request, const COMMTIMEOUTS& timeouts);
  void Queue(Pending pending);
  void ServiceLoop();

  const std::shared_ptr<SerialPort> port_;
  const unsigned openNumber_;
  std::mutex mutex_;  // guards the fields below
  std::condition_variable wake_;
  std::vector<Pending> pending_;
  bool stopping_ = false;
  std::thread service_;
};

}  // namespace platform
