// One HID collection of a plugged device, and the handles opened on it.
//
// Every open handle with read access gets each input report, as from the class driver: a report
// completes the oldest read pending on that handle or waits in the handle's buffer (the oldest
// is dropped beyond kBufferedReports). Unplugging completes the pending reads with
// ERROR_DEVICE_NOT_CONNECTED; later reads and writes fail with it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/kernel/IoTarget.h"
#include "win/hid.h"

namespace platform {

struct HidDescription {
  USHORT vendorId = 0;
  USHORT productId = 0;
  USHORT version = 0x0100;
  USAGE usagePage = 0;
  USAGE usage = 0;
  USHORT inputLength = 0;
  USHORT outputLength = 0;
};

class HidInterface;

// One open handle.
class HidFile : public IoTarget {
 public:
  HidFile(Kernel& kernel, std::shared_ptr<HidInterface> device, DWORD access);
  ~HidFile() override;

  HidInterface& Device() const { return *device_; }
  bool CanRead() const { return canRead_; }
  bool CanWrite() const { return canWrite_; }

  void OnLastHandleClosed() override;

 protected:
  DWORD StartIo(const std::shared_ptr<IoRequest>& request) override;
  void OnCancelled(const IoRequest& request) override;

 private:
  friend class HidInterface;
  std::shared_ptr<HidInterface> device_;
  bool canRead_;
  bool canWrite_;
  // Guarded by the interface's lock.
  std::deque<std::shared_ptr<IoRequest>> pending_;
  std::deque<std::vector<BYTE>> buffered_;
};

class HidInterface : public std::enable_shared_from_this<HidInterface> {
 public:
  static constexpr std::size_t kBufferedReports = 32;

  HidInterface(std::u16string path, HidDescription description);

  const std::u16string& Path() const { return path_; }
  const HidDescription& Description() const { return description_; }

  // Test controls.
  // The report as the device sends it, cut or zero-filled to the input report length.
  void SendInputReport(std::span<const BYTE> report);
  // The bytes exactly as given, as a faulty device or driver completes a read: shorter or longer
  // than the input report length (a read gets what fits its buffer), or none.
  void SendRawInputReport(std::span<const BYTE> bytes);
  std::vector<std::vector<BYTE>> OutputReports() const;
  // Whether `count` output reports arrived within `timeout` (real time).
  bool WaitForOutputReports(std::size_t count, std::chrono::milliseconds timeout) const;
  // Output reports fail with this error (0: they succeed again).
  void FailWrites(DWORD error);
  // Another program holds the interface: only opens without access rights succeed.
  void SetHeldExclusively(bool held);
  int OpenFiles() const;
  void Disconnect();

  // For the HID functions and the device namespace.
  std::shared_ptr<HidFile> Open(DWORD access, DWORD& error);
  DWORD WriteOutputReport(const HidFile& file, std::span<const BYTE> report);

 private:
  friend class HidFile;
  DWORD StartRead(HidFile& file, const std::shared_ptr<IoRequest>& request);
  void Deliver(const std::vector<BYTE>& report);
  void Forget(const HidFile& file);
  void Cancelled(HidFile& file, const IoRequest& request);

  const std::u16string path_;
  const HidDescription description_;
  mutable std::mutex mutex_;
  mutable std::condition_variable outputArrived_;
  std::vector<HidFile*> files_;  // open handles; each removes itself when its last handle closes
  std::vector<std::vector<BYTE>> outputReports_;
  DWORD writeFailure_ = 0;
  bool exclusive_ = false;
  bool connected_ = true;
};

}  // namespace platform
