#include "platform/kernel/IoTarget.h"

#include <algorithm>

#include "platform/kernel/Event.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/Thread.h"

namespace platform {

namespace {
// OVERLAPPED.Internal holds a status: 0, STATUS_PENDING, or an error in the Win32 facility.
constexpr ULONG_PTR kErrorStatus = 0xC0070000u;

ULONG_PTR StatusOf(DWORD error) { return error == ERROR_SUCCESS ? 0 : (kErrorStatus | (error & 0xFFFF)); }

void Store(ULONG_PTR& field, ULONG_PTR value) { std::atomic_ref<ULONG_PTR>(field).store(value); }
}  // namespace

IoRequest::IoRequest(Kind kind, BYTE* buffer, DWORD length, OVERLAPPED* overlapped,
                     LPOVERLAPPED_COMPLETION_ROUTINE routine, std::shared_ptr<Thread> issuer,
                     std::shared_ptr<Event> event)
    : kind_(kind),
      buffer_(buffer),
      length_(length),
      offset_((ULONGLONG{overlapped->OffsetHigh} << 32) | overlapped->Offset),
      overlapped_(overlapped),
      routine_(routine),
      issuer_(std::move(issuer)),
      event_(std::move(event)) {}

DWORD IoRequest::IssuingThreadId() const { return issuer_->Id(); }

bool IoRequest::Complete(DWORD error, DWORD bytes) {
  if (completed_.exchange(true)) return false;
  bytes = std::min(bytes, length_);
  Store(overlapped_->InternalHigh, bytes);
  Store(overlapped_->Internal, StatusOf(error));
  if (routine_ != nullptr) {
    issuer_->Owner().QueueApc(*issuer_, [routine = routine_, error, bytes, overlapped = overlapped_] {
      routine(error, bytes, overlapped);
    });
  } else if (event_) {
    event_->Set();
  }
  return true;
}

DWORD IoTarget::Issue(IoRequest::Kind kind, BYTE* buffer, DWORD length, OVERLAPPED* overlapped,
                      LPOVERLAPPED_COMPLETION_ROUTINE routine) {
  if (overlapped == nullptr) return ERROR_INVALID_PARAMETER;
  if (buffer == nullptr && length != 0) return ERROR_NOACCESS;
  Kernel& kernel = Owner();
  std::shared_ptr<Event> event;
  // With a completion routine the event field belongs to the caller.
  if (routine == nullptr && overlapped->hEvent != nullptr) {
    event = kernel.Object<Event>(overlapped->hEvent);
    if (!event) return ERROR_INVALID_HANDLE;
    event->Reset();
  }
  Store(overlapped->InternalHigh, 0);
  Store(overlapped->Internal, STATUS_PENDING);
  auto request = std::make_shared<IoRequest>(kind, buffer, length, overlapped, routine, kernel.CurrentThread(),
                                             std::move(event));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(pending_, [](const auto& r) { return r->Completed(); });
    pending_.push_back(request);
  }
  const DWORD error = StartIo(request);
  if (error != ERROR_SUCCESS) {
    request->completed_.store(true);
    Store(overlapped->Internal, StatusOf(error));
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase(pending_, request);
  }
  return error;
}

void IoTarget::CancelFrom(DWORD threadId) {
  Cancel([threadId](const IoRequest& request) { return request.IssuingThreadId() == threadId; });
}

void IoTarget::CancelAll() {
  Cancel([](const IoRequest&) { return true; });
}

void IoTarget::Cancel(const std::function<bool(const IoRequest&)>& matches) {
  std::vector<std::shared_ptr<IoRequest>> cancelled;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(pending_, [&](const auto& request) {
      if (request->Completed()) return true;
      if (!matches(*request)) return false;
      cancelled.push_back(request);
      return true;
    });
  }
  for (const auto& request : cancelled)
    if (request->Complete(ERROR_OPERATION_ABORTED, 0)) OnCancelled(*request);
}

}  // namespace platform

using platform::IoRequest;
using platform::IoTarget;

namespace {

BOOL IssueEx(HANDLE hFile, IoRequest::Kind kind, BYTE* buffer, DWORD length, LPOVERLAPPED overlapped,
             LPOVERLAPPED_COMPLETION_ROUTINE routine) {
  auto object = platform::HandleObject<platform::KernelObject>(hFile);
  if (!object) return FALSE;
  auto* target = dynamic_cast<IoTarget*>(object.get());
  const DWORD error =
      target == nullptr || routine == nullptr ? ERROR_INVALID_PARAMETER : target->Issue(kind, buffer, length, overlapped, routine);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL HasOverlappedIoCompleted(const OVERLAPPED* overlapped) {
  return std::atomic_ref<ULONG_PTR>(const_cast<OVERLAPPED*>(overlapped)->Internal).load() != STATUS_PENDING;
}

BOOL ReadFileEx(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPOVERLAPPED lpOverlapped,
                LPOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine) {
  return IssueEx(hFile, IoRequest::Kind::Read, static_cast<BYTE*>(lpBuffer), nNumberOfBytesToRead, lpOverlapped,
                 lpCompletionRoutine);
}

BOOL WriteFileEx(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPOVERLAPPED lpOverlapped,
                 LPOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine) {
  // The target only reads a write request's buffer.
  return IssueEx(hFile, IoRequest::Kind::Write, static_cast<BYTE*>(const_cast<void*>(lpBuffer)),
                 nNumberOfBytesToWrite, lpOverlapped, lpCompletionRoutine);
}

BOOL CancelIo(HANDLE hFile) {
  auto object = platform::HandleObject<platform::KernelObject>(hFile);
  if (!object) return FALSE;
  auto* target = dynamic_cast<IoTarget*>(object.get());
  if (target == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  target->CancelFrom(GetCurrentThreadId());
  return TRUE;
}

BOOL GetOverlappedResult(HANDLE, LPOVERLAPPED lpOverlapped, LPDWORD lpNumberOfBytesTransferred, BOOL bWait) {
  if (lpOverlapped == nullptr || lpNumberOfBytesTransferred == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!HasOverlappedIoCompleted(lpOverlapped)) {
    if (bWait == FALSE) {
      SetLastError(ERROR_IO_INCOMPLETE);
      return FALSE;
    }
    // Completion without a routine is reported through the event alone.
    if (lpOverlapped->hEvent == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (WaitForSingleObject(lpOverlapped->hEvent, INFINITE) != WAIT_OBJECT_0) return FALSE;
  }
  const ULONG_PTR status = std::atomic_ref<ULONG_PTR>(lpOverlapped->Internal).load();
  *lpNumberOfBytesTransferred = static_cast<DWORD>(std::atomic_ref<ULONG_PTR>(lpOverlapped->InternalHigh).load());
  if (status != 0) {
    SetLastError(static_cast<DWORD>(status & 0xFFFF));
    return FALSE;
  }
  return TRUE;
}
