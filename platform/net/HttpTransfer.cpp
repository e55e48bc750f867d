/*
 * Carries out one HTTP exchange with libcurl and turns the result into a response or a WinINet
 * error. Run configures an easy handle, drives it through the multi interface and judges silence
 * on the line itself, while the callbacks collect headers and body in a Reception on the same
 * thread. The multi interface is used so that Abort, called from another thread, can wake the
 * waiting loop. Afterwards Run weighs its own reason for stopping before curl's result code.
 */
#include "platform/net/HttpTransfer.h"

#include <curl/curl.h>

#include <mutex>

#include "win/errors.h"
#include "win/wininet.h"

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// What the callbacks fill while curl runs, all on the transfer's thread.
struct Reception {
  // lastHeard is renewed by every header line and body block, and Run measures the silence from
  // it. overflow marks a body that grew past the limit without having declared it.
  HttpResponse response;
  SteadyClock::time_point lastHeard = SteadyClock::now();
  bool overflow = false;
};

// A declared body longer than a transfer keeps is refused before it is read.
void NoteDeclaredLength(Reception& reception) {
  const std::string* length = reception.response.Header("Content-Length");
  if (length == nullptr || length->empty()) return;
  // A value with anything but digits is ignored as undeclared. The loop stops once the limit is
  // passed, so a very long number cannot overflow value.
  size_t value = 0;
  for (char c : *length) {
    if (c < '0' || c > '9') return;
    if (value > HttpTransfer::kMaxBody) break;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  if (value > HttpTransfer::kMaxBody) reception.response.bodyRefused = true;
}

// curl passes one header line at a time without a terminating zero, so its length must go along.
// Returning the full count tells curl to go on.
size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
  auto& reception = *static_cast<Reception*>(user);
  const size_t bytes = size * count;
  reception.lastHeard = SteadyClock::now();
  reception.response.AddHeaderLine(std::string_view(data, bytes));
  NoteDeclaredLength(reception);
  return bytes;
}

size_t OnBodyBytes(char* data, size_t size, size_t count, void* user) {
  auto& reception = *static_cast<Reception*>(user);
  const size_t bytes = size * count;
  reception.lastHeard = SteadyClock::now();
  // Returning fewer bytes than were offered makes curl stop with CURLE_WRITE_ERROR. The two flags
  // let Run tell a refused body, which still yields status and headers, from an overflow, which
  // yields an error.
  if (reception.response.bodyRefused) return 0;
  if (reception.response.body.size() + bytes > HttpTransfer::kMaxBody) {
    reception.overflow = true;
    return 0;
  }
  reception.response.body.append(data, bytes);
  return bytes;
}

// Only called for failures; codes without a case of their own count as an aborted connection.
DWORD ErrorOf(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_PEER_FAILED_VERIFICATION: return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: return ERROR_INTERNET_SECURE_FAILURE;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL: return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return ERROR_INTERNET_CONNECTION_RESET;
    default: return ERROR_INTERNET_CONNECTION_ABORTED;
  }
}

// Once the server has answered, a connection that drops leaves a short body: the reader sees
// fewer bytes than the declared length, as it would on Windows.
bool EndsWithPartialBody(CURLcode code, const Reception& reception) {
  // A status of 0 means that no valid status line arrived, and then a dropped connection is a
  // plain failure.
  return reception.response.status != 0 &&
         (code == CURLE_PARTIAL_FILE || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING);
}

// curl reports these times as 0 until the step is done. For https the TLS handshake must be
// finished too, so a connection that is open but still negotiating does not count yet.
bool Connected(CURL* easy, bool secure) {
  curl_off_t connect = 0;
  curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connect);
  if (connect <= 0) return false;
  if (!secure) return true;
  curl_off_t handshake = 0;
  curl_easy_getinfo(easy, CURLINFO_APPCONNECT_TIME_T, &handshake);
  return handshake > 0;
}

