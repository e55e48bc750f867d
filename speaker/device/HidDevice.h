// One opened HID interface: its identity, capabilities, overlapped input reads and output-report
// writes. Reads complete on the thread that started them, inside its alertable waits.
#pragma once

#include <string>

#include "win/hid.h"
#include "win/kernel.h"
#include "win/setupapi.h"

struct DeviceContext;

class HidDevice {
 public:
  // Opens the interface for reading and writing, else without access rights (still identified
  // and paired, but its reads and writes fail).
  explicit HidDevice(std::u16string path);
  ~HidDevice();
  HidDevice(const HidDevice&) = delete;
  HidDevice& operator=(const HidDevice&) = delete;

  const std::u16string& Path() const { return path_; }
  const HIDD_ATTRIBUTES& Attributes() const { return attributes_; }
  const HIDP_CAPS& Capabilities() const { return caps_; }
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

  // The device node of the interface's HID device; 0 when there is none.
  DEVINST GetDevInst() const;
  // Its parent's parent: the USB device both interfaces of a pod hang under; 0 when there is none.
  DEVINST GetGrandparent() const;

  // Called on the thread that started the read with the bytes copied into its buffer and the
  // read's error.
  using ReadCompletion = void (*)(HidDevice* device, BYTE* buffer, DWORD bytes, DWORD error, DeviceContext* context);
  // Starts one read of an input report into `buffer` (at most `size` bytes); its completion
  // calls `completion` with `context`. ERROR_IO_PENDING when under way, ERROR_CANCELLED while
  // cancelling, ERROR_INVALID_HANDLE once closed, else the error of ReadFileEx.
  DWORD StartRead(BYTE* buffer, DWORD size, ReadCompletion completion, DeviceContext* context);
  // Cancels this thread's reads and waits alertably until they have completed.
  void CancelPendingIo();
  // Closes the handle after cancelling the reads; later reads and writes return ERROR_INVALID_HANDLE.
  void CloseDevice();
  // WriteOutputReport's success; Windows errors are never 1 in its results.
  static constexpr DWORD kWritten = 1;
  // Writes one output report of the interface's output length (the bytes cut or zero-filled).
  // kWritten when it was written, else the Windows error.
  DWORD WriteOutputReport(const BYTE* bytes, DWORD length);

 private:
  struct ReadRequest;
  static void ReadIoCompletion(DWORD error, DWORD bytes, LPOVERLAPPED overlapped);
  void CloseHandleOnly();

  std::u16string path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  PHIDP_PREPARSED_DATA preparsed_ = nullptr;
  HIDD_ATTRIBUTES attributes_{};
  HIDP_CAPS caps_{};
  LONG pendingReads_ = 0;
  CRITICAL_SECTION lock_;
  bool cancelling_ = false;
  PHidD_SetOutputReport setOutputReport_ = nullptr;
};
