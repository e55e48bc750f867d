/*
 * Brings the machine online, finds the registration service and sends it the registration's
 * XML-RPC calls. Connect comes first: it opens an asynchronous WinINet session, takes the
 * service's URL from a locator document or a fallback, and connects to the host in it. It leaves
 * its result in connection_, path_ and secure_, from which the call methods build their
 * XmlRpcCall, so they need a successful Connect before them. Steps that finish later are waited
 * for on the flags of an AsyncRequestContext.
 */
#include "registration/delivery/StreamRPCToNet.h"

#include <array>

#include "afx/AfxTrace.h"
#include "afx/CWinApp.h"
#include "afx/CWnd.h"
#include "registration/delivery/AsyncRequestContext.h"
#include "registration/delivery/ServiceUrl.h"
#include "registration/delivery/XmlRpcCall.h"
#include "registration/kit/Conversions.h"
#include "registration/kit/Displayer.h"
#include "registration/kit/FourCharCode.h"
#include "registration/kit/StringTableMgr.h"
#include "win/errors.h"
#include "win/registry.h"
#include "win/text.h"
#include "win/user.h"

namespace {

constexpr FourCharCode kTransportTexts("RFTP");
constexpr const char16_t* kNoInternetText = u"Unable to open an Internet connection.";
// The table number that goes with kNoInternetText, so every early failure in Connect shows the
// same, replaceable text.
constexpr LONG kNoInternet = 2;
constexpr const char16_t* kBuiltInLocator = u"http://www.harrowgate.com/droplocs/default.rpc";
constexpr const char16_t* kFallbackService = u"https://enroll.harrowgate.com/xmlrpc";
// The most a locator document gives: one read.
constexpr DWORD kLocatorBytes = 499;
// The reload flag makes WinINet fetch the document from the server rather than from its cache, so
// a changed service URL is seen at once.
constexpr DWORD kLocatorRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_KEEP_CONNECTION;
constexpr DWORD kProxyDialogFlags =
    FLAGS_ERROR_UI_FILTER_FOR_ERRORS | FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS | FLAGS_ERROR_UI_FLAGS_GENERATE_DATA;

// An endpoint the machine's settings may replace.
std::u16string EnrollaEndpoint(const char16_t* name, const char16_t* builtIn) {
  return ReadEnrollaSetting(name).value_or(builtIn);
}

// Null when there is no main window; the message box and the error dialog then get no owner.
HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main != nullptr ? main->m_hWnd : nullptr;
}

// Takes the handle by reference and nulls it, so closing twice is harmless. When the binding is
// gone the handle is forgotten without a call, because the function pointers are then null.
void CloseInternetHandle(HINTERNET& handle) {
  if (handle != nullptr && WinInetLoader::Loaded()) WinInetLoader::Functions().InternetCloseHandle(handle);
  handle = nullptr;
}

}  // namespace

// With "PROD:" at position 10 the code starts at 15 and runs to 18. Without the marker "ABCDWXYZ"
// gives "WXYZ". A start at or past the end gives an empty code, and the check is needed because
// substr throws for a start beyond the end.
std::u16string ProductCodeOf(std::u16string_view registration) {
  const size_t marker = registration.find(u"PROD:");
  const size_t start = marker != std::u16string_view::npos ? marker + 5 : 4;
  if (start >= registration.size()) return {};
  return std::u16string(registration.substr(start, 4));
}

StreamRPCToNet::StreamRPCToNet(Displayer* status) : status_(status) {}

StreamRPCToNet::~StreamRPCToNet() { ResetHandles(); }

void StreamRPCToNet::ShowStatus(std::u16string_view text) {
  if (status_ != nullptr) status_->WriteString(text, true);
}

void StreamRPCToNet::ShowStatusText(std::u16string_view defaultText, LONG number) {
  ShowStatus(GetTableString(defaultText, number, kTransportTexts));
}

