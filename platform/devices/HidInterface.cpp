/*
 * Routes input reports from a HID collection to its open files and records the output reports
 * written to it. A file forwards reads, cancellations and its closing to the interface, whose
 * mutex guards the file's queues as well as its own state. A report goes to a waiting read or into
 * the file's buffer, so a file does not hold waiting reads and buffered reports at the same time.
 * The file owns a share of the interface, while the interface keeps plain pointers to files, which
 * must be forgotten before they die.
 */
#include "platform/devices/HidInterface.h"

#include <algorithm>

#include "platform/kernel/Kernel.h"
#include "win/files.h"
#include "win/setupapi.h"

namespace platform {

namespace {

// One matching bit is enough. GENERIC_READ alone grants reading but not writing, GENERIC_ALL
// grants both, and an access of 0 grants neither.
bool Grants(DWORD access, DWORD generic, DWORD specific) { return (access & (generic | GENERIC_ALL | specific)) != 0; }

}  // namespace

HidFile::HidFile(Kernel& kernel, std::shared_ptr<HidInterface> device, DWORD access)
    : IoTarget(kernel),
      device_(std::move(device)),
      canRead_(Grants(access, GENERIC_READ, FILE_READ_DATA)),
      canWrite_(Grants(access, GENERIC_WRITE, FILE_WRITE_DATA)) {}

// An object that never got a handle is forgotten here.
HidFile::~HidFile() { device_->Forget(*this); }

void HidFile::OnLastHandleClosed() {
  // The object may outlive its last handle through other shared pointers, so it leaves the
  // delivery list now. The destructor's second Forget then finds nothing to erase.
  device_->Forget(*this);
  IoTarget::OnLastHandleClosed();
}

DWORD HidFile::StartIo(const std::shared_ptr<IoRequest>& request) {
  // Output reports do not come this way; they go through WriteOutputReport.
  if (request->Type() != IoRequest::Kind::Read) return ERROR_INVALID_FUNCTION;
  return device_->StartRead(*this, request);
}

void HidFile::OnCancelled(const IoRequest& request) { device_->Cancelled(*this, request); }

HidInterface::HidInterface(std::u16string path, HidDescription description)
    : path_(std::move(path)), description_(description) {}

std::shared_ptr<HidFile> HidInterface::Open(DWORD access, DWORD& error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!connected_) {
    error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  // An open with no access rights passes even while the interface is held exclusively, which still
  // allows queries such as HidD_GetAttributes.
  if (exclusive_ && access != 0) {
    error = ERROR_SHARING_VIOLATION;
    return nullptr;
  }
  // shared_from_this requires that the interface itself is owned by a shared_ptr, as Plug
  // arranges.
  auto file = std::make_shared<HidFile>(Kernel::Current(), shared_from_this(), access);
  files_.push_back(file.get());
  return file;
}

void HidInterface::Forget(const HidFile& file) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase(files_, &file);
}

// ERROR_SUCCESS means the read was accepted: it is either completed from the buffer or left
// pending for a later report.
DWORD HidInterface::StartRead(HidFile& file, const std::shared_ptr<IoRequest>& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!connected_) return ERROR_DEVICE_NOT_CONNECTED;
  if (!file.CanRead()) return ERROR_ACCESS_DENIED;
  if (request->Length() < description_.inputLength) return ERROR_INVALID_USER_BUFFER;
  // Buffered reports go first, oldest first, so a file reads them in order of arrival. A read is
  // queued only when the buffer is empty.
  if (!file.buffered_.empty()) {
    request->CompleteRead(file.buffered_.front());
    file.buffered_.pop_front();
    return ERROR_SUCCESS;
  }
  file.pending_.push_back(request);
  return ERROR_SUCCESS;
}

void HidInterface::Cancelled(HidFile& file, const IoRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A request that has already left the queue is simply not found.
  std::erase_if(file.pending_, [&](const auto& r) { return r.get() == &request; });
}

void HidInterface::SendInputReport(std::span<const BYTE> report) {
  // With an input length of 64, a 10-byte report gets 54 zero bytes and a 70-byte one loses its
  // last 6.
  std::vector<BYTE> sized(description_.inputLength, 0);
  std::copy_n(report.begin(), std::min(report.size(), sized.size()), sized.begin());
  Deliver(sized);
}

void HidInterface::SendRawInputReport(std::span<const BYTE> bytes) { Deliver({bytes.begin(), bytes.end()}); }

void HidInterface::Deliver(const std::vector<BYTE>& report) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!connected_) return;
  for (HidFile* file : files_) {
    if (!file->CanRead()) continue;
    bool delivered = false;
    // A read that does not accept the report is dropped and the next oldest is tried. The report
    // is buffered only when no pending read took it.
    while (!delivered && !file->pending_.empty()) {
      delivered = file->pending_.front()->CompleteRead(report);
      file->pending_.pop_front();
    }
    if (delivered) continue;
    // Makes room before adding: with 32 reports waiting the oldest goes, and the count stays at
    // 32.
    if (file->buffered_.size() == kBufferedReports) file->buffered_.pop_front();
    file->buffered_.push_back(report);
  }
}

void HidInterface::Disconnect() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Nothing sets this back to true, so plugging in again takes a new HidInterface. Recorded output
  // reports stay readable.
  connected_ = false;
  for (HidFile* file : files_) {
    for (const auto& request : file->pending_) request->Complete(ERROR_DEVICE_NOT_CONNECTED);
    file->pending_.clear();
    file->buffered_.clear();
  }
}

int HidInterface::OpenFiles() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(files_.size());
}

DWORD HidInterface::WriteOutputReport(const HidFile& file, std::span<const BYTE> report) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!connected_) return ERROR_DEVICE_NOT_CONNECTED;
  if (!file.CanWrite()) return ERROR_ACCESS_DENIED;
  if (description_.outputLength == 0) return ERROR_INVALID_FUNCTION;
  if (report.size() != description_.outputLength) return ERROR_INVALID_PARAMETER;
  // The set failure comes after the real checks, so a missing right or a wrong length still
  // reports its own error. A failed write is not recorded.
  if (writeFailure_ != 0) return writeFailure_;
  outputReports_.emplace_back(report.begin(), report.end());
  outputArrived_.notify_all();
  return ERROR_SUCCESS;
}

std::vector<std::vector<BYTE>> HidInterface::OutputReports() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return outputReports_;
}

bool HidInterface::WaitForOutputReports(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The count is the total since the interface was created, because recorded reports are never
  // removed. If two have arrived already, waiting for 2 returns at once; to wait for one more, ask
  // for 3.
  return outputArrived_.wait_for(lock, timeout, [&] { return outputReports_.size() >= count; });
}

void HidInterface::FailWrites(DWORD error) {
  std::lock_guard<std::mutex> lock(mutex_);
  writeFailure_ = error;
}

void HidInterface::SetHeldExclusively(bool held) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Looked at in Open alone, so files that are already open go on reading and writing.
  exclusive_ = held;
}

}  // namespace platform
