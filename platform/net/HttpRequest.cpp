/*
 * Turns a request handle's settings into an HttpExchange, runs it through an HttpTransfer and
 * keeps the response for reading. Send moves the state from Opened to Sending, and Finish moves it
 * to Answered, or back to Opened on failure. Query, Read and Status give results only in the
 * Answered state. The mutex guards the state, response, worker and proxy login, because an
 * asynchronous send finishes on another thread. It is released before the completion callback and
 * before a worker is joined, since both can lead back into this object.
 */
#include "platform/net/HttpRequest.h"

#include <algorithm>
#include <array>

#include "platform/machine/Machine.h"
#include "platform/net/InternetHandles.h"
#include "platform/net/InternetSettings.h"
#include "win/errors.h"
#include "win/text.h"

namespace platform {

namespace {

// The fields HttpQueryInfoW names by number; the status line's parts are answered apart.
struct QueryField {
  DWORD info;
  const char* name;
};
// Other header fields are reported as not found even when the response has them; a new one needs
// an entry here.
constexpr std::array<QueryField, 2> kQueryFields{{
    {HTTP_QUERY_CONTENT_TYPE, "Content-Type"},
    {HTTP_QUERY_CONTENT_LENGTH, "Content-Length"},
}};

// The entry of "ProxyServer" for the scheme: "scheme=host:port" among several, else a plain
// "host:port" that serves every scheme.
std::string ProxyFor(std::u16string_view list, std::u16string_view scheme) {
  // Remembers the first entry without a scheme while the search goes on, because a match for the
  // scheme wins wherever it stands. With "p:8080;https=q:443", https gives "q:443" and http gives
  // "p:8080". Schemes are compared exactly, in lower case as Proxy passes them.
  std::u16string_view plain;
  while (!list.empty()) {
    const size_t end = list.find(u';');
    std::u16string_view entry = list.substr(0, end);
    list = end == std::u16string_view::npos ? std::u16string_view{} : list.substr(end + 1);
    const size_t equals = entry.find(u'=');
    if (equals == std::u16string_view::npos) {
      if (plain.empty()) plain = entry;
    } else if (entry.substr(0, equals) == scheme) {
      return WideToUtf8(entry.substr(equals + 1));
    }
  }
  return WideToUtf8(plain);
}

}  // namespace

// The base class is initialized before the members, so it receives the connection before the move
// below empties the parameter.
HttpRequest::HttpRequest(std::shared_ptr<InternetConnection> connection, std::string verb, std::string object,
                         std::vector<std::string> headers, DWORD flags, DWORD_PTR context)
    : InternetHandle(Kind::Request, connection, context),
      connection_(std::move(connection)),
      verb_(std::move(verb)),
      object_(std::move(object)),
      headers_(std::move(headers)),
      flags_(flags) {}

// Destroying a std::thread that is still joinable ends the program, so the handle is let go here.
HttpRequest::~HttpRequest() {
  // Close stops and releases the worker; a request is never destroyed unclosed while it sends.
  if (worker_.joinable()) worker_.detach();
}

std::string HttpRequest::Proxy() const {
  return ProxyFor(connection_->Session().ProxyList(), Secure() ? u"https" : u"http");
}

// Gathers all that a transfer needs into one value, so the worker reads nothing from the session
// or settings while it runs. A login or time-out changed later takes effect with the next send.
HttpExchange HttpRequest::Exchange(std::vector<std::string> headers, std::string body) const {
  auto& settings = Machine::Current().Get<InternetSettings>();
  HttpExchange exchange;
  exchange.method = verb_;
  const INTERNET_PORT port =
      connection_->Port() != INTERNET_INVALID_PORT_NUMBER ? connection_->Port()
                                                          : (Secure() ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
  exchange.url = std::string(Secure() ? "https://" : "http://") + WideToUtf8(connection_->Host()) + ":" +
                 std::to_string(port) + (object_.empty() || object_[0] != '/' ? "/" : "") + object_;
  exchange.headers = headers_;
  exchange.headers.insert(exchange.headers.end(), headers.begin(), headers.end());
  exchange.body = std::move(body);
  exchange.agent = connection_->Session().Agent();
  exchange.proxy = Proxy();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    exchange.proxyLogin = proxyLogin_;
  }
  // A login set on this request comes first; the session's login is the fallback.
  if (!exchange.proxyLogin) exchange.proxyLogin = connection_->Session().ProxyLogin();
  exchange.connectTimeout = settings.ConnectTimeout();
  exchange.receiveTimeout = settings.ReceiveTimeout();
  exchange.trustedRoots = settings.TrustedRoots();
  return exchange;
}

// Refuses a second send while one is running. Each send gets a new HttpTransfer, because an
// aborted one stays aborted.
BOOL HttpRequest::Send(std::vector<std::string> headers, std::string body, InternetHandles& handles, DWORD& error) {
  HttpExchange exchange = Exchange(std::move(headers), std::move(body));
  auto transfer = std::make_shared<HttpTransfer>();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ == State::Sending) {
      error = ERROR_INTERNET_INCORRECT_HANDLE_STATE;
      return FALSE;
    }
  }
  // The worker of an earlier send may still be inside its completion callback. It is waited for
  // without the mutex, which that callback may need to query or read the response.
  ReleaseWorker(&handles);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = State::Sending;
    transfer_ = transfer;
    handles_ = &handles;
    // The old response and read position are dropped now, so a failed send leaves no earlier
    // answer behind.
    response_ = HttpResponse{};
    readPosition_ = 0;
  }
  if (!connection_->Session().Async()) {
    // In a synchronous session the transfer runs here, and the completion callback is also made on
    // the caller's thread before Send returns.
    HttpOutcome outcome = transfer->Run(exchange);
    error = outcome.error;
    Finish(std::move(outcome));
    return error == 0 ? TRUE : FALSE;
  }
  try {
    // Holding the mutex while the thread starts makes a quick worker wait in Finish until worker_
    // has been assigned.
    std::lock_guard<std::mutex> lock(mutex_);
    // The worker's own shared pointer keeps the request alive until Finish returns. SetSelf must
    // have been called before, or the pointer is null.
    worker_ = std::thread([self = self_.lock(), transfer, exchange = std::move(exchange)] {
      self->Finish(transfer->Run(exchange));
    });
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = State::Opened;
    error = ERROR_NOT_ENOUGH_MEMORY;
    return FALSE;
  }
  error = ERROR_IO_PENDING;
  return FALSE;
}

