/*
 * Prints the reason to stderr, flushes it and aborts without returning.
 */
#include <cstdio>
#include <cstdlib>

#include "win/ntkernel.h"

namespace platform {

void BugCheck(const char* reason) {
  std::fprintf(stderr, "*** STOP: %s\n", reason);
  std::fflush(stderr);
  std::abort();
}

}  // namespace platform
