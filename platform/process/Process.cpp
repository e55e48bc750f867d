/*
 * Ends a process once, under the kernel's state change.
 */
#include "platform/process/Process.h"

namespace platform {

void Process::End(DWORD exitCode) {
  ChangeState([&] {
    if (ended_.load()) return;
    // Stored before the flag, so a reader without the lock that sees the process ended also gets
    // its final code.
    exitCode_.store(exitCode);
    ended_.store(true);
  });
}

}  // namespace platform