// The easy handle and the lists it points to, freed together.
struct EasyRequest {
  CURL* easy = curl_easy_init();
  curl_slist* headers = nullptr;
  ~EasyRequest() {
    // The handle goes first because it refers to the header list, which curl does not copy.
    if (easy != nullptr) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

// curl copies the string options but keeps only pointers to the POST body, the header list and the
// reception. The exchange, request and reception must therefore outlive the transfer.
void Configure(EasyRequest& request, const HttpExchange& exchange, Reception& reception) {
  CURL* easy = request.easy;
  curl_easy_setopt(easy, CURLOPT_URL, exchange.url.c_str());
  // Transfers run on worker threads, where curl must not use signals for its time-outs.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, exchange.agent.c_str());
  if (exchange.method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (exchange.method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, exchange.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.body.size()));
  } else {
    // This replaces only the method word. Setting the body fields below makes curl send a body as
    // it does for POST, under the given method.
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, exchange.method.c_str());
    if (!exchange.body.empty()) {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, exchange.body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.body.size()));
    }
  }
  for (const std::string& header : exchange.headers) request.headers = curl_slist_append(request.headers, header.c_str());
  // The body goes at once; servers of HTTP/1.0 never answer an expectation.
  request.headers = curl_slist_append(request.headers, "Expect:");
  // An entry with a name and nothing after the colon makes curl leave out the header it would add
  // by itself.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request.headers);

  // An empty proxy and no-proxy list keep curl from reading the host's environment.
  curl_easy_setopt(easy, CURLOPT_PROXY, exchange.proxy.c_str());
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
  if (!exchange.proxy.empty()) {
    curl_easy_setopt(easy, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
    if (exchange.proxyLogin) {
      curl_easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
      curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, exchange.proxyLogin->first.c_str());
      curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, exchange.proxyLogin->second.c_str());
    }
  }

  // curl counts name lookup and the TLS handshake in this time-out, which fits the moment when
  // Connected starts to report true.
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(exchange.connectTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // The roots are copied into the handle, so this local blob may go out of scope. With the
  // directory cleared below, the server's certificate is checked against these roots and not
  // against a system folder.
  curl_blob roots{const_cast<char*>(exchange.trustedRoots.data()), exchange.trustedRoots.size(), CURL_BLOB_COPY};
  curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &roots);
  curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);

  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &reception);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBodyBytes);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reception);
}

}  // namespace

HttpTransfer::HttpTransfer() {
  static std::once_flag initialised;
  // Transfers may be created on several threads, and the global set-up of curl has to run once
  // before any handle is made.
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
}

HttpTransfer::~HttpTransfer() {
  if (multi_ != nullptr) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpTransfer::Abort() {
  // The flag is set before the wake-up, so the loop sees it as soon as the poll returns. It is not
  // cleared again: an Abort that comes before Run makes Run end as cancelled.
  aborted_.store(true);
  if (multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

HttpOutcome HttpTransfer::Run(const HttpExchange& exchange) {
  HttpOutcome outcome;
  auto* multi = static_cast<CURLM*>(multi_);
  EasyRequest request;
  if (multi == nullptr || request.easy == nullptr) {
    outcome.error = ERROR_NOT_ENOUGH_MEMORY;
    return outcome;
  }
  Reception reception;
  Configure(request, exchange, reception);
  // Searching backwards from position 0 can match only at the start, so this tests for the prefix.
  const bool secure = exchange.url.rfind("https:", 0) == 0;
  curl_multi_add_handle(multi, request.easy);

  DWORD stopped = 0;
  int running = 1;
  while (running != 0) {
    if (aborted_.load()) {
      stopped = ERROR_INTERNET_OPERATION_CANCELLED;
      break;
    }
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      stopped = ERROR_INTERNET_INTERNAL_ERROR;
      break;
    }
    if (running == 0) break;
    // The connect time-out is curl's; silence after that is ours to judge.
    const auto now = SteadyClock::now();
    // Until the connection stands the clock is kept at now, so a slow connect does not use up the
    // receive time-out.
    if (!Connected(request.easy, secure)) reception.lastHeard = now;
    const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(now - reception.lastHeard);
    if (quiet >= exchange.receiveTimeout) {
      stopped = ERROR_INTERNET_TIMEOUT;
      break;
    }
    // Waits no longer than the time-out has left and at most 100 ms. With a time-out of 30000 ms
    // and 29950 ms of silence, the poll lasts 50 ms.
    const auto wait = std::min<std::chrono::milliseconds>(exchange.receiveTimeout - quiet, std::chrono::milliseconds(100));
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
  }

  CURLcode code = CURLE_OK;
  int left = 0;
  // If the loop was broken off there may be no completion message and code stays CURLE_OK, which
  // is why stopped is tested first below.
  while (CURLMsg* message = curl_multi_info_read(multi, &left))
    if (message->msg == CURLMSG_DONE && message->easy_handle == request.easy) code = message->data.result;
  long connectCode = 0;
  // Holds the proxy's answer to the tunnel request; it must be read while the easy handle still
  // exists.
  curl_easy_getinfo(request.easy, CURLINFO_HTTP_CONNECTCODE, &connectCode);
  // The easy handle has to leave the multi handle before EasyRequest frees it at the end of this
  // function.
  curl_multi_remove_handle(multi, request.easy);

  if (stopped != 0) {
    outcome.error = stopped;
  } else if (code == CURLE_OK || EndsWithPartialBody(code, reception) || connectCode == 407 ||
             (code == CURLE_WRITE_ERROR && reception.response.bodyRefused)) {
    // A proxy's refusal to tunnel is its answer, as an answer to a plain request would be.
    outcome.response = std::move(reception.response);
  } else if (code == CURLE_WRITE_ERROR && reception.overflow) {
    // The part of the body already received is dropped, because the response is not moved into the
    // outcome.
    outcome.error = ERROR_NOT_ENOUGH_MEMORY;
  } else {
    outcome.error = ErrorOf(code);
  }
  return outcome;
}

}  // namespace platform
