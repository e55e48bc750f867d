// The programs running on the machine, as far as windows care: each has a process id, and each
// thread runs for one of them. Threads run for the program under test unless a test binds them
// to another simulated program (a media player, a second instance of the panel).
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/types.h"

namespace platform {

class Processes : public Machine::Component {
 public:
  // The process id of the program under test.
  static constexpr DWORD kProgramId = 0x0F4C;

  Processes();

  // A new simulated program; returns its process id.
  DWORD Start(std::u16string imageName);
  // The calling thread runs for `processId` from now on; false for an id never started.
  bool BindCurrentThread(DWORD processId);
  DWORD CurrentId() const;
  // The image name a program was started with ("" for the program under test or an unknown id).
  std::u16string ImageName(DWORD processId) const;
  // The process a thread runs for (the program under test for a thread never bound).
  DWORD ProcessOfThread(DWORD threadId) const;
  // The programs started and not ended, the program under test first, by process id.
  std::vector<std::pair<DWORD, std::u16string>> Running() const;
  // A program that has ended, or is ending after a crash: what it served answers no more.
  void End(DWORD processId);
  bool Ended(DWORD processId) const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<DWORD, DWORD> threadProcess_;  // thread id -> process id
  std::map<DWORD, std::u16string> names_;
  std::set<DWORD> ended_;
  DWORD next_ = kProgramId + 4;
};

}  // namespace platform
