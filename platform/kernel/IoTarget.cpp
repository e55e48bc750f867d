/*
 * Runs overlapped reads and writes. IoTarget::Issue marks the OVERLAPPED pending, lists an
 * IoRequest and hands it to StartIo; the request later ends through CompleteRead, Complete or a
 * cancel, which all meet in Finish. Finish stores the result, then queues the completion routine
 * to the issuing thread or sets the event. The Win32 functions at the end translate handles and
 * errors for this path.
 */
#include "platform/kernel/IoTarget.h"

#include <algorithm>

#include "platform/kernel/Event.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/Thread.h"

namespace platform {

namespace {
// A finished transfer's status: 0, or the error in the Win32 facility, as Windows keeps it.
constexpr ULONG_PTR kErrorStatus = 0xC0070000u;

// The fields are plain integers in the caller's structure, yet one thread may poll them while
// another completes the transfer, hence the atomic access.
void Store(ULONG_PTR& field, ULONG_PTR value) { std::atomic_ref<ULONG_PTR>(field).store(value); }
ULONG_PTR Load(const ULONG_PTR& field) { return std::atomic_ref<ULONG_PTR>(const_cast<ULONG_PTR&>(field)).load(); }
}  // namespace

void SetOverlappedResult(OVERLAPPED& overlapped, DWORD error, DWORD bytes) {
  // The byte count goes first, because OverlappedResult reads Internal first: whoever sees a
  // finished status also sees its count. ERROR_OPERATION_ABORTED (995, 0x3E3) is stored as
  // 0xC00703E3, and the low 16 bits give 995 back.
  Store(overlapped.InternalHigh, bytes);
  Store(overlapped.Internal, error == ERROR_SUCCESS ? 0 : (kErrorStatus | (error & 0xFFFF)));
}

// While the transfer is pending, bytes is left untouched.
DWORD OverlappedResult(const OVERLAPPED& overlapped, DWORD& bytes) {
  const ULONG_PTR status = Load(overlapped.Internal);
  if (status == STATUS_PENDING) return ERROR_IO_INCOMPLETE;
  bytes = static_cast<DWORD>(Load(overlapped.InternalHigh));
  return static_cast<DWORD>(status & 0xFFFF);
}

// A write's bytes are copied here, so later changes to the caller's buffer don't affect the
// request. A read keeps only the pointer, which must stay valid until completion.
IoRequest::IoRequest(Kind kind, BYTE* buffer, DWORD length, OVERLAPPED* overlapped,
                     LPOVERLAPPED_COMPLETION_ROUTINE routine, std::shared_ptr<Thread> issuer,
                     std::shared_ptr<Event> event)
    : kind_(kind),
      buffer_(buffer),
      length_(length),
      writeData_(kind == Kind::Write && buffer != nullptr ? std::vector<BYTE>(buffer, buffer + length)
                                                          : std::vector<BYTE>()),
      overlapped_(overlapped),
      routine_(routine),
      issuer_(std::move(issuer)),
      event_(std::move(event)) {}

DWORD IoRequest::IssuingThreadId() const { return issuer_->Id(); }

// Data beyond the requested length is cut off: 10 bytes offered to a 4-byte read deliver 4. The
// result tells whether this call was the one that finished the request.
bool IoRequest::CompleteRead(std::span<const BYTE> data, DWORD error) {
  const DWORD bytes = static_cast<DWORD>(std::min<std::size_t>(data.size(), length_));
  return Finish(error, data.first(bytes), bytes);
}

// A read ended this way reports 0 bytes, as no data comes with it; a write's count is capped at
// its length.
bool IoRequest::Complete(DWORD error, DWORD bytes) {
  return Finish(error, {}, kind_ == Kind::Read ? 0 : std::min(bytes, length_));
}

bool IoRequest::Finish(DWORD error, std::span<const BYTE> data, DWORD bytes) {
  // The first completion wins. When a cancel races with a transfer, the loser returns here without
  // touching the buffer or the OVERLAPPED, which the caller may already be using again.
  if (completed_.exchange(true)) return false;
  if (!data.empty()) std::copy(data.begin(), data.end(), buffer_);
  SetOverlappedResult(*overlapped_, error, bytes);
  if (routine_ != nullptr) {
    // The routine must run on the issuing thread, so it is queued there instead of being called
    // here. The lambda copies what it needs and doesn't depend on the request staying alive.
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
    // Clears a signal left from an earlier transfer, which would otherwise end a wait for this one
    // too soon.
    event->Reset();
  }
  Store(overlapped->InternalHigh, 0);
  Store(overlapped->Internal, STATUS_PENDING);
  auto request = std::make_shared<IoRequest>(kind, buffer, length, overlapped, routine, kernel.CurrentThread(),
                                             std::move(event));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Finish doesn't remove a request from pending_, so finished ones are dropped here and in
    // Cancel.
    std::erase_if(pending_, [](const auto& r) { return r->Completed(); });
    pending_.push_back(request);
  }
  // The request is listed before it starts, so a cancel can find it at once, and mutex_ is free
  // while StartIo runs.
  const DWORD error = StartIo(request);
  if (error != ERROR_SUCCESS) {
    // A failed start is reported by the return value alone: setting the flag directly bypasses
    // Finish, so no routine is queued and no event set.
    request->completed_.store(true);
    SetOverlappedResult(*overlapped, error, 0);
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
  // Completed outside mutex_, since this sets events, queues routines and calls OnCancelled. A
  // request that finished in the meantime makes Complete return false and gets no OnCancelled.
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
  return platform::Load(overlapped->Internal) != STATUS_PENDING;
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
  auto target = platform::HandleObject<IoTarget>(hFile);
  if (!target) return FALSE;
  target->CancelFrom(GetCurrentThreadId());
  return TRUE;
}

// The handle is ignored; the outcome comes from the OVERLAPPED alone. Without bWait, a pending
// transfer fails with ERROR_IO_INCOMPLETE.
BOOL GetOverlappedResult(HANDLE, LPOVERLAPPED lpOverlapped, LPDWORD lpNumberOfBytesTransferred, BOOL bWait) {
  if (lpOverlapped == nullptr || lpNumberOfBytesTransferred == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!HasOverlappedIoCompleted(lpOverlapped) && bWait != FALSE) {
    // Completion without a routine is reported through the event alone.
    if (lpOverlapped->hEvent == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (WaitForSingleObject(lpOverlapped->hEvent, INFINITE) != WAIT_OBJECT_0) return FALSE;
  }
  const DWORD error = platform::OverlappedResult(*lpOverlapped, *lpNumberOfBytesTransferred);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}
