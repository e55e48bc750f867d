// A request handle: the verb, the object, its flags; each send runs one HttpTransfer, on a
// worker thread for an asynchronous session and on the caller's thread otherwise, and ends with
// INTERNET_STATUS_REQUEST_COMPLETE. The response is then read and queried here.
#pragma once

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpTransfer.h"
#include "platform/net/InternetSession.h"

namespace platform {

class InternetHandles;

class HttpRequest : public InternetHandle {
 public:
  HttpRequest(std::shared_ptr<InternetConnection> connection, std::string verb, std::string object,
              std::vector<std::string> headers, DWORD flags, DWORD_PTR context);
  ~HttpRequest() override;

  bool Secure() const { return (flags_ & INTERNET_FLAG_SECURE) != 0; }
  // "host:port" of the proxy the request goes through; empty for none.
  std::string Proxy() const;
  // The shared pointer the worker keeps the request alive by.
  void SetSelf(std::weak_ptr<HttpRequest> self) { self_ = std::move(self); }

  // HttpSendRequestW's work: TRUE, or FALSE with the error to set (ERROR_IO_PENDING when the
  // transfer goes on on its own thread).
  BOOL Send(std::vector<std::string> headers, std::string body, InternetHandles& handles, DWORD& error);

  // The answer, once the request has completed.
  std::optional<int> Status() const;
  // ERROR_SUCCESS with the field's text, or the error.
  DWORD Query(DWORD info, std::string& text) const;
  // ERROR_SUCCESS with up to `size` more bytes of the body in `to` and their count.
  DWORD Read(BYTE* to, DWORD size, DWORD& read);
  void SetProxyLogin(std::string user, std::string password);

 protected:
  void Stop() override;

 private:
  enum class State { Opened, Sending, Answered };

  HttpExchange Exchange(std::vector<std::string> headers, std::string body) const;
  // Keeps the outcome and reports the completion.
  void Finish(HttpOutcome outcome);
  // A worker that has ended may still be in its last callback; never joined from itself.
  void ReleaseWorker(InternetHandles* handles);

  const std::shared_ptr<InternetConnection> connection_;
  const std::string verb_;
  const std::string object_;
  const std::vector<std::string> headers_;
  const DWORD flags_;
  std::weak_ptr<HttpRequest> self_;

  mutable std::mutex mutex_;
  State state_ = State::Opened;
  std::shared_ptr<HttpTransfer> transfer_;
  std::thread worker_;
  InternetHandles* handles_ = nullptr;
  HttpResponse response_;
  size_t readPosition_ = 0;
  std::optional<std::pair<std::string, std::string>> proxyLogin_;
};

}  // namespace platform
