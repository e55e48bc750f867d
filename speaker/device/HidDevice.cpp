/*
 * Opens a HID interface by its path, reads its identity and capabilities, and carries overlapped
 * reads and output reports over one handle. StartRead gives a request to the system;
 * ReadIoCompletion takes it back, copies the bytes and calls the caller's completion. Both share
 * pendingReads_ with CancelPendingIo under lock_. Completions run only in alertable waits of the
 * thread that started the read, so that thread must also do the cancelling.
 */
#include "speaker/device/HidDevice.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "speaker/device/CriticalSectionLock.h"
#include "speaker/device/PodTrace.h"
#include "win/cfgmgr32.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/libloader.h"
#include "win/text.h"

// One read under way. The OVERLAPPED's event field points back at the request, as a completion
// routine gets nothing else.
struct HidDevice::ReadRequest {
  BYTE* callerBuffer;
  DWORD callerSize;
  ReadCompletion completion;
  DeviceContext* context;
  HidDevice* device;
  // Holds a full input report, as the HID driver demands, even when the caller's buffer is
  // smaller.
  std::vector<BYTE> buffer;
  OVERLAPPED overlapped{};
};

HidDevice::HidDevice(std::u16string path) : path_(std::move(path)) {
  InitializeCriticalSection(&lock_);
  // Finds hid.dll only if it is already loaded; otherwise the pointer stays null and writes return
  // ERROR_PROC_NOT_FOUND.
  if (HMODULE hid = GetModuleHandleW(u"hid.dll"))
    setOutputReport_ = reinterpret_cast<PHidD_SetOutputReport>(GetProcAddress(hid, "HidD_SetOutputReport"));
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
  handle_ = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, kShare, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OVERLAPPED, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE)
    handle_ = CreateFileW(path_.c_str(), 0, kShare, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) return;
  attributes_.Size = sizeof attributes_;
  HidD_GetAttributes(handle_, &attributes_);
  if (HidD_GetPreparsedData(handle_, &preparsed_)) HidP_GetCaps(preparsed_, &caps_);
}

HidDevice::~HidDevice() {
  if (preparsed_ != nullptr) HidD_FreePreparsedData(preparsed_);
  // Has to precede the deletion of lock_, which cancelling enters.
  CloseDevice();
  DeleteCriticalSection(&lock_);
}

DEVINST HidDevice::GetDevInst() const {
  if (path_.size() <= 4) return 0;
  // Drops the four-character prefix: \\?\hid#a#b#{guid} becomes hid\a\b\{guid}, is cut at the
  // third backslash and ends as HID\A\B, the device's instance ID.
  std::u16string id = path_.substr(4);
  std::replace(id.begin(), id.end(), u'#', u'\\');
  std::size_t end = 0;
  for (int seen = 0; seen < 3 && end != std::u16string::npos;) {
    end = id.find(u'\\', end + 1);
    if (end != std::u16string::npos) ++seen;
  }
  if (end != std::u16string::npos) id.resize(end);
  CharUpperBuffW(id.data(), static_cast<DWORD>(id.size()));
  DEVINST node = 0;
  return CM_Locate_DevNodeW(&node, id.data(), CM_LOCATE_DEVNODE_NORMAL) == CR_SUCCESS ? node : 0;
}

DEVINST HidDevice::GetGrandparent() const {
  DEVINST node = GetDevInst();
  for (int up = 0; up < 2 && node != 0; ++up) {
    DEVINST parent = 0;
    node = CM_Get_Parent(&parent, node, 0) == CR_SUCCESS ? parent : 0;
  }
  return node;
}

