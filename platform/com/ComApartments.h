// The machine's record of COM initialisation, per thread, with a test control to make it fail.
#pragma once

#include <map>
#include <mutex>
#include <thread>

#include "platform/machine/Machine.h"
#include "win/com.h"

namespace platform {

class ComApartments : public Machine::Component {
 public:
  HRESULT Initialize(DWORD coInit);
  void Uninitialize();

  // Outstanding initialisations of the calling thread (0 when balanced).
  int Depth() const;
  // The next initialisation on any thread fails with this result (once).
  void FailNextInitialize(HRESULT result);
  // Uninitialize calls that had no matching initialisation.
  int UnbalancedUninitializeCount() const;
  // Initialisation attempts on any thread, failed ones included.
  int InitializeCount() const;

 private:
  struct ThreadState {
    int depth = 0;
    DWORD model = 0;
  };
  mutable std::mutex mutex_;
  std::map<std::thread::id, ThreadState> threads_;
  HRESULT nextFailure_ = S_OK;
  int unbalanced_ = 0;
  int attempts_ = 0;
};

}  // namespace platform
