// The hooks threads set on their own windows: only the creation notice of the
// computer-based-training hook, which a framework uses to take a window over before its first
// message. Each thread's hooks run newest first; each passes on with CallNextHookEx.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/user.h"

namespace platform {

class Hooks : public Machine::Component {
 public:
  HHOOK Set(int kind, HOOKPROC proc, DWORD threadId);
  bool Remove(HHOOK hook);
  // The hook after `hook` in its thread's chain; null at the end.
  HOOKPROC Next(HHOOK hook, HHOOK& next) const;
  // Runs the calling thread's creation hooks; true when one refused the window.
  bool RefuseCreation(HWND hwnd, CREATESTRUCTW& create);

 private:
  struct Entry {
    HHOOK handle;
    int kind;
    HOOKPROC proc;
  };
  mutable std::mutex mutex_;
  std::map<DWORD, std::vector<Entry>> chains_;  // per thread, newest first
  UINT_PTR nextHandle_ = 0x00040001;
};

}  // namespace platform
