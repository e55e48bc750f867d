// The machine's socket library as programs start and end it, with the test control that makes
// its start fail.
#pragma once

#include <mutex>

#include "platform/machine/Machine.h"

namespace platform {

class SocketLibrary : public Machine::Component {
 public:
  // Test control: every WSAStartup from now on fails with this error (0: they succeed again).
  void FailStartup(int error);

  // WSAStartup's and WSACleanup's bookkeeping: the error, or 0.
  int Start();
  bool Stop();
  int Starts() const;

 private:
  mutable std::mutex mutex_;
  int failure_ = 0;
  int starts_ = 0;
};

}  // namespace platform
