/*
 * Runs the blocking and waking of one machine's threads. Wait tests its conditions under
 * stateMutex_, sleeps on changed_ and starts its tests over after each wake-up. Object changes,
 * queued APCs and thread ends go through ChangeState, and clock changes arrive through the hook
 * set in the constructor, so they reach sleeping threads the same way. Names and threads have
 * mutexes of their own, apart from the state lock.
 */
#include "platform/kernel/Kernel.h"

#include <algorithm>
#include <system_error>

#include "platform/kernel/Thread.h"
#include "win/errors.h"

namespace platform {

void KernelObject::ChangeState(const std::function<void()>& change) { kernel_.ChangeState(change); }

Kernel::Kernel(Machine& machine) : clock_(machine.Get<MachineClock>()) {
  clock_.SetChangeHook([this] { WakeWaiters(); });
}

Kernel::~Kernel() {
  // The clock calls its hook under the mutex this takes, so once it returns no clock change is
  // still running inside this kernel.
  clock_.SetChangeHook(nullptr);
  std::vector<std::thread> started;
  {
    std::lock_guard<std::mutex> lock(threadsMutex_);
    // Swapped out so that the joins hold no lock: a running thread may need threadsMutex_ in
    // CurrentThread, and joining it under that lock would deadlock.
    started.swap(started_);
  }
  for (auto& thread : started) thread.join();
}

Kernel& Kernel::Current() { return Machine::Current().Get<Kernel>(); }

std::shared_ptr<KernelObject> Kernel::Object(HANDLE handle) {
  // The pseudo handle is one constant for all threads, so it is resolved by who calls, not through
  // the table.
  if (handle == GetCurrentThread()) return CurrentThread();
  return handles_.Find(handle);
}

std::shared_ptr<KernelObject> Kernel::Named(std::u16string_view name,
                                            const std::function<std::shared_ptr<KernelObject>()>& make,
                                            bool& existed) {
  // Held across `make`, so two threads cannot both miss a name and register two objects. `make`
  // must therefore not call Named itself.
  std::lock_guard<std::mutex> lock(namesMutex_);
  auto it = names_.find(name);
  if (it != names_.end()) {
    // Names hold weak pointers and keep nothing alive; an expired entry counts as absent and is
    // overwritten below.
    if (auto object = it->second.lock()) {
      existed = true;
      return object;
    }
  }
  existed = false;
  auto object = make();
  names_.insert_or_assign(std::u16string(name), object);
  return object;
}

// The empty lock scope waits out a thread that has tested its conditions but is not yet asleep;
// without it the notification could fall into that gap and be lost.
void Kernel::WakeWaiters() {
  { std::lock_guard<std::mutex> lock(stateMutex_); }
  changed_.notify_all();
}

void Kernel::ChangeState(const std::function<void()>& change) {
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    change();
  }
  changed_.notify_all();
}

bool Kernel::TrySatisfy(std::span<const std::shared_ptr<KernelObject>> objects, bool waitAll, DWORD threadId,
                        DWORD& result) {
  // An empty set would otherwise satisfy `waitAll` at once; this way a wait without objects ends
  // by `wakeWhen`, an APC or its time-out.
  if (objects.empty()) return false;
  if (waitAll) {
    // Two passes, so that nothing is consumed until all objects are signalled.
    for (const auto& object : objects)
      if (!object->IsSignalled(threadId)) return false;
    for (const auto& object : objects) object->OnWaitSatisfied(threadId);
    result = WAIT_OBJECT_0;
    return true;
  }
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->IsSignalled(threadId)) {
      objects[i]->OnWaitSatisfied(threadId);
      result = WAIT_OBJECT_0 + static_cast<DWORD>(i);
      return true;
    }
  }
  return false;
}

