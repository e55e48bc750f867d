// A WinINet handle: a session, a connection under a session, or a request under a connection.
// A child takes its parent's status callback when it is made; callbacks go to handles made with a
// non-zero context. Closing marks the handle, stops its work and waits until no callback for it
// runs on another thread; none starts after that.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "win/wininet.h"

namespace platform {

class InternetHandle {
 public:
  enum class Kind { Session, Connection, Request };

  InternetHandle(Kind kind, std::shared_ptr<InternetHandle> parent, DWORD_PTR context);
  virtual ~InternetHandle() = default;
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;

  Kind GetKind() const { return kind_; }
  const std::shared_ptr<InternetHandle>& Parent() const { return parent_; }
  bool Descends(const InternetHandle& ancestor) const;
  DWORD_PTR Context() const { return context_; }
  HINTERNET Value() const { return value_; }
  void SetValue(HINTERNET value) { value_ = value; }

  // The previous callback.
  INTERNET_STATUS_CALLBACK SetCallback(INTERNET_STATUS_CALLBACK callback);
  INTERNET_STATUS_CALLBACK Callback() const;

  // The status callback, unless there is none, the context is 0 or the handle is closed.
  void Notify(DWORD status, LPVOID information, DWORD length);
  void Close();
  bool Closed() const;

 protected:
  // Ends the handle's work; called once, by Close, before it waits.
  virtual void Stop() {}

 private:
  const Kind kind_;
  const std::shared_ptr<InternetHandle> parent_;
  const DWORD_PTR context_;
  HINTERNET value_ = nullptr;

  mutable std::mutex mutex_;
  std::condition_variable callbackEnded_;
  INTERNET_STATUS_CALLBACK callback_ = nullptr;
  bool closed_ = false;
  std::vector<std::thread::id> inCallback_;
};

}  // namespace platform
