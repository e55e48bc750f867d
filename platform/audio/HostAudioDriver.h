// The speaker's host audio driver, as far as the effect is concerned: it owns an effect manager
// and hands it every request that arrives on the speaker's Kernel Streaming filter, as the
// driver that imports the effect library does.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "ambr_library/AmbrInterfaces.h"
#include "win/ntkernel.h"

namespace platform {

class HostAudioDriver {
 public:
  // Takes over the manager; it is released when the device goes or with the driver. The
  // manager's memory is the machine's pool, so it must go while the machine stands.
  // `library` is the effect library the manager came from, kept loaded until it is released.
  explicit HostAudioDriver(ambr::AMBRManagerBase* manager, std::shared_ptr<void> library = nullptr);
  ~HostAudioDriver();

  // Loads the effect library at `path` and makes a manager with its factory, as the host audio
  // driver does; null when the library, its factory or the manager cannot be had.
  static std::shared_ptr<HostAudioDriver> Load(const std::filesystem::path& path);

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
  // The manager, while the device is there; null after.
  ambr::AMBRManagerBase* Manager() const;
  std::vector<Request> Requests() const;
  void ClearRequests();
  // The next `count` requests end with `status` without reaching the effect.
  void RefuseNext(int count, NTSTATUS status);
  // The device has gone: the manager is released and requests end with
  // STATUS_DEVICE_NOT_CONNECTED.
  void Disconnect();
  // The machine is going: its pool takes the manager's memory back, so the manager is dropped
  // without a release.
  void Abandon();

 private:
  // The manager is called and released with no lock of this driver held, since both reach the
  // machine's own locks; a request in flight keeps it alive.
  struct Release {
    std::shared_ptr<std::atomic<bool>> abandoned;
    std::shared_ptr<void> library;  // unloaded after the release
    void operator()(ambr::AMBRManagerBase* manager) const {
      if (!abandoned->load()) manager->Release();
    }
  };
  std::shared_ptr<std::atomic<bool>> abandoned_ = std::make_shared<std::atomic<bool>>(false);
  mutable std::mutex mutex_;
  std::shared_ptr<ambr::AMBRManagerBase> manager_;
  std::vector<Request> requests_;
  int refusals_ = 0;
  NTSTATUS refusal_ = STATUS_SUCCESS;
  bool connected_ = true;
};

}  // namespace platform
