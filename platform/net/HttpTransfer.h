// One HTTP/1.1 exchange over libcurl, run on the calling thread: the request sent, the whole
// response received (at most kMaxBody bytes of body), or the reason it failed as a WinINet error.
// Only what the exchange names is used: the proxy it gives (never the host's environment), the
// roots it trusts for the peer's certificate and host name, its time-outs.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpResponse.h"
#include "win/types.h"

namespace platform {

struct HttpExchange {
  std::string method;
  std::string url;  // http or https, with host and port
  std::vector<std::string> headers;
  std::string body;
  std::string agent;
  std::string proxy;  // "host:port"; empty: straight to the server
  std::optional<std::pair<std::string, std::string>> proxyLogin;  // Basic: user, password
  std::chrono::milliseconds connectTimeout{60000};
  // How long the server may stay silent once connected.
  std::chrono::milliseconds receiveTimeout{30000};
  std::string trustedRoots;  // PEM
};

struct HttpOutcome {
  DWORD error = 0;  // 0: a response came (partial bodies included)
  HttpResponse response;
};

class HttpTransfer {
 public:
  static constexpr size_t kMaxBody = size_t{16} << 20;

  HttpTransfer();
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  HttpOutcome Run(const HttpExchange& exchange);
  // From any thread: Run ends soon with ERROR_INTERNET_OPERATION_CANCELLED.
  void Abort();

 private:
  void* multi_;  // CURLM
  std::atomic<bool> aborted_{false};
};

}  // namespace platform
