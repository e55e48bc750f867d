// The base of every object a HANDLE can name: events, mutexes, threads, and the objects other
// areas define (files, devices, serial ports, processes).
//
// An object lives as long as a handle, a wait or an I/O request holds it. Its signalled state is
// read and consumed under the kernel's state lock, so a wait on several objects sees them all at
// one instant; an object that changes its own state does so through ChangeState.
#pragma once

#include <atomic>
#include <functional>

#include "win/types.h"

namespace platform {

class Kernel;

class KernelObject {
 public:
  explicit KernelObject(Kernel& kernel) : kernel_(kernel) {}
  virtual ~KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;

  Kernel& Owner() const { return kernel_; }

  // Waiting. Both hooks run under the kernel's state lock: keep them short, take no other lock
  // that is ever held while calling into the kernel.
  // Whether a wait may name this object at all (WAIT_FAILED with ERROR_INVALID_HANDLE if not).
  virtual bool Waitable() const { return false; }
  // Whether a wait by `threadId` would be satisfied now.
  virtual bool IsSignalled(DWORD threadId) const {
    (void)threadId;
    return false;
  }
  // The wait by `threadId` was satisfied by this object: consume the signal (auto-reset) or take
  // ownership (mutex).
  virtual void OnWaitSatisfied(DWORD threadId) { (void)threadId; }

  // The last handle to the object was closed. Runs on the closing thread, outside every kernel
  // lock; the object itself may live on while waits or I/O requests still hold it.
  virtual void OnLastHandleClosed() {}

 protected:
  // Runs `change` under the kernel's state lock, then lets every waiting thread test its
  // conditions again. Use it for any change of what IsSignalled reports.
  void ChangeState(const std::function<void()>& change);

 private:
  friend class HandleTable;
  Kernel& kernel_;
  std::atomic<int> handles_{0};  // handles naming the object, kept by the handle table
};

}  // namespace platform
