// CreateFileW and the transfers on the handles it returns.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/CallerText.h"
#include "platform/files/DeviceNamespace.h"
#include "platform/files/FileAttributes.h"
#include "platform/files/FileObject.h"
#include "platform/files/FileSystem.h"
#include "platform/files/HostError.h"
#include "platform/kernel/IoTarget.h"
#include "platform/kernel/Kernel.h"
#include "win/files.h"

using platform::FailWith;
using platform::FileObject;

namespace {

// The one attribute from dwFlagsAndAttributes that shapes a newly created host file.
constexpr DWORD kCreationAttributes = FILE_ATTRIBUTE_READONLY;

bool Truncates(DWORD disposition) { return disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING; }

// Opens the host file for an existing or new name; returns the Windows error.
DWORD OpenHost(const platform::ResolvedPath& file, DWORD uses, DWORD disposition, DWORD attributes, int& fd) {
  // The uses are written in share flags, as NeededShare returns them: FILE_SHARE_WRITE here means
  // that the requested access writes, not that others may.
  int flags = O_CLOEXEC | ((uses & FILE_SHARE_WRITE) ? O_RDWR : O_RDONLY);
  // O_EXCL makes the open fail if another process has created the name since it was resolved,
  // instead of opening a file on which no sharing claim was made.
  if (!file.exists) flags |= O_CREAT | O_EXCL;
  if (file.exists && Truncates(disposition)) flags |= O_TRUNC;
  // The mode binds later opens only. Creating a read-only file with write access still gives a
  // descriptor that can write its first contents.
  const mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  fd = ::open(file.host.c_str(), flags, mode);
  if (fd < 0) return platform::WindowsErrorFromErrno(errno);
  // The read-only attribute lives in the owner's write permission, which no umask may take.
  if (!file.exists) ::fchmod(fd, mode);
  return ERROR_SUCCESS;
}

// Judges the disposition from the resolved name alone, before anything is claimed or opened.
// TRUNCATE_EXISTING also needs an access that writes, but a missing file is reported first.
DWORD CheckDisposition(const platform::ResolvedPath& file, DWORD access, DWORD disposition) {
  switch (disposition) {
    case CREATE_NEW:
      return file.exists ? ERROR_FILE_EXISTS : ERROR_SUCCESS;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
      return ERROR_SUCCESS;
    case OPEN_EXISTING:
      return file.exists ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    case TRUNCATE_EXISTING:
      if (!file.exists) return ERROR_FILE_NOT_FOUND;
      return (platform::ShareTable::NeededShare(access) & FILE_SHARE_WRITE) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

// Common path for calls that need nothing but the handle. The operation's error becomes the last
// error; when HandleObject yields no file, nothing is set here.
BOOL OnFile(HANDLE handle, DWORD (FileObject::*operation)()) {
  auto file = platform::HandleObject<FileObject>(handle);
  if (!file) return FALSE;
  if (DWORD error = ((*file).*operation)(); error != ERROR_SUCCESS) return FailWith(error, FALSE);
  return TRUE;
}

// A transfer on an OVERLAPPED handed to a file opened without it completes at once, at the
// OVERLAPPED's offset, and reports there too.
void ReportOverlapped(LPOVERLAPPED overlapped, DWORD error, DWORD bytes) {
  platform::SetOverlappedResult(*overlapped, error, bytes);
  // Signalled only after the result is stored, so a thread woken by the event finds the final
  // status and count.
  if (overlapped->hEvent != nullptr) SetEvent(overlapped->hEvent);
}

// Serves both ReadFile and WriteFile. An IoTarget takes the request through its OVERLAPPED and may
// finish it later, while a FileObject finishes before this returns. The caller's count is zeroed
// first, so a failure on the way never leaves an old number in it.
template <class Buffer>
BOOL Transfer(HANDLE hFile, platform::IoRequest::Kind kind, Buffer buffer, DWORD length, LPDWORD done,
              LPOVERLAPPED overlapped) {
  if (done != nullptr) *done = 0;
  // With neither a count nor an OVERLAPPED there would be nowhere to report the bytes moved.
  if (done == nullptr && overlapped == nullptr) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  auto object = platform::Kernel::Current().Object(hFile);
  if (!object) return FailWith(ERROR_INVALID_HANDLE, FALSE);
  // One pointer type serves both directions, so the const of a write buffer is cast away here.
  auto* bytes = static_cast<BYTE*>(const_cast<void*>(static_cast<const void*>(buffer)));

  if (auto* target = dynamic_cast<platform::IoTarget*>(object.get())) {
    // The outcome of such a request is read back from the OVERLAPPED, so it cannot go without one.
    if (overlapped == nullptr) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
    if (DWORD error = target->Issue(kind, bytes, length, overlapped, nullptr); error != ERROR_SUCCESS)
      return FailWith(error, FALSE);
    DWORD moved = 0;
    const DWORD status = platform::OverlappedResult(*overlapped, moved);
    // A request still running returns FALSE with ERROR_IO_PENDING and a count of 0, and the caller
    // collects the result from the OVERLAPPED later. One that has already finished reports its
    // count and status right away.
    if (status == ERROR_IO_INCOMPLETE) return FailWith(ERROR_IO_PENDING, FALSE);
    if (done != nullptr) *done = moved;
    return status == ERROR_SUCCESS ? TRUE : FailWith(status, FALSE);
  }

  auto* file = dynamic_cast<FileObject*>(object.get());
  if (file == nullptr) return FailWith(ERROR_INVALID_HANDLE, FALSE);
  std::optional<ULONGLONG> at;
  // The two halves form a 64-bit offset: OffsetHigh 1 and Offset 0x10 give 0x100000010. Without an
  // OVERLAPPED the offset stays empty.
  if (overlapped != nullptr) at = (static_cast<ULONGLONG>(overlapped->OffsetHigh) << 32) | overlapped->Offset;
  DWORD moved = 0;
  const DWORD error = kind == platform::IoRequest::Kind::Read ? file->Read(bytes, length, at, moved)
                                                              : file->Write(bytes, length, at, moved);
  // Stored on errors too, so a transfer that fails partway can still show how much it moved.
  if (done != nullptr) *done = moved;
  if (overlapped != nullptr) ReportOverlapped(overlapped, error, moved);
  return error == ERROR_SUCCESS ? TRUE : FailWith(error, FALSE);
}

HANDLE OpenDevice(LPCWSTR path, DWORD access, DWORD share, DWORD flags) {
  DWORD error = ERROR_SUCCESS;
  auto object = platform::Machine::Current().Get<platform::DeviceNamespace>().Open(path, access, share, flags, error);
  if (!object) return FailWith(error, INVALID_HANDLE_VALUE);
  SetLastError(ERROR_SUCCESS);
  return platform::Kernel::Current().Handles().Add(std::move(object));
}

}  // namespace

// Opens or creates a file, or passes a device name on. The name is resolved and checked against
// the disposition, folders and read-only files are refused, the sharing claim is made, and only
// then is the host file opened and wrapped in a FileObject. A new step that can fail after the
// claim or the open has to release what is already held. The security attributes and the template
// handle are ignored.
HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
  // Deleting on close counts as DELETE access, so the read-only and sharing checks below take it
  // into account.
  if (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) dwDesiredAccess |= DELETE;
  // Tested before resolving, so a bare COM1 goes to the openers and is not looked up as a file in
  // the current folder.
  if (platform::DeviceNamespace::IsDevicePath(platform::ViewOf(lpFileName)) ||
      platform::DeviceNamespace::ComPortNumber(platform::ViewOf(lpFileName)))
    return OpenDevice(lpFileName, dwDesiredAccess, dwShareMode, dwFlagsAndAttributes);
  platform::ResolvedPath file;
  if (DWORD error = platform::FileSystem::Current().Resolve(platform::ViewOf(lpFileName), file); error != ERROR_SUCCESS)
    return FailWith(error, INVALID_HANDLE_VALUE);
  if (DWORD error = CheckDisposition(file, dwDesiredAccess, dwCreationDisposition); error != ERROR_SUCCESS)
    return FailWith(error, INVALID_HANDLE_VALUE);
  // Comes after the disposition check, so CREATE_NEW on an existing folder reports
  // ERROR_FILE_EXISTS, while OPEN_EXISTING on it reports ERROR_ACCESS_DENIED.
  if (file.isDirectory || file.path.IsRoot()) return FailWith(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);

  const DWORD uses = platform::ShareTable::NeededShare(dwDesiredAccess);
  auto& shares = platform::Machine::Current().Get<platform::ShareTable>();
  // A read-only file can still be opened for reading. Truncation is tested separately because
  // CREATE_ALWAYS empties the file even when only GENERIC_READ is asked for.
  if (file.exists && platform::IsReadOnlyFile(file.host) &&
      ((uses & (FILE_SHARE_WRITE | FILE_SHARE_DELETE)) != 0 || Truncates(dwCreationDisposition)))
    return FailWith(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);

  // The sharing claim comes before any change to the file, so a refused open truncates nothing.
  std::optional<platform::FileId> id;
  std::optional<std::uint64_t> token;
  if (file.exists) {
    id = platform::FileIdOf(file.host);
    if (!id) return FailWith(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    token = shares.Open(*id, dwDesiredAccess, dwShareMode);
    if (!token) return FailWith(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);
  }
  int fd = -1;
  if (DWORD error = OpenHost(file, uses, dwCreationDisposition, dwFlagsAndAttributes & kCreationAttributes, fd);
      error != ERROR_SUCCESS) {
    // A claim left behind would go on counting against later opens of a file that nobody holds.
    if (token) shares.Close(*id, *token);
    return FailWith(error, INVALID_HANDLE_VALUE);
  }
  if (!file.exists) {
    // A new file has no id until the host has created it, so its claim can only follow the open.
    id = platform::FileIdOf(file.host);
    token = id ? shares.Open(*id, dwDesiredAccess, dwShareMode) : std::nullopt;
    if (!token) {
      ::close(fd);
      return FailWith(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);
    }
  }
  platform::Kernel& kernel = platform::Kernel::Current();
  // The descriptor and the claim travel with the object from here on; nothing below releases them.
  auto object = std::make_shared<FileObject>(
      kernel, shares,
      FileObject::Opened{fd, *id, *token, uses, (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0, file.host});
  // Success sets the last error as well: CREATE_ALWAYS on an existing file returns a valid handle
  // with ERROR_ALREADY_EXISTS, while OPEN_EXISTING leaves ERROR_SUCCESS.
  const bool existed = file.exists && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return kernel.Handles().Add(std::move(object));
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
  return Transfer(hFile, platform::IoRequest::Kind::Read, lpBuffer, nNumberOfBytesToRead, lpNumberOfBytesRead,
                  lpOverlapped);
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped) {
  return Transfer(hFile, platform::IoRequest::Kind::Write, lpBuffer, nNumberOfBytesToWrite, lpNumberOfBytesWritten,
                  lpOverlapped);
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod) {
  auto file = platform::HandleObject<FileObject>(hFile);
  if (!file) return FALSE;
  ULONGLONG position = 0;
  if (DWORD error = file->Seek(liDistanceToMove.QuadPart, dwMoveMethod, position); error != ERROR_SUCCESS)
    return FailWith(error, FALSE);
  // The position has its own output, so no value of it can be mistaken for a failure and the last
  // error needs no reset.
  if (lpNewFilePointer != nullptr) lpNewFilePointer->QuadPart = static_cast<LONGLONG>(position);
  return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  auto file = platform::HandleObject<FileObject>(hFile);
  if (!file) return INVALID_SET_FILE_POINTER;
  // Without a high part the distance is a signed 32-bit value and the result must fit 32 bits.
  LONGLONG distance = lDistanceToMove;
  // The low part is joined as unsigned, so its sign is not spread over the high part. High 0 with
  // low -1 moves 4,294,967,295 bytes forward; high -1 with low -1 moves one byte back.
  if (lpDistanceToMoveHigh != nullptr)
    distance = static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
                                     static_cast<DWORD>(lDistanceToMove));
  ULONGLONG position = 0;
  if (DWORD error = file->Seek(distance, dwMoveMethod, position); error != ERROR_SUCCESS)
    return FailWith(error, INVALID_SET_FILE_POINTER);
  // The limit is one below the 32-bit maximum because 0xFFFFFFFF is the failure value itself.
  if (lpDistanceToMoveHigh == nullptr && position > 0xFFFFFFFEull) return FailWith(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
  if (lpDistanceToMoveHigh != nullptr) *lpDistanceToMoveHigh = static_cast<LONG>(position >> 32);
  // A low part of 0xFFFFFFFF is told from a failure by the last error.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position);
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  auto file = platform::HandleObject<FileObject>(hFile);
  if (!file) return INVALID_FILE_SIZE;
  ULONGLONG size = 0;
  if (DWORD error = file->Size(size); error != ERROR_SUCCESS) return FailWith(error, INVALID_FILE_SIZE);
  // A size of 0x100000005 stores 1 here and returns 5; a caller that passes null sees only the 5.
  if (lpFileSizeHigh != nullptr) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
  // A low half of 0xFFFFFFFF equals INVALID_FILE_SIZE, so the cleared last error is what marks it
  // as a real size.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  auto file = platform::HandleObject<FileObject>(hFile);
  if (!file) return FALSE;
  if (lpFileSize == nullptr) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  ULONGLONG size = 0;
  if (DWORD error = file->Size(size); error != ERROR_SUCCESS) return FailWith(error, FALSE);
  lpFileSize->QuadPart = static_cast<LONGLONG>(size);
  return TRUE;
}

BOOL SetEndOfFile(HANDLE hFile) { return OnFile(hFile, &FileObject::SetEnd); }

BOOL FlushFileBuffers(HANDLE hFile) { return OnFile(hFile, &FileObject::Flush); }