DWORD HidDevice::StartRead(BYTE* buffer, DWORD size, ReadCompletion completion, DeviceContext* context) {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  auto request = std::make_unique<ReadRequest>();
  request->callerBuffer = buffer;
  request->callerSize = size;
  request->completion = completion;
  request->context = context;
  request->device = this;
  request->buffer.resize(caps_.InputReportByteLength);
  // ReadFileEx ignores hEvent, which leaves it free to carry the request.
  request->overlapped.hEvent = request.get();
  {
    // One lock spans the check, the count and the start, so CancelPendingIo either prevents this
    // read or waits for it.
    CriticalSectionLock lock(lock_);
    if (cancelling_) return ERROR_CANCELLED;
    ++pendingReads_;
    if (ReadFileEx(handle_, request->buffer.data(), static_cast<DWORD>(request->buffer.size()), &request->overlapped,
                   &HidDevice::ReadIoCompletion)) {
      request.release();  // the completion frees it
      return ERROR_IO_PENDING;
    }
    // A read that failed to start gets no completion, so its count is taken back here.
    --pendingReads_;
  }
  const DWORD error = GetLastError();
  PodTrace(u"StartRead failed with 0x%08x\n", error);
  if (error == ERROR_DEVICE_NOT_CONNECTED) {
    PodTrace(u"StartRead detects Device has been unplugged, closing handle\n");
    CloseHandleOnly();
  }
  return error;
}

void HidDevice::ReadIoCompletion(DWORD error, DWORD bytes, LPOVERLAPPED overlapped) {
  std::unique_ptr<ReadRequest> request(static_cast<ReadRequest*>(overlapped->hEvent));
  HidDevice* device = request->device;
  if (error == ERROR_DEVICE_NOT_CONNECTED) {
    PodTrace(u"ReadIoCompletion: Device has been unplugged, dwErrorCode=0x%08x, closing handle\n", error);
    device->CloseHandleOnly();
  }
  // The smallest limit wins: 64 bytes read for a 32-byte caller copy 32.
  const DWORD copied = std::min({bytes, request->callerSize, static_cast<DWORD>(request->buffer.size())});
  std::copy_n(request->buffer.begin(), copied, request->callerBuffer);
  {
    CriticalSectionLock lock(device->lock_);
    // Lowered before the callback, which can then start another read or cancel without waiting for
    // this one.
    --device->pendingReads_;
  }
  request->completion(device, request->callerBuffer, copied, error, request->context);
}

void HidDevice::CancelPendingIo() {
  if (!IsOpen()) return;
  {
    CriticalSectionLock lock(lock_);
    // Makes StartRead refuse, or callbacks that start the next read could keep the count above
    // zero.
    cancelling_ = true;
    CancelIo(handle_);
  }
  for (;;) {
    {
      CriticalSectionLock lock(lock_);
      if (pendingReads_ == 0) break;
    }
    // The alertable sleep is what lets the completions run; a plain Sleep would leave the count
    // unchanged.
    SleepEx(10, TRUE);
  }
  CriticalSectionLock lock(lock_);
  cancelling_ = false;
}

void HidDevice::CloseDevice() {
  if (!IsOpen()) return;
  CancelPendingIo();
  CloseHandleOnly();
}

void HidDevice::CloseHandleOnly() {
  if (!IsOpen()) return;
  CloseHandle(handle_);
  // Marks the device closed, so a repeated call does nothing.
  handle_ = INVALID_HANDLE_VALUE;
}

DWORD HidDevice::WriteOutputReport(const BYTE* bytes, DWORD length) {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  // Without the function nothing can reach the pod; saying so lets the caller report the loss.
  if (setOutputReport_ == nullptr) return ERROR_PROC_NOT_FOUND;
  const DWORD size = caps_.OutputReportByteLength;
  std::vector<BYTE> report(size, 0);
  std::copy_n(bytes, std::min(length, size), report.begin());
  if (setOutputReport_(handle_, report.data(), size)) return kWritten;
  const DWORD error = GetLastError();
  // Error codes 0 and 1 would read as no error or as kWritten, so a failed write never returns
  // them.
  return error == ERROR_SUCCESS || error == kWritten ? ERROR_GEN_FAILURE : error;
}
