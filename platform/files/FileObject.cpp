/*
 * Carries out reads, writes, seeks and size changes on an open host descriptor and reports
 * failures as Windows error codes. Read and Write first ask the FileSystem for a test fault, which
 * can shorten the request or set the error, and then share the Transfer loop. One mutex guards the
 * file pointer and the released flag, so transfers and seeks on one object run one at a time.
 * Closing has two stages: the last handle gives up the sharing claim and the name, and the
 * destructor closes the descriptor.
 */
#include "platform/files/FileObject.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/files/FileSystem.h"
#include "platform/files/HostError.h"
#include "win/files.h"

namespace platform {

// Takes over opened.fd, which the destructor closes. The share table is held by reference and must
// still exist when OnLastHandleClosed runs.
FileObject::FileObject(Kernel& kernel, ShareTable& shares, Opened opened)
    : KernelObject(kernel), shares_(shares), opened_(std::move(opened)) {}

// A machine being taken down may have dropped its share table already: only the name is
// released here.
FileObject::~FileObject() {
  if (!released_) ReleaseName();
  ::close(opened_.fd);
}

void FileObject::OnLastHandleClosed() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (released_) return;
  released_ = true;
  shares_.Close(opened_.id, opened_.shareToken);
  ReleaseName();
}

// Without the identity check, another file that has since taken this host path would be deleted.
// Both callers come here before the descriptor is closed.
void FileObject::ReleaseName() {
  // The name goes only while it still names this file.
  if (opened_.deleteOnClose && FileIdOf(opened_.host) == opened_.id) ::unlink(opened_.host.c_str());
}

DWORD FileObject::NeedAccess(DWORD shareBit) const {
  return (opened_.access & shareBit) != 0 ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

DWORD FileObject::Transfer(bool write, BYTE* buffer, DWORD length, std::optional<ULONGLONG> at, DWORD& done) {
  done = 0;
  if (DWORD error = NeedAccess(write ? FILE_SHARE_WRITE : FILE_SHARE_READ); error != ERROR_SUCCESS) return error;
  std::lock_guard<std::mutex> lock(mutex_);
  ULONGLONG position = at.value_or(position_);
  // pread and pwrite may move less than asked: if 6 of 10 bytes arrive, the next pass asks for 4
  // at buffer + 6, with the offset also 6 further on.
  while (done < length) {
    const auto offset = static_cast<off_t>(position);
    const ssize_t moved = write ? ::pwrite(opened_.fd, buffer + done, length - done, offset)
                                : ::pread(opened_.fd, buffer + done, length - done, offset);
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) return WindowsErrorFromErrno(errno);
    if (moved == 0) break;  // the end of the file
    done += static_cast<DWORD>(moved);
    position += static_cast<ULONGLONG>(moved);
  }
  position_ = position;
  return ERROR_SUCCESS;
}

DWORD FileObject::Read(BYTE* buffer, DWORD length, std::optional<ULONGLONG> at, DWORD& done) {
  if (const auto fault = FileSystem::Current().FaultOf(opened_.host)) {
    if (fault->readError != ERROR_SUCCESS) {
      done = 0;
      return fault->readError;
    }
    // A limit of 0 still counts as set and makes each read succeed with 0 bytes.
    if (fault->readLimit) length = std::min(length, *fault->readLimit);
  }
  return Transfer(false, buffer, length, at, done);
}

DWORD FileObject::Write(const BYTE* buffer, DWORD length, std::optional<ULONGLONG> at, DWORD& done) {
  std::size_t taken = length;
  // With 30 bytes of allowance left, a write of 100 sets taken to 30; those 30 are written and
  // counted in done, and the fault's error is returned afterwards.
  const DWORD fault = FileSystem::Current().TakeWrite(length, taken);
  // pwrite only reads the buffer.
  const DWORD error = Transfer(true, const_cast<BYTE*>(buffer), static_cast<DWORD>(taken), at, done);
  return error != ERROR_SUCCESS ? error : fault;
}

DWORD FileObject::Seek(LONGLONG distance, DWORD method, ULONGLONG& position) {
  std::lock_guard<std::mutex> lock(mutex_);
  LONGLONG origin = 0;
  switch (method) {
    case FILE_BEGIN:
      break;
    case FILE_CURRENT:
      origin = static_cast<LONGLONG>(position_);
      break;
    case FILE_END: {
      struct stat st {};
      if (::fstat(opened_.fd, &st) != 0) return WindowsErrorFromErrno(errno);
      origin = st.st_size;
      break;
    }
    default:
      return ERROR_INVALID_PARAMETER;
  }
  // Tested by subtraction because the sum itself would overflow: an origin 5 below the maximum
  // with a distance of 10 is refused here.
  if (distance > 0 && origin > std::numeric_limits<LONGLONG>::max() - distance) return ERROR_INVALID_PARAMETER;
  const LONGLONG target = origin + distance;
  if (target < 0) return ERROR_NEGATIVE_SEEK;
  position_ = static_cast<ULONGLONG>(target);
  position = position_;
  return ERROR_SUCCESS;
}

DWORD FileObject::Size(ULONGLONG& size) {
  struct stat st {};
  if (::fstat(opened_.fd, &st) != 0) return WindowsErrorFromErrno(errno);
  size = static_cast<ULONGLONG>(st.st_size);
  if (const auto fault = FileSystem::Current().FaultOf(opened_.host)) size += fault->extraSize;
  return ERROR_SUCCESS;
}

DWORD FileObject::SetEnd() {
  if (DWORD error = NeedAccess(FILE_SHARE_WRITE); error != ERROR_SUCCESS) return error;
  std::lock_guard<std::mutex> lock(mutex_);
  // Cuts the file at the pointer, or extends it with zeros when the pointer lies past the end.
  if (::ftruncate(opened_.fd, static_cast<off_t>(position_)) != 0) return WindowsErrorFromErrno(errno);
  return ERROR_SUCCESS;
}

DWORD FileObject::Flush() {
  if (DWORD error = NeedAccess(FILE_SHARE_WRITE); error != ERROR_SUCCESS) return error;
  if (::fsync(opened_.fd) != 0) return WindowsErrorFromErrno(errno);
  return ERROR_SUCCESS;
}

}  // namespace platform
