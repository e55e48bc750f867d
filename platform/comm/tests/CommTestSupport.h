// Overlapped transfers on a port handle, waited for as the modem code waits for them.
#pragma once

#include <string>

#include "win/comm.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/kernel.h"

namespace commtest {

struct Transfer {
  DWORD error = ERROR_SUCCESS;  // ERROR_SUCCESS or the failure
  std::string bytes;            // a read's bytes
  DWORD count = 0;              // bytes moved
};

inline Transfer Finish(HANDLE port, OVERLAPPED& overlapped, BOOL started) {
  Transfer result;
  if (!started && GetLastError() != ERROR_IO_PENDING) {
    result.error = GetLastError();
  } else if (!GetOverlappedResult(port, &overlapped, &result.count, TRUE)) {
    result.error = GetLastError();
  }
  CloseHandle(overlapped.hEvent);
  return result;
}

inline Transfer Write(HANDLE port, const std::string& bytes) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD done = 0;
  const BOOL started = WriteFile(port, bytes.data(), static_cast<DWORD>(bytes.size()), &done, &overlapped);
  return Finish(port, overlapped, started);
}

inline Transfer Read(HANDLE port, DWORD max) {
  std::string buffer(max, '\0');
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD done = 0;
  const BOOL started = ReadFile(port, buffer.data(), max, &done, &overlapped);
  Transfer result = Finish(port, overlapped, started);
  buffer.resize(result.count);
  result.bytes = buffer;
  return result;
}

inline HANDLE OpenPort(const char16_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
}

// The time-outs the modem code sets: reads return at once, writes may take 15 ms a byte + 100 ms.
inline bool SetModemTimeouts(HANDLE port) {
  COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 15, 100};
  return SetCommTimeouts(port, &timeouts) != FALSE;
}

inline DWORD Waiting(HANDLE port) {
  COMSTAT status{};
  DWORD errors = 0;
  return ClearCommError(port, &errors, &status) ? status.cbInQue : MAXDWORD;
}

}  // namespace commtest