// Runs on the worker for an asynchronous send and on the caller's thread otherwise. The state is
// stored before the notification, so a callback can read the response at once.
void HttpRequest::Finish(HttpOutcome outcome) {
  INTERNET_ASYNC_RESULT result{outcome.error == 0 ? DWORD_PTR{1} : DWORD_PTR{0}, outcome.error};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (outcome.error == 0) response_ = std::move(outcome.response);
    state_ = outcome.error == 0 ? State::Answered : State::Opened;
  }
  Notify(INTERNET_STATUS_REQUEST_COMPLETE, &result, sizeof(result));
}

void HttpRequest::ReleaseWorker(InternetHandles* handles) {
  std::thread worker;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    worker = std::move(worker_);
    // Stop passes null and so falls back on the registry remembered by the last Send.
    if (handles == nullptr) handles = handles_;
  }
  if (!worker.joinable()) return;
  // A callback that sends again or closes the request runs on the worker itself, and a thread that
  // joined itself would never return. The thread is handed to the registry instead.
  if (worker.get_id() == std::this_thread::get_id()) {
    if (handles != nullptr) handles->Keep(std::move(worker));
    else worker.detach();
    return;
  }
  worker.join();
}

void HttpRequest::Stop() {
  std::shared_ptr<HttpTransfer> transfer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    transfer = transfer_;
  }
  // Aborting must come before the release, which would otherwise wait for the transfer to end by
  // itself.
  if (transfer) transfer->Abort();
  ReleaseWorker(nullptr);
}

std::optional<int> HttpRequest::Status() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ != State::Answered) return std::nullopt;
  return response_.status;
}

// The info value is compared whole, so one with added modifier flags matches nothing. On an error
// the text is left untouched.
DWORD HttpRequest::Query(DWORD info, std::string& text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ != State::Answered) return ERROR_INTERNET_INCORRECT_HANDLE_STATE;
  if (info == HTTP_QUERY_STATUS_CODE) {
    text = std::to_string(response_.status);
    return ERROR_SUCCESS;
  }
  if (info == HTTP_QUERY_STATUS_TEXT) {
    text = response_.statusText;
    return ERROR_SUCCESS;
  }
  const auto field = std::find_if(kQueryFields.begin(), kQueryFields.end(), [&](const QueryField& f) { return f.info == info; });
  if (field == kQueryFields.end()) return ERROR_HTTP_HEADER_NOT_FOUND;
  const std::string* value = response_.Header(field->name);
  if (value == nullptr) return ERROR_HTTP_HEADER_NOT_FOUND;
  text = *value;
  return ERROR_SUCCESS;
}

// Continues where the last read ended. A 10-byte body read with size 8 gives 8 bytes, then 2, then
// 0, and that success with no bytes marks the end.
DWORD HttpRequest::Read(BYTE* to, DWORD size, DWORD& read) {
  std::lock_guard<std::mutex> lock(mutex_);
  read = 0;
  if (state_ != State::Answered) return ERROR_INTERNET_INCORRECT_HANDLE_STATE;
  if (response_.bodyRefused) return ERROR_NOT_ENOUGH_MEMORY;
  const size_t count = std::min<size_t>(size, response_.body.size() - readPosition_);
  std::copy_n(response_.body.data() + readPosition_, count, to);
  readPosition_ += count;
  read = static_cast<DWORD>(count);
  return ERROR_SUCCESS;
}

void HttpRequest::SetProxyLogin(std::string user, std::string password) {
  // The session gets copies first, because the strings are moved into this request's own login
  // afterwards.
  connection_->Session().SetProxyLogin(std::make_pair(user, password));
  std::lock_guard<std::mutex> lock(mutex_);
  proxyLogin_.emplace(std::move(user), std::move(password));
}

}  // namespace platform
