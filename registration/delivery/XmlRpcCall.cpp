/*
 * Serialises one method call, posts it through WinINet and parses the answer. Execute takes the
 * XML from request_, Exchange opens, sends and checks the HTTP request, ReadReply fetches the
 * body, and reply_ turns it into the value that the Get methods hand out. The steps share an
 * AsyncRequestContext with the WinINet callback, whose flags tell the waiting thread that the
 * handle exists and that the send is over. A failing step records its code and text through Fail
 * and returns an empty optional, so Execute has only to pass the failure on.
 */
#include "registration/delivery/XmlRpcCall.h"

#include <algorithm>

#include "afx/AfxTrace.h"
#include "registration/delivery/AsyncRequestContext.h"
#include "win/errors.h"
#include "win/format.h"
#include "win/kernel.h"

namespace {

constexpr DWORD kXmlRpcRequestFlags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
constexpr const char16_t* kXmlRpcCancelled = u"Cancelled by user.";
constexpr const char16_t* kXmlRpcUnableToSend = u"Unable to send request";

// What the exchange installed and opened, undone on every way out: the request closed first, so
// no callback for it runs or follows, then the connection's previous callback back.
class XmlRpcExchangeScope {
 public:
  // The callback goes on the connection before the request is opened, because a WinINet handle
  // inherits the callback of the handle it is derived from.
  explicit XmlRpcExchangeScope(HINTERNET connection) : connection_(connection) {
    previous_ = WinInetLoader::Functions().InternetSetStatusCallback(connection_, &InternetStatusCallback);
  }
  ~XmlRpcExchangeScope() {
    const WinInetEntryPoints& f = WinInetLoader::Functions();
    if (request != nullptr) f.InternetCloseHandle(request);
    // The invalid value means that installing failed, so there is nothing to put back. A null
    // previous callback is restored like any other and leaves the connection without one.
    if (previous_ != INTERNET_INVALID_STATUS_CALLBACK) f.InternetSetStatusCallback(connection_, previous_);
  }
  XmlRpcExchangeScope(const XmlRpcExchangeScope&) = delete;
  XmlRpcExchangeScope& operator=(const XmlRpcExchangeScope&) = delete;

  HINTERNET request = nullptr;

 private:
  HINTERNET connection_;
  INTERNET_STATUS_CALLBACK previous_;
};

}  // namespace

XmlRpcCall::XmlRpcCall(HINTERNET connection, std::u16string_view objectPath, const char16_t* methodName, bool secure)
    : connection_(connection), request_(methodName), objectPath_(objectPath), secure_(secure) {}

void XmlRpcCall::AddIntParam(int value) { request_.AddInt(value); }

void XmlRpcCall::AddStringParam(const char16_t* text) { request_.AddString(text); }

void XmlRpcCall::AddBase64Param(const char16_t* text) { request_.AddBase64(text); }

void XmlRpcCall::Fail(int code, std::u16string text) {
  code_ = code;
  errorText_ = std::move(text);
}

bool XmlRpcCall::Execute(bool asynchronous) {
  success_ = false;
  // Set before the first check, so both early returns leave a code and a text behind.
  Fail(kNotRun, u"XML-RPC support not compiled in");
  if (!WinInetLoader::Loaded()) return false;
  const std::string xml = request_.ToXml();
  if (xml.empty()) {
    Fail(kNotRun, u"Unable to create XML");
    return false;
  }
  const std::optional<std::string> body = Exchange(xml, asynchronous);
  if (!body) return false;
  success_ = reply_.Read(*body);
  // Runs for good replies too: they give code 0 and an empty text, which replace the kNotRun set
  // at the start.
  Fail(reply_.Code(), reply_.ErrorText());
  return success_;
}

