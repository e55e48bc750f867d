// Overlapped I/O for objects of other areas (devices, serial ports, files opened for overlapped
// use).
//
// An area derives its object from IoTarget and implements StartIo. ReadFileEx, WriteFileEx and
// overlapped ReadFile/WriteFile hand it one IoRequest each; the target completes the request
// now or later, from any thread, with IoRequest::CompleteRead or Complete. Completion stores the result in the
// caller's OVERLAPPED, then queues the caller's completion routine as an APC to the thread that
// issued the request (it runs in that thread's next alertable wait), or, without a routine,
// signals the OVERLAPPED's event. CancelIo completes the calling thread's requests on the
// handle with ERROR_OPERATION_ABORTED; closing the last handle cancels every request.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/kernel/KernelObject.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace platform {

class Event;
class Thread;

// OVERLAPPED.Internal holds STATUS_PENDING while a transfer runs, then its result in a form that
// no error can be mistaken for "pending". Everyone who fills in or reads an OVERLAPPED uses these.
void SetOverlappedResult(OVERLAPPED& overlapped, DWORD error, DWORD bytes);
// The error of a finished transfer (ERROR_SUCCESS when it succeeded) and its byte count;
// ERROR_IO_INCOMPLETE while it runs.
DWORD OverlappedResult(const OVERLAPPED& overlapped, DWORD& bytes);

// One transfer. The target never touches the caller's memory: it gets a copy of the bytes to
// write, and a read's data is copied to the caller only by the completion that wins, so a
// request that was cancelled (and whose buffer the caller may have freed) is never written.
class IoRequest {
 public:
  enum class Kind { Read, Write };

  IoRequest(Kind kind, BYTE* buffer, DWORD length, OVERLAPPED* overlapped, LPOVERLAPPED_COMPLETION_ROUTINE routine,
            std::shared_ptr<Thread> issuer, std::shared_ptr<Event> event);
  IoRequest(const IoRequest&) = delete;
  IoRequest& operator=(const IoRequest&) = delete;

  Kind Type() const { return kind_; }
  // Bytes to read at most, or to write.
  DWORD Length() const { return length_; }
  // A write's bytes (empty for a read).
  std::span<const BYTE> WriteData() const { return writeData_; }
  DWORD IssuingThreadId() const;

  // Each finishes the request once, from any thread; later calls do nothing and return false.
  // A read: copies at most Length() bytes of `data` to the caller and reports that many.
  bool CompleteRead(std::span<const BYTE> data, DWORD error = ERROR_SUCCESS);
  // A write (at most Length() bytes reported), or a failure of either kind (a read reports 0).
  bool Complete(DWORD error, DWORD bytes = 0);
  bool Completed() const { return completed_.load(); }

 private:
  friend class IoTarget;
  bool Finish(DWORD error, std::span<const BYTE> data, DWORD bytes);

  Kind kind_;
  BYTE* buffer_;
  DWORD length_;
  std::vector<BYTE> writeData_;
  OVERLAPPED* overlapped_;
  LPOVERLAPPED_COMPLETION_ROUTINE routine_;
  std::shared_ptr<Thread> issuer_;
  std::shared_ptr<Event> event_;
  std::atomic<bool> completed_{false};
};

class IoTarget : public KernelObject {
 public:
  using KernelObject::KernelObject;

  // Issues one transfer on this object for the calling thread (see the top of this file).
  // Returns ERROR_SUCCESS when the target took the request (it may have completed already),
  // else the error with which the target refused it; a refused request never completes.
  DWORD Issue(IoRequest::Kind kind, BYTE* buffer, DWORD length, OVERLAPPED* overlapped,
              LPOVERLAPPED_COMPLETION_ROUTINE routine);
  // Completes the pending requests of thread `threadId` with ERROR_OPERATION_ABORTED.
  void CancelFrom(DWORD threadId);
  void CancelAll();

  // An area that overrides this calls it too.
  void OnLastHandleClosed() override { CancelAll(); }

 protected:
  // Takes a request: return ERROR_SUCCESS and complete it (now or later), or return an error to
  // refuse it. A cancelled request is already complete when the target gets to it; completing it
  // again does nothing.
  virtual DWORD StartIo(const std::shared_ptr<IoRequest>& request) = 0;
  // A request was cancelled; a target that keeps a queue may drop it here. Any thread.
  virtual void OnCancelled(const IoRequest& request) { (void)request; }

 private:
  void Cancel(const std::function<bool(const IoRequest&)>& matches);

  std::mutex mutex_;
  std::vector<std::shared_ptr<IoRequest>> pending_;
};

}  // namespace platform
