// What the WinINet tests share: a status callback that records into the context it is given,
// and the handle trees they open.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "win/errors.h"
#include "win/wininet.h"

namespace nettest {

struct StatusEvent {
  DWORD status = 0;
  std::thread::id thread;
  DWORD_PTR result = 0;
  DWORD error = 0;
};

// The context every handle of a test is made with.
struct StatusLog {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<StatusEvent> events;

  static void Callback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information, DWORD length) {
    auto* log = reinterpret_cast<StatusLog*>(context);
    StatusEvent event{status, std::this_thread::get_id(), 0, 0};
    if (length >= sizeof(INTERNET_ASYNC_RESULT)) {
      const auto* result = static_cast<const INTERNET_ASYNC_RESULT*>(information);
      event.result = result->dwResult;
      event.error = result->dwError;
    }
    std::lock_guard<std::mutex> lock(log->mutex);
    log->events.push_back(event);
    log->changed.notify_all();
  }

  DWORD_PTR Context() { return reinterpret_cast<DWORD_PTR>(this); }

  // The first completion, waiting for it up to `limit`; status 0 when none came.
  StatusEvent WaitCompletion(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::unique_lock<std::mutex> lock(mutex);
    StatusEvent found;
    changed.wait_for(lock, limit, [&] {
      for (const auto& event : events)
        if (event.status == INTERNET_STATUS_REQUEST_COMPLETE) found = event;
      return found.status != 0;
    });
    return found;
  }
  size_t Count(DWORD status) {
    std::lock_guard<std::mutex> lock(mutex);
    size_t count = 0;
    for (const auto& event : events) count += event.status == status ? 1 : 0;
    return count;
  }
};

// A session, a connection to 127.0.0.1 and one request on it.
struct RequestTree {
  HINTERNET session = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;

  RequestTree(StatusLog& log, int port, const char16_t* verb, const char16_t* path, DWORD sessionFlags,
              DWORD requestFlags = 0, DWORD access = INTERNET_OPEN_TYPE_PRECONFIG) {
    session = InternetOpenW(u"Enrolla", access, nullptr, nullptr, sessionFlags);
    InternetSetStatusCallback(session, &StatusLog::Callback);
    connection = InternetConnectW(session, u"127.0.0.1", static_cast<INTERNET_PORT>(port), nullptr, nullptr,
                                  INTERNET_SERVICE_HTTP, 0, log.Context());
    request = HttpOpenRequestW(connection, verb, path, nullptr, nullptr, nullptr, requestFlags, log.Context());
  }
  ~RequestTree() {
    if (session != nullptr) InternetCloseHandle(session);
  }
};

// The number HttpQueryInfoW gives, or the error as a negative number.
inline long long QueryNumber(HINTERNET request, DWORD info) {
  DWORD value = 0;
  DWORD size = sizeof(value);
  if (!HttpQueryInfoW(request, info | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr)) return -static_cast<long long>(GetLastError());
  return value;
}

inline std::string ReadAll(HINTERNET request) {
  std::string body;
  char buffer[7];
  DWORD read = 0;
  while (InternetReadFile(request, buffer, sizeof(buffer), &read) && read > 0) body.append(buffer, read);
  return body;
}

}  // namespace nettest
