/*
 * Hands out process ids and records which thread runs for which process, with one mutex over the
 * whole state. Start names a new id, BindCurrentThread accepts an id once it is named, and
 * CurrentId looks up the calling thread's binding. End just marks an id, so its name and bindings
 * stay readable afterwards.
 */
#include "platform/user/Processes.h"

#include "win/kernel.h"
#include "win/user.h"

namespace platform {

Processes::Processes() { names_.emplace(kProgramId, u""); }

DWORD Processes::Start(std::u16string imageName) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The first id given out is 0x0F4C + 4 = 0x0F50.
  const DWORD id = next_;
  next_ += 4;  // process ids are multiples of four
  names_.emplace(id, std::move(imageName));
  return id;
}

bool Processes::BindCurrentThread(DWORD processId) {
  const DWORD thread = GetCurrentThreadId();
  std::lock_guard<std::mutex> lock(mutex_);
  if (names_.count(processId) == 0) return false;
  threadProcess_[thread] = processId;
  return true;
}

DWORD Processes::CurrentId() const { return ProcessOfThread(GetCurrentThreadId()); }

DWORD Processes::ProcessOfThread(DWORD threadId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = threadProcess_.find(threadId);
  return it == threadProcess_.end() ? kProgramId : it->second;
}

void Processes::End(DWORD processId) {
  std::lock_guard<std::mutex> lock(mutex_);
  ended_.insert(processId);
}

bool Processes::Ended(DWORD processId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ended_.count(processId) != 0;
}

std::vector<std::pair<DWORD, std::u16string>> Processes::Running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::pair<DWORD, std::u16string>> running;
  // The map runs in id order, and the program under test has the lowest id, so it comes first.
  for (const auto& [id, name] : names_)
    if (ended_.count(id) == 0) running.emplace_back(id, name);
  return running;
}

std::u16string Processes::ImageName(DWORD processId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = names_.find(processId);
  return it == names_.end() ? std::u16string() : it->second;
}

}  // namespace platform

DWORD GetCurrentProcessId() { return platform::Machine::Current().Get<platform::Processes>().CurrentId(); }
