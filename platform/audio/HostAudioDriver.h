// The speaker's host audio driver, as far as the effect is concerned: it hands every request that
// arrives on the speaker's Kernel Streaming filter to what stands behind it, as the driver hands
// them to the effect library it loaded. What stands behind it is opaque to the machine.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "win/ntkernel.h"

namespace platform {

class HostAudioDriver {
 public:
  // A driver with nothing behind it: every request ends with STATUS_NOT_IMPLEMENTED.
  HostAudioDriver() = default;
  // A driver that hands requests to `handler`: any object with NTSTATUS HandleIrp(PIRP) and
  // void Abandon(). Letting go of it releases what it holds; a request in flight keeps it.
  template <class Handler>
  explicit HostAudioDriver(std::shared_ptr<Handler> handler)
      : handler_(std::move(handler)),
        handle_([](void* h, PIRP irp) { return static_cast<Handler*>(h)->HandleIrp(irp); }),
        abandon_([](void* h) { static_cast<Handler*>(h)->Abandon(); }) {}
  ~HostAudioDriver();

  HostAudioDriver(const HostAudioDriver&) = delete;
  HostAudioDriver& operator=(const HostAudioDriver&) = delete;

  // The status the request ends with; the caller completes it.
  NTSTATUS HandleIrp(PIRP irp);

  // A request as it reached the driver.
  struct Request {
    ULONG ioControlCode = 0;
    std::vector<BYTE> property;  // the input buffer
    std::vector<BYTE> data;      // the data buffer as it came in
  };

  // Test controls.
  std::vector<Request> Requests() const;
  void ClearRequests();
  // The next `count` requests end with `status` without reaching the handler.
  void RefuseNext(int count, NTSTATUS status);
  // The device has gone: the handler is let go and requests end with STATUS_DEVICE_NOT_CONNECTED.
  void Disconnect();
  // The machine is going and its pool takes back the memory the handler's code made: the handler
  // is told to let it go without releasing it.
  void Abandon();

 private:
  // The handler is called and let go with no lock of this driver held, since it reaches the
  // machine's own locks.
  std::shared_ptr<void> handler_;
  NTSTATUS (*handle_)(void*, PIRP) = nullptr;
  void (*abandon_)(void*) = nullptr;

  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  int refusals_ = 0;
  NTSTATUS refusal_ = STATUS_SUCCESS;
  bool connected_ = true;
};

}  // namespace platform