std::optional<std::string> XmlRpcCall::Exchange(const std::string& xml, bool asynchronous) {
  const WinInetEntryPoints& f = WinInetLoader::Functions();
  // Declared before the scope, so it outlives the request the scope closes.
  AsyncRequestContext context;
  XmlRpcExchangeScope scope(connection_);
  // Filled in before the open, because WinINet may call back with this context while
  // HttpOpenRequestW is still running.
  context.handle = &scope.request;
  const char16_t* accepted[] = {u"text/xml", nullptr};
  const HINTERNET opened = f.HttpOpenRequestW(connection_, u"POST", objectPath_.c_str(), nullptr, nullptr, accepted,
                                              kXmlRpcRequestFlags | (secure_ ? INTERNET_FLAG_SECURE : 0), context.Value());
  if (opened == nullptr) {
    // No handle was made, so none will be announced.
    Fail(kTransportFailure, kXmlRpcUnableToSend);
    return std::nullopt;
  }
  scope.request = opened;
  if (!WaitForAsyncFlag(&context.created, 0, true)) {
    Fail(kTransportFailure, kXmlRpcCancelled);
    return std::nullopt;
  }
  // Both flags are cleared before the send, so a completion noted during the open cannot end the
  // wait for the send.
  context.created.store(0, std::memory_order_relaxed);
  context.completed.store(0, std::memory_order_relaxed);
  const SendOutcome sent = Send(scope.request, xml);
  // A pending send is a failure for a synchronous call, since only the asynchronous path waits for
  // completion before the status is queried.
  if (sent == SendOutcome::Failed || (sent == SendOutcome::Pending && !asynchronous)) {
    Fail(kTransportFailure, kXmlRpcUnableToSend);
    return std::nullopt;
  }
  if (sent == SendOutcome::Pending) {
    if (!WaitForAsyncFlag(&context.completed, 0, true)) {
      Fail(kTransportFailure, kXmlRpcCancelled);
      return std::nullopt;
    }
    // The completed flag says only that the send ended; a result of 0 means that it ended in an
    // error.
    if (context.result.load(std::memory_order_relaxed) == 0) {
      TRACE(u"XML-RPC send failed with error %lu\n", context.error.load(std::memory_order_relaxed));
      Fail(kTransportFailure, kXmlRpcUnableToSend);
      return std::nullopt;
    }
  }

  DWORD status = 0;
  DWORD size = sizeof(status);
  // The number flag makes WinINet write a DWORD instead of text, so a 404 arrives as 404 and fails
  // below as "Invalid return code 404 from server".
  if (!f.HttpQueryInfoW(scope.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
    Fail(kTransportFailure, kXmlRpcUnableToSend);
    return std::nullopt;
  }
  if (status != HTTP_STATUS_OK) {
    Fail(kTransportFailure, platform::FormatChecked(u"Invalid return code %d from server", static_cast<int>(status)));
    return std::nullopt;
  }
  return ReadReply(scope.request);
}

// A header length of -1 lets WinINet measure the zero-terminated header itself. A pending send
// still reads from xml, which is why the string belongs to Execute and outlives the whole
// exchange.
XmlRpcCall::SendOutcome XmlRpcCall::Send(HINTERNET request, const std::string& xml) {
  if (WinInetLoader::Functions().HttpSendRequestW(request, u"Content-Type: text/xml\r\n", static_cast<DWORD>(-1),
                                                  const_cast<char*>(xml.data()), static_cast<DWORD>(xml.size())))
    return SendOutcome::Sent;
  const DWORD error = GetLastError();
  if (error == ERROR_IO_PENDING) return SendOutcome::Pending;
  TRACE(u"XML-RPC send failed with error %lu\n", error);
  return SendOutcome::Failed;
}

// Reads exactly the declared length, so an answer without a Content-Length is refused. With 1000
// declared, reads of 600 and 400 bytes bring got to 1000, and a last request for 0 bytes returns 0
// and ends the loop.
std::optional<std::string> XmlRpcCall::ReadReply(HINTERNET request) {
  const WinInetEntryPoints& f = WinInetLoader::Functions();
  DWORD declared = 0;
  DWORD size = sizeof(declared);
  if (!f.HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &declared, &size, nullptr) ||
      static_cast<size_t>(declared) > kMaxReply) {
    Fail(kTransportFailure, u"Invalid Content-Length from server");
    return std::nullopt;
  }
  const size_t length = declared;
  if (length == 0) {
    Fail(kInvalidReply, u"Empty response from server");
    return std::nullopt;
  }
  std::string body(length + 1, '\0');
  size_t got = 0;
  for (;;) {
    DWORD read = 0;
    if (!f.InternetReadFile(request, body.data() + got, static_cast<DWORD>(length - got), &read)) {
      // Drops the part already read: 0 cannot equal the nonzero length, so the check after the
      // loop reports the failure.
      got = 0;
      break;
    }
    if (read == 0) break;
    got += std::min<size_t>(read, length - got);
  }
  if (got != length) {
    Fail(kTransportFailure, u"Unable to read response from server");
    return std::nullopt;
  }
  body.resize(length);
  return body;
}

// Leaves value untouched when the type differs. That covers a call not yet executed, whose type is
// none, and a fault, whose type is struct.
bool XmlRpcCall::GetIntResult(int& value) const {
  if (reply_.Type() != xmlrpc_type_int) return false;
  value = reply_.IntResult();
  return true;
}

bool XmlRpcCall::GetStringResult(std::u16string& text) const {
  if (reply_.Type() != xmlrpc_type_string) return false;
  text = reply_.StringResult();
  return true;
}

// The pointer leads into reply_ and stays valid until the next Execute or the end of this object.
bool XmlRpcCall::GetBase64Result(const char*& bytes) const {
  if (reply_.Type() != xmlrpc_type_base64) return false;
  bytes = reply_.Base64Result().data();
  return true;
}