void StreamRPCToNet::ResetHandles() {
  // Children before their parents, though closing the Internet handle would take them all.
  CloseLocator();
  CloseInternetHandle(connection_);
  CloseInternetHandle(internet_);
}

// Also the clean slate OpenLocator starts from and its way out on failure: a null locatorRequest_
// is how callers learn that no locator is open.
void StreamRPCToNet::CloseLocator() {
  CloseInternetHandle(locatorRequest_);
  CloseInternetHandle(locatorConnection_);
  // No callback for the closed request runs or follows.
  locatorContext_.reset();
}

// Each failure returns false, most of them after a status text. The order matters: the library
// must be bound before the offline check, and the machine online before a session is opened.
bool StreamRPCToNet::Connect(const std::u16string& locatorUrl) {
  ShowStatusText(u"Checking for Internet connection.", 1);
  if (!WinInetLoader::Loaded()) {
    TRACE(u"Can't load WININET\n");
    ShowStatusText(kNoInternetText, kNoInternet);
    return false;
  }
  const WinInetEntryPoints& f = WinInetLoader::Functions();
  if (IsWorkingOffline()) {
    const std::u16string question = GetTableString(
        u"To complete your registration, your computer needs to go online.\n\nDo you want to connect to the Internet?", 10,
        kTransportTexts);
    if (MessageBoxW(MainWindow(), question.c_str(), u"Question", MB_ICONQUESTION | MB_YESNO) != IDYES) {
      ShowStatusText(kNoInternetText, kNoInternet);
      return false;
    }
    // Clears WinINet's offline mode for the process, which would otherwise keep the requests below
    // from going out to the network.
    INTERNET_CONNECTED_INFO online{INTERNET_STATE_CONNECTED, 0};
    if (!f.InternetSetOptionW(nullptr, INTERNET_OPTION_CONNECTED_STATE, &online, sizeof(online))) {
      TRACE(u"Unable to switch to online mode\n");
      ShowStatusText(kNoInternetText, kNoInternet);
      return false;
    }
  }
  if (f.InternetAttemptConnect(0) != ERROR_SUCCESS) {
    TRACE(u"InternetAttemptConnect() failed\n");
    ShowStatusText(kNoInternetText, kNoInternet);
    return false;
  }

  // A repeated Connect would otherwise overwrite the handles of the earlier one and leave them
  // open.
  ResetHandles();
  ShowStatusText(u"Attempting to connect to Internet.", 3);
  // The asynchronous flag applies to the handles made from this one too, which is why the
  // connections and requests below are followed by waits.
  internet_ = f.InternetOpenW(u"Enrolla", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC);
  if (internet_ == nullptr) {
    TRACE(u"Unable to create handle\n");
    return false;
  }
  // Handles made from the session inherit its callback, so it must be set before the first
  // connection; otherwise the waits would have nothing to end them but the user's cancel.
  if (f.InternetSetStatusCallback(internet_, &InternetStatusCallback) == INTERNET_INVALID_STATUS_CALLBACK) {
    TRACE(u"Unable to set status callback\n");
    ResetHandles();
    return false;
  }

  std::u16string url;
  bool inClear = false;
  if (!FindServiceUrl(locatorUrl, url, inClear)) {
    ShowStatusText(u"Unable to connect to site.", 4);
    ResetHandles();
    return false;
  }
  // A URL named by a locator that was read over plain http must itself be https, so inClear is
  // passed as secureOnly.
  const std::optional<ServiceUrl> service = SplitServiceUrl(url, inClear);
  if (!service) {
    ShowStatusText(u"Bad URL.", 9);
    ResetHandles();
    return false;
  }
  // Kept for the call methods, which pass both to every XmlRpcCall.
  secure_ = service->secure ? 1 : 0;
  path_ = service->path;

  // This context is needed only until the connection is announced, so it can live on the stack,
  // unlike the locator request's.
  AsyncRequestContext connecting;
  connecting.handle = &connection_;
  const HINTERNET connection = f.InternetConnectW(internet_, service->host.c_str(), service->port, nullptr, nullptr,
                                                  INTERNET_SERVICE_HTTP, 0, connecting.Value());
  // Without a handle nothing will be announced.
  if (connection == nullptr) return false;
  connection_ = connection;
  return WaitForAsyncFlag(&connecting.created, 0, true);
}

