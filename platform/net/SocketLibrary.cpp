/*
 * Provides Winsock's start, cleanup and last-error calls over a counter of successful starts kept
 * for the machine. WSAStartup checks its arguments before it counts, so a rejected call leaves
 * nothing for WSACleanup to undo.
 */
#include "platform/net/SocketLibrary.h"

#include <algorithm>
#include <cstring>

#include "win/errors.h"
#include "win/kernel.h"
#include "win/winsock.h"

namespace platform {

void SocketLibrary::FailStartup(int error) {
  std::lock_guard<std::mutex> lock(mutex_);
  failure_ = error;
}

int SocketLibrary::Start() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A forced failure returns before the count goes up.
  if (failure_ != 0) return failure_;
  ++starts_;
  return 0;
}

bool SocketLibrary::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The count stops at zero; WSACleanup turns this false into WSANOTINITIALISED.
  if (starts_ == 0) return false;
  --starts_;
  return true;
}

int SocketLibrary::Starts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return starts_;
}

}  // namespace platform

namespace {
platform::SocketLibrary& Library() { return platform::Machine::Current().Get<platform::SocketLibrary>(); }
}  // namespace

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
  if (lpWSAData == nullptr) return WSAEFAULT;
  const BYTE major = LOBYTE(wVersionRequested);
  const BYTE minor = HIBYTE(wVersionRequested);
  if (major == 0) return WSAVERNOTSUPPORTED;
  if (const int error = Library().Start(); error != 0) return error;
  std::memset(lpWSAData, 0, sizeof(*lpWSAData));
  // Requests above 2.2 are lowered to it and others are echoed: 3.0 gives 2.2, while 1.1 stays
  // 1.1. The major version is the low byte.
  const bool newer = major > 2 || (major == 2 && minor > 2);
  lpWSAData->wVersion = newer ? MAKEWORD(2, 2) : wVersionRequested;
  lpWSAData->wHighVersion = MAKEWORD(2, 2);
  std::strcpy(lpWSAData->szDescription, "WinSock 2.0");
  std::strcpy(lpWSAData->szSystemStatus, "Running");
  return 0;
}

int WSACleanup() {
  if (Library().Stop()) return 0;
  WSASetLastError(WSANOTINITIALISED);
  return SOCKET_ERROR;
}

// Socket errors share the thread's ordinary last error, so a later SetLastError replaces them.
int WSAGetLastError() { return static_cast<int>(GetLastError()); }
void WSASetLastError(int iError) { SetLastError(static_cast<DWORD>(iError)); }