DWORD Kernel::Wait(std::span<const std::shared_ptr<KernelObject>> objects, bool waitAll, DWORD timeoutMs,
                   bool alertable, const std::function<bool()>& wakeWhen) {
  const std::shared_ptr<Thread> self = CurrentThread();
  const bool timed = timeoutMs != INFINITE;
  // Fixed once in machine uptime, so wake-ups do not extend the wait: 500 ms begun at uptime 60 s
  // ends at 60.5 s.
  const MachineClock::Duration deadline = clock_.Uptime() + std::chrono::milliseconds(timed ? timeoutMs : 0);
  std::unique_lock<std::mutex> lock(stateMutex_);
  for (;;) {
    DWORD result = WAIT_FAILED;
    // The order of the tests settles ties: objects, `wakeWhen`, APCs, then the time-out, so a
    // time-out of 0 still polls everything once.
    if (TrySatisfy(objects, waitAll, self->Id(), result)) return result;
    if (wakeWhen && wakeWhen()) return WAIT_OBJECT_0 + static_cast<DWORD>(objects.size());
    if (alertable && !self->apcs_.empty()) {
      // Only the APCs queued so far: one that queues another (a read re-issued from its own
      // completion) must not keep the thread here forever.
      std::vector<std::function<void()>> apcs;
      apcs.swap(self->apcs_);
      // An APC may call back into the kernel, which would deadlock on the state lock.
      lock.unlock();
      for (auto& apc : apcs) apc();
      return WAIT_IO_COMPLETION;
    }
    if (timed && clock_.Uptime() >= deadline) return WAIT_TIMEOUT;
    const MachineClock::Mode mode = clock_.GetMode();
    if (timed && (mode == MachineClock::Mode::AutoAdvance || mode == MachineClock::Mode::Stepping)) {
      // AdvanceTo runs the change hook, which takes stateMutex_. The next pass tests the objects
      // before the deadline, so a signal that came meanwhile wins.
      lock.unlock();
      clock_.AdvanceTo(deadline);
      lock.lock();
      continue;
    }
    ++waiting_;
    if (timed && mode == MachineClock::Mode::Real)
      changed_.wait_until(lock, clock_.HostDeadline(deadline));
    else
      changed_.wait(lock);  // the clock's change hook wakes timed waits on a manual clock
    --waiting_;
  }
}

int Kernel::WaitingThreads() {
  std::lock_guard<std::mutex> lock(stateMutex_);
  return waiting_;
}

DWORD Kernel::WaitForHandles(std::span<const HANDLE> handles, bool waitAll, DWORD timeoutMs, bool alertable,
                             const std::function<bool()>& wakeWhen) {
  if (handles.size() > MAXIMUM_WAIT_OBJECTS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<KernelObject>> objects;
  objects.reserve(handles.size());
  for (HANDLE handle : handles) {
    auto object = Object(handle);
    if (!object || !object->Waitable()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    // Compares objects, not handles, so two handles to one mutex are caught too; it would
    // otherwise be taken twice by one wait.
    if (waitAll && std::find(objects.begin(), objects.end(), object) != objects.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }
  return Wait(objects, waitAll, timeoutMs, alertable, wakeWhen);
}

std::shared_ptr<Thread> Kernel::CurrentThread() {
  const DWORD id = Thread::CurrentId();
  std::lock_guard<std::mutex> lock(threadsMutex_);
  auto& thread = threads_[id];
  if (!thread) thread = std::make_shared<Thread>(*this, id, AllProcessors());
  return thread;
}

std::shared_ptr<Thread> Kernel::FindThread(DWORD id) {
  std::lock_guard<std::mutex> lock(threadsMutex_);
  auto it = threads_.find(id);
  return it == threads_.end() ? nullptr : it->second;
}

DWORD_PTR Kernel::AllProcessors() const {
  const DWORD count = std::min<DWORD>(processors_.load(), sizeof(DWORD_PTR) * 8);
  // Shifting by the full width is undefined, hence the separate case. A count of 2 gives (1 << 2)
  // - 1 = 3.
  return count >= sizeof(DWORD_PTR) * 8 ? ~DWORD_PTR{0} : (DWORD_PTR{1} << count) - 1;
}

std::shared_ptr<Thread> Kernel::StartThread(LPTHREAD_START_ROUTINE start, LPVOID parameter) {
  // Held until the thread is registered, so a new thread that calls CurrentThread finds this
  // object instead of making a second one for its id.
  std::lock_guard<std::mutex> lock(threadsMutex_);
  if (failThreads_ > 0) {
    --failThreads_;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto thread = std::make_shared<Thread>(*this, Thread::NewId(), AllProcessors());
  try {
    started_.emplace_back([this, thread, start, parameter] {
      Thread::AdoptId(thread->Id());
      const DWORD code = start(parameter);
      // Declared outside the change so that the dropped APCs, and whatever they hold, are
      // destroyed after the state lock is released.
      std::vector<std::function<void()>> dropped;
      ChangeState([&] {
        thread->exitCode_.store(code);
        thread->ended_.store(true);
        dropped.swap(thread->apcs_);
      });
    });
  } catch (const std::system_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  threads_.emplace(thread->Id(), thread);
  return thread;
}

bool Kernel::QueueApc(Thread& thread, std::function<void()> apc) {
  bool queued = false;
  ChangeState([&] {
    // Tested under the lock that also guards the thread's end, so no APC is accepted after the
    // last ones were dropped.
    if (thread.ended_.load()) return;
    thread.apcs_.push_back(std::move(apc));
    queued = true;
  });
  return queued;
}

void Kernel::FailThreadCreation(int count) {
  std::lock_guard<std::mutex> lock(threadsMutex_);
  failThreads_ = count;
}

}  // namespace platform