// Tries the caller's locator, then the configured or built-in one. If neither opens, or the
// document is empty, the service setting or its fallback names the service. Only a failed read
// returns false.
bool StreamRPCToNet::FindServiceUrl(const std::u16string& locatorUrl, std::u16string& url, bool& inClear) {
  url.clear();
  inClear = false;
  OpenLocator(locatorUrl);
  if (locatorRequest_ == nullptr) OpenLocator(EnrollaEndpoint(u"LocatorURL", kBuiltInLocator));
  std::u16string text;
  bool named = false;
  if (locatorRequest_ != nullptr) {
    // Zero-filled and one byte longer than the read, so even a full 499 bytes are followed by the
    // NUL the conversion stops at.
    std::array<char, kLocatorBytes + 1> document{};
    DWORD read = 0;
    const BOOL done = WinInetLoader::Functions().InternetReadFile(locatorRequest_, document.data(), kLocatorBytes, &read);
    const bool secureLocator = locatorSecure_;
    CloseLocator();
    if (!done) {
      TRACE(u"Unable to read from server\n");
      return false;
    }
    if (read > 0) {
      text = MultiByteToWideDup(document.data());
      named = true;
      // The connection security of the document that was read decides this, not the scheme of the
      // URL written in it.
      inClear = !secureLocator;
    }
  }
  // inClear is still false here, so a service URL from the settings may be plain http.
  if (!named) text = EnrollaEndpoint(u"ServiceURL", kFallbackService);
  url = ServiceUrlFromLocator(std::move(text));
  return true;
}

// Splits the URL, connects, opens a GET request and sends it. On any failure it leaves
// locatorRequest_ null, which makes FindServiceUrl go on to its next choice.
void StreamRPCToNet::OpenLocator(const std::u16string& url) {
  const WinInetEntryPoints& f = WinInetLoader::Functions();
  CloseLocator();
  // Each part fits in the URL's own length.
  std::u16string host(url.size() + 1, u'\0');
  std::u16string path(url.size() + 1, u'\0');
  // Non-null buffers with their lengths ask InternetCrackUrlW to copy the host and path out; it
  // also fills in the scheme and port.
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof(parts);
  parts.lpszHostName = host.data();
  parts.dwHostNameLength = static_cast<DWORD>(host.size());
  parts.lpszUrlPath = path.data();
  parts.dwUrlPathLength = static_cast<DWORD>(path.size());
  // An empty locator URL is allowed and simply opens nothing.
  if (url.empty() || !f.InternetCrackUrlW(url.c_str(), 0, 0, &parts)) return;
  locatorSecure_ = parts.nScheme == INTERNET_SCHEME_HTTPS;

  AsyncRequestContext connecting;
  connecting.handle = &locatorConnection_;
  locatorConnection_ = f.InternetConnectW(internet_, host.c_str(), parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP,
                                          0, connecting.Value());
  if (locatorConnection_ == nullptr || !WaitForAsyncFlag(&connecting.created, 0, true)) {
    CloseLocator();
    return;
  }
  // The request stays open for reading after this returns, so its context lives as long.
  locatorContext_ = std::make_unique<AsyncRequestContext>();
  locatorContext_->handle = &locatorRequest_;
  locatorRequest_ = f.HttpOpenRequestW(locatorConnection_, u"GET", path.c_str(), nullptr, nullptr, nullptr,
                                       kLocatorRequestFlags | (locatorSecure_ ? INTERNET_FLAG_SECURE : 0),
                                       locatorContext_->Value());
  // The order of the conditions is the order of the steps: the request must be announced as
  // created before it is sent, and a failure at any step skips the later ones.
  if (locatorRequest_ == nullptr || !WaitForAsyncFlag(&locatorContext_->created, 0, true) ||
      !SendLocatorRequest(*locatorContext_))
    CloseLocator();
}

