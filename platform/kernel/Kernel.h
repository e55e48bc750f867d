// The kernel of one machine: its handle table, named objects, threads and the wait that every
// wait function (and the message-queue waits of the user area) is built on.
//
// One state lock guards every object's signalled state; waiting threads sleep on one condition
// and test their conditions again whenever any state, or the clock, changes.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/kernel/HandleTable.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/MachineClock.h"
#include "platform/machine/Machine.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace platform {

class Thread;

class Kernel : public Machine::Component {
 public:
  explicit Kernel(Machine& machine);
  // Waits for the threads that CreateThread started on this machine.
  ~Kernel() override;

  static Kernel& Current();

  HandleTable& Handles() { return handles_; }
  MachineClock& Clock() { return clock_; }

  // The object a handle names, the current thread's pseudo handle included; null when none.
  std::shared_ptr<KernelObject> Object(HANDLE handle);
  template <class T>
  std::shared_ptr<T> Object(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(Object(handle));
  }

  // Named objects. Returns the live object of that name, else registers the one `make` returns.
  // `existed` tells which.
  std::shared_ptr<KernelObject> Named(std::u16string_view name,
                                      const std::function<std::shared_ptr<KernelObject>()>& make, bool& existed);

  // The wait behind every wait function. Ends with WAIT_OBJECT_0 + i for the lowest signalled
  // object (or all of them, with `waitAll`), WAIT_OBJECT_0 + count when `wakeWhen` holds,
  // WAIT_IO_COMPLETION after running the thread's queued APCs (alertable only) or WAIT_TIMEOUT.
  // `wakeWhen` is tested under the state lock; whoever makes it true calls WakeWaiters
  // afterwards, holding no lock that `wakeWhen` takes. A time-out of INFINITE never ends.
  DWORD Wait(std::span<const std::shared_ptr<KernelObject>> objects, bool waitAll, DWORD timeoutMs,
             bool alertable, const std::function<bool()>& wakeWhen = {});
  // The same on handles: WAIT_FAILED with ERROR_INVALID_HANDLE for a handle that is not open or
  // cannot be waited on, ERROR_INVALID_PARAMETER for too many handles or, with `waitAll`, one
  // object named twice.
  DWORD WaitForHandles(std::span<const HANDLE> handles, bool waitAll, DWORD timeoutMs, bool alertable,
                       const std::function<bool()>& wakeWhen = {});
  // Every waiting thread tests its conditions again.
  void WakeWaiters();
  // Runs `change` under the state lock, then wakes waiters.
  void ChangeState(const std::function<void()>& change);

  // Threads. Every OS thread that calls into the kernel has a Thread object; only those started
  // by StartThread end and become signalled.
  std::shared_ptr<Thread> CurrentThread();
  std::shared_ptr<Thread> FindThread(DWORD id);
  // CreateThread's work: null (and the last error) when the machine refuses.
  std::shared_ptr<Thread> StartThread(LPTHREAD_START_ROUTINE start, LPVOID parameter);
  // Queues `apc` to run in the next alertable wait of `thread`; false when the thread has ended.
  bool QueueApc(Thread& thread, std::function<void()> apc);

  // Test controls.
  // Threads blocked in a wait right now, so a test can tell that a thread has started waiting.
  int WaitingThreads();
  // The next `count` thread creations fail with ERROR_NOT_ENOUGH_MEMORY.
  void FailThreadCreation(int count);
  DWORD ProcessorCount() const { return processors_.load(); }
  void SetProcessorCount(DWORD count) { processors_ = count; }
  // The affinity mask of every processor.
  DWORD_PTR AllProcessors() const;

 private:
  bool TrySatisfy(std::span<const std::shared_ptr<KernelObject>> objects, bool waitAll, DWORD threadId,
                  DWORD& result);

  MachineClock& clock_;
  HandleTable handles_;
  std::atomic<DWORD> processors_{2};

  std::mutex stateMutex_;
  std::condition_variable changed_;
  int waiting_ = 0;  // under stateMutex_

  std::mutex namesMutex_;
  std::map<std::u16string, std::weak_ptr<KernelObject>, std::less<>> names_;

  std::mutex threadsMutex_;
  std::unordered_map<DWORD, std::shared_ptr<Thread>> threads_;
  std::vector<std::thread> started_;
  int failThreads_ = 0;
};

// The object of type T that `handle` names on the current machine; null, with the last error set
// to ERROR_INVALID_HANDLE, when there is none.
template <class T>
std::shared_ptr<T> HandleObject(HANDLE handle) {
  auto object = Kernel::Current().Object<T>(handle);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

}  // namespace platform
