// The session and connection handles: what a request under them needs to know.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/net/InternetHandle.h"

namespace platform {

class InternetSession : public InternetHandle {
 public:
  InternetSession(std::string agent, bool async, std::u16string proxyList)
      : InternetHandle(Kind::Session, nullptr, 0), agent_(std::move(agent)), async_(async), proxyList_(std::move(proxyList)) {}

  const std::string& Agent() const { return agent_; }
  bool Async() const { return async_; }
  // As "ProxyServer" holds it: "host:port" or "http=host:port;https=host:port"; empty for none.
  const std::u16string& ProxyList() const { return proxyList_; }

  // The proxy credentials the user last gave for a request of the session, which its later
  // requests send too.
  using Login = std::optional<std::pair<std::string, std::string>>;
  void SetProxyLogin(Login login) {
    std::lock_guard<std::mutex> lock(loginMutex_);
    proxyLogin_ = std::move(login);
  }
  Login ProxyLogin() const {
    std::lock_guard<std::mutex> lock(loginMutex_);
    return proxyLogin_;
  }

 private:
  const std::string agent_;
  const bool async_;
  const std::u16string proxyList_;
  mutable std::mutex loginMutex_;
  Login proxyLogin_;
};

class InternetConnection : public InternetHandle {
 public:
  InternetConnection(std::shared_ptr<InternetSession> session, std::u16string host, INTERNET_PORT port, DWORD_PTR context)
      : InternetHandle(Kind::Connection, session, context), session_(std::move(session)), host_(std::move(host)), port_(port) {}

  InternetSession& Session() const { return *session_; }
  const std::u16string& Host() const { return host_; }
  // INTERNET_INVALID_PORT_NUMBER: the default of the request's scheme.
  INTERNET_PORT Port() const { return port_; }

 private:
  const std::shared_ptr<InternetSession> session_;
  const std::u16string host_;
  const INTERNET_PORT port_;
};

}  // namespace platform