// Each pass sends the request and asks for its status code. The loop repeats only when the proxy
// dialog asks for a retry.
bool StreamRPCToNet::SendLocatorRequest(AsyncRequestContext& context) {
  const WinInetEntryPoints& f = WinInetLoader::Functions();
  for (;;) {
    // Cleared before each send, or a retry would take the previous pass's completion for its own
    // and query the status too early.
    context.completed.store(0, std::memory_order_relaxed);
    // Only a pending send is waited for. One that finished at once, or failed with another error,
    // goes straight to the status query, which fails if there is no response.
    if (!f.HttpSendRequestW(locatorRequest_, nullptr, 0, nullptr, 0) && GetLastError() == ERROR_IO_PENDING &&
        !WaitForAsyncFlag(&context.completed, 0, true))
      return false;
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!f.HttpQueryInfoW(locatorRequest_, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
      TRACE(u"Unable to query HTTP header info for response\n");
      return false;
    }
    // For status 407 the dialog lets the user enter the proxy's credentials. Any answer but a
    // forced retry falls through, and 407 then counts as failure.
    if (status == HTTP_STATUS_PROXY_AUTH_REQ &&
        f.InternetErrorDlg(MainWindow(), locatorRequest_, context.error.load(std::memory_order_relaxed), kProxyDialogFlags,
                           nullptr) == ERROR_INTERNET_FORCE_RETRY)
      continue;
    // HTTP_STATUS_AMBIGUOUS is 300, so 200 passes while 302 and 404 fail.
    return status < HTTP_STATUS_AMBIGUOUS;
  }
}

// Executes a prepared call and traces its error on failure. The method name is narrow text here
// because the trace prints it with %hs.
bool StreamRPCToNet::Run(XmlRpcCall& call, const char* method) {
  if (call.Execute(true)) return true;
  TRACE(u"%hs failed: %d %s\n", method, call.GetErrorCode(), call.GetErrorText().c_str());
  return false;
}

bool StreamRPCToNet::GenerateRegToken(const std::u16string& productCode, std::u16string& token) {
  XmlRpcCall call(connection_, path_, u"generateRegToken", secure_ != 0);
  call.AddStringParam(productCode.c_str());
  // A separate result keeps the caller's token unchanged when the call fails or returns no string.
  std::u16string result;
  if (!Run(call, "generateRegToken") || !call.GetStringResult(result)) return false;
  token = result;
  return true;
}

bool StreamRPCToNet::SendRegistration(const std::u16string& registration) {
  XmlRpcCall call(connection_, path_, u"sendRegistration", secure_ != 0);
  // XML-RPC parameters go by position: the product code, taken from the text itself, comes before
  // the whole registration.
  call.AddBase64Param(ProductCodeOf(registration).c_str());
  call.AddBase64Param(registration.c_str());
  return Run(call, "sendRegistration");
}

bool StreamRPCToNet::AssociateDataWithRegistration(const std::u16string& productCode, const std::u16string& token,
                                                   const std::u16string& name, const std::u16string& data) {
  XmlRpcCall call(connection_, path_, u"associateDataWithRegistration", secure_ != 0);
  call.AddBase64Param(productCode.c_str());
  call.AddBase64Param(token.c_str());
  // The name goes as a plain string, while the code, token and data around it go as base64; the
  // service sees these as different parameter types.
  call.AddStringParam(name.c_str());
  call.AddBase64Param(data.c_str());
  return Run(call, "associateDataWithRegistration");
}
