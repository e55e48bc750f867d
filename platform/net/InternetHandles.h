// The machine's table of open WinINet handles. Closing a handle closes its children first; the
// table's end closes whatever programs left open and waits for every transfer thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/machine/Machine.h"
#include "platform/net/InternetHandle.h"

namespace platform {

class InternetHandles : public Machine::Component {
 public:
  ~InternetHandles() override;

  HINTERNET Add(std::shared_ptr<InternetHandle> handle);
  // Null, with ERROR_INVALID_HANDLE set, for a handle that is not open; with
  // ERROR_INTERNET_INCORRECT_HANDLE_TYPE for one of another kind.
  std::shared_ptr<InternetHandle> Find(HINTERNET value) const;
  template <class T>
  std::shared_ptr<T> FindAs(HINTERNET value) const;
  // False when the handle is not open.
  bool Close(HINTERNET value);
  // A transfer thread that could not be joined where it ended, joined later.
  void Keep(std::thread worker);

  // Test control.
  size_t OpenCount() const;

 private:
  void JoinKept();

  mutable std::mutex mutex_;
  std::map<DWORD_PTR, std::shared_ptr<InternetHandle>> open_;
  DWORD_PTR next_ = 0xCC0004;
  std::vector<std::thread> kept_;
};

}  // namespace platform
