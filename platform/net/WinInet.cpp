// The WinINet functions over the machine's handle table, settings and transfers.
#include <algorithm>
#include <cstring>

#include "platform/machine/Machine.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/InternetHandles.h"
#include "platform/net/InternetSettings.h"
#include "platform/net/ProxyLoginDialog.h"
#include "platform/net/UrlParts.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/registry.h"
#include "win/text.h"

namespace {

using platform::HttpRequest;
using platform::InternetConnection;
using platform::InternetHandle;
using platform::InternetSession;

platform::InternetHandles& Handles() { return platform::Machine::Current().Get<platform::InternetHandles>(); }
platform::InternetSettings& Settings() { return platform::Machine::Current().Get<platform::InternetSettings>(); }

template <class T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}

// "ProxyServer" when "ProxyEnable" is set in the user's Internet Settings; empty otherwise.
std::u16string PreconfiguredProxy() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, platform::InternetSettings::kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  DWORD enabled = 0;
  DWORD size = sizeof(enabled);
  DWORD type = 0;
  std::u16string proxy;
  if (RegQueryValueExW(key, u"ProxyEnable", nullptr, &type, reinterpret_cast<BYTE*>(&enabled), &size) == ERROR_SUCCESS &&
      type == REG_DWORD && enabled != 0) {
    DWORD bytes = 0;
    if (RegQueryValueExW(key, u"ProxyServer", nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS && type == REG_SZ) {
      // The first query only gave the byte count. The buffer is one character longer because a
      // registry string may be stored without its terminator: a count of 20 bytes gives 11
      // characters, so bytes becomes 22.
      proxy.resize(bytes / sizeof(WCHAR) + 1);
      bytes = static_cast<DWORD>(proxy.size() * sizeof(WCHAR));
      // The result is cut at the first null, since a stored terminator and the spare character
      // would otherwise count as part of the name.
      if (RegQueryValueExW(key, u"ProxyServer", nullptr, &type, reinterpret_cast<BYTE*>(proxy.data()), &bytes) == ERROR_SUCCESS)
        proxy.resize(wcsnlen(proxy.c_str(), proxy.size()));
      else
        proxy.clear();
    }
  }
  RegCloseKey(key);
  return proxy;
}

// A header block as HttpSendRequestW takes it, one field per line.
std::vector<std::string> HeaderLines(LPCWSTR headers, DWORD length) {
  std::vector<std::string> lines;
  if (headers == nullptr) return lines;
  // A length of -1, here 0xFFFFFFFF, says the block ends at its null; another length is taken as
  // it is, in characters.
  const std::u16string_view text = length == static_cast<DWORD>(-1) ? std::u16string_view(headers)
                                                                     : std::u16string_view(headers, length);
  size_t start = 0;
  while (start < text.size()) {
    // Either CR or LF ends a line, so CR LF leaves an empty piece between the two, which the
    // length test drops. For "A: 1", CR LF, "B: 2" the CR at 4 ends the first field, the LF at 5
    // adds nothing, and the second field runs from 6 to 10.
    size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) end = text.size();
    if (end > start) lines.push_back(platform::WideToUtf8(text.substr(start, end - start)));
    start = end + 1;
  }
  return lines;
}

// Puts a connection or request in the table and then tells its status callback the new handle
// value. The table has to come first, because the value it returns is what dwResult carries.
// InternetOpenW calls Add directly, so a session is not announced this way.
HINTERNET AddAndAnnounce(const std::shared_ptr<InternetHandle>& handle) {
  const HINTERNET value = Handles().Add(handle);
  INTERNET_ASYNC_RESULT created{reinterpret_cast<DWORD_PTR>(value), 0};
  handle->Notify(INTERNET_STATUS_HANDLE_CREATED, &created, sizeof(created));
  return value;
}

// Copies one part into the caller's buffer or points at it in the URL; a zero length leaves it.
bool FillUrlPart(LPCWSTR url, const platform::UrlPart& part, LPWSTR& buffer, DWORD& length) {
  if (length == 0) return true;
  // The pointer refers to the caller's own URL text, so it lasts only as long as that text, and
  // the length, not a null, marks where the part ends.
  if (buffer == nullptr) {
    buffer = const_cast<LPWSTR>(url) + part.offset;
    length = static_cast<DWORD>(part.length);
    return true;
  }
  // Room for the terminator is required. A host of 4 characters with a length of 4 fails and
  // leaves 5, the size to allocate; with 5 it is copied and the length becomes 4, the terminator
  // left out.
  if (part.length + 1 > length) {
    length = static_cast<DWORD>(part.length + 1);
    return false;
  }
  std::copy_n(url + part.offset, part.length, buffer);
  buffer[part.length] = u'\0';
  length = static_cast<DWORD>(part.length);
  return true;
}

}  // namespace

DWORD InternetAttemptConnect(DWORD) { return Settings().AttemptConnect(); }

BOOL InternetCloseHandle(HINTERNET hInternet) {
  if (!Handles().Close(hInternet)) return Fail(ERROR_INVALID_HANDLE, FALSE);
  return TRUE;
}

BOOL InternetReadFile(HINTERNET hFile, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead, LPDWORD lpdwNumberOfBytesRead) {
  // A null buffer is accepted only when no bytes are asked for. The count is cleared before the
  // handle is looked up, so a failed lookup leaves zero in it.
  if (lpdwNumberOfBytesRead == nullptr || (lpBuffer == nullptr && dwNumberOfBytesToRead != 0))
    return Fail(ERROR_INVALID_PARAMETER, FALSE);
  *lpdwNumberOfBytesRead = 0;
  const auto request = Handles().FindAs<HttpRequest>(hFile);
  if (!request) return FALSE;
  const DWORD error = request->Read(static_cast<BYTE*>(lpBuffer), dwNumberOfBytesToRead, *lpdwNumberOfBytesRead);
  if (error != ERROR_SUCCESS) return Fail(error, FALSE);
  return TRUE;
}

HINTERNET InternetOpenUrlW(HINTERNET, LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD_PTR) {
  return Fail(ERROR_CALL_NOT_IMPLEMENTED, HINTERNET{nullptr});
}

BOOL InternetGetConnectedState(LPDWORD lpdwFlags, DWORD) {
  auto& settings = Settings();
  DWORD flags = 0;
  BOOL connected = FALSE;
  if (settings.Offline()) {
    flags = INTERNET_CONNECTION_OFFLINE;
  } else if (settings.NetworkPresent()) {
    flags = INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_CONFIGURED;
    connected = TRUE;
  }
  if (lpdwFlags != nullptr) *lpdwFlags = flags;
  return connected;
}

BOOL InternetSetOptionW(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength) {
  // The state is held in the machine's settings, not in a handle: null is accepted, and another
  // handle only has to exist.
  if (hInternet != nullptr && !Handles().Find(hInternet)) return FALSE;
  if (dwOption != INTERNET_OPTION_CONNECTED_STATE) return Fail(ERROR_INTERNET_INVALID_OPTION, FALSE);
  if (lpBuffer == nullptr || dwBufferLength < sizeof(INTERNET_CONNECTED_INFO)) return Fail(ERROR_INTERNET_BAD_OPTION_LENGTH, FALSE);
  INTERNET_CONNECTED_INFO info{};
  std::memcpy(&info, lpBuffer, sizeof(info));
  const bool offline = (info.dwConnectedState & INTERNET_STATE_DISCONNECTED_BY_USER) != 0;
  // The offline bit wins when both are set. A state with neither bit is refused before the
  // settings are touched.
  if (!offline && (info.dwConnectedState & INTERNET_STATE_CONNECTED) == 0) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (!Settings().SetOffline(offline)) return Fail(ERROR_INTERNET_CANNOT_CONNECT, FALSE);
  return TRUE;
}

BOOL InternetQueryOptionW(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufferLength) {
  if (lpdwBufferLength == nullptr) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (hInternet != nullptr && !Handles().Find(hInternet)) return FALSE;
  if (dwOption != INTERNET_OPTION_CONNECTED_STATE) return Fail(ERROR_INTERNET_INVALID_OPTION, FALSE);
  // Queries give back a plain DWORD, while InternetSetOptionW takes a whole
  // INTERNET_CONNECTED_INFO. A caller with a null or short buffer still learns the size needed
  // through the length.
  if (lpBuffer == nullptr || *lpdwBufferLength < sizeof(DWORD)) {
    *lpdwBufferLength = sizeof(DWORD);
    return Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
  }
  auto& settings = Settings();
  const DWORD state = settings.Offline()          ? INTERNET_STATE_DISCONNECTED_BY_USER
                      : settings.NetworkPresent() ? INTERNET_STATE_CONNECTED
                                                  : INTERNET_STATE_DISCONNECTED;
  std::memcpy(lpBuffer, &state, sizeof(state));
  *lpdwBufferLength = sizeof(state);
  return TRUE;
}

HINTERNET InternetOpenW(LPCWSTR lpszAgent, DWORD dwAccessType, LPCWSTR lpszProxy, LPCWSTR, DWORD dwFlags) {
  std::u16string proxy;
  switch (dwAccessType) {
    // The registry is read when the session is opened, and the session is given the result as a
    // string; an empty one leaves it with the same proxy value as the direct type.
    case INTERNET_OPEN_TYPE_PRECONFIG: proxy = PreconfiguredProxy(); break;
    case INTERNET_OPEN_TYPE_DIRECT: break;
    case INTERNET_OPEN_TYPE_PROXY:
      if (lpszProxy == nullptr || *lpszProxy == u'\0') return Fail(ERROR_INVALID_PARAMETER, HINTERNET{nullptr});
      proxy = lpszProxy;
      break;
    default: return Fail(ERROR_INVALID_PARAMETER, HINTERNET{nullptr});
  }
  auto session = std::make_shared<InternetSession>(platform::WideToUtf8(lpszAgent != nullptr ? lpszAgent : u""),
                                                   (dwFlags & INTERNET_FLAG_ASYNC) != 0, std::move(proxy));
  return Handles().Add(session);
}

INTERNET_STATUS_CALLBACK InternetSetStatusCallback(HINTERNET hInternet, INTERNET_STATUS_CALLBACK lpfnInternetCallback) {
  const auto handle = Handles().Find(hInternet);
  // Null is a legitimate callback value in WinINet, meaning none was set, so a bad handle needs
  // this separate value to be told apart.
  if (!handle) return INTERNET_INVALID_STATUS_CALLBACK;
  return handle->SetCallback(lpfnInternetCallback);
}

BOOL HttpQueryInfoW(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer, LPDWORD lpdwBufferLength, LPDWORD lpdwIndex) {
  if (lpdwBufferLength == nullptr) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  const auto request = Handles().FindAs<HttpRequest>(hRequest);
  if (!request) return FALSE;
  // Only the first of repeated fields is served.
  if (lpdwIndex != nullptr && *lpdwIndex != 0) return Fail(ERROR_HTTP_HEADER_NOT_FOUND, FALSE);
  std::string text;
  // The mask removes the flag bits, so Query sees just the field's number; HTTP_QUERY_FLAG_NUMBER
  // is then handled here, on the text it returned.
  if (const DWORD error = request->Query(dwInfoLevel & HTTP_QUERY_HEADER_MASK, text); error != ERROR_SUCCESS)
    return Fail(error, FALSE);
  if (lpdwIndex != nullptr) *lpdwIndex = 1;
  if ((dwInfoLevel & HTTP_QUERY_FLAG_NUMBER) != 0) {
    if (lpBuffer == nullptr || *lpdwBufferLength < sizeof(DWORD)) {
      *lpdwBufferLength = sizeof(DWORD);
      return Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
    }
    // Decimal digits that fit in 32 bits, or the field is no number.
    if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return Fail(ERROR_HTTP_INVALID_HEADER, FALSE);
    // At most ten digits arrive here, which fit in 64 bits, so stoull cannot overflow or throw.
    // Ten digits can still exceed a DWORD: 4294967295 passes and 4294967296 is refused by the next
    // test.
    const unsigned long long value = std::stoull(text);
    if (value > 0xFFFFFFFFull) return Fail(ERROR_HTTP_INVALID_HEADER, FALSE);
    const DWORD number = static_cast<DWORD>(value);
    std::memcpy(lpBuffer, &number, sizeof(number));
    *lpdwBufferLength = sizeof(number);
    return TRUE;
  }
  const std::u16string wide = platform::Utf8ToWide(text);
  // Sizes are in bytes here. The text "200" needs 8 with its terminator, which is the number a
  // short buffer gets back; after a successful copy the length is 6, without it.
  const DWORD needed = static_cast<DWORD>((wide.size() + 1) * sizeof(WCHAR));
  if (lpBuffer == nullptr || *lpdwBufferLength < needed) {
    *lpdwBufferLength = needed;
    return Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
  }
  std::memcpy(lpBuffer, wide.c_str(), needed);
  *lpdwBufferLength = needed - sizeof(WCHAR);
  return TRUE;
}

HINTERNET InternetConnectW(HINTERNET hInternet, LPCWSTR lpszServerName, INTERNET_PORT nServerPort, LPCWSTR, LPCWSTR,
                           DWORD dwService, DWORD, DWORD_PTR dwContext) {
  const auto session = Handles().FindAs<InternetSession>(hInternet);
  if (!session) return nullptr;
  if (lpszServerName == nullptr || *lpszServerName == u'\0') return Fail(ERROR_INVALID_PARAMETER, HINTERNET{nullptr});
  if (dwService != INTERNET_SERVICE_HTTP) return Fail(ERROR_NOT_SUPPORTED, HINTERNET{nullptr});
  return AddAndAnnounce(std::make_shared<InternetConnection>(session, lpszServerName, nServerPort, dwContext));
}

HINTERNET HttpOpenRequestW(HINTERNET hConnect, LPCWSTR lpszVerb, LPCWSTR lpszObjectName, LPCWSTR, LPCWSTR lpszReferrer,
                           LPCWSTR* lplpszAcceptTypes, DWORD dwFlags, DWORD_PTR dwContext) {
  const auto connection = Handles().FindAs<InternetConnection>(hConnect);
  if (!connection) return nullptr;
  std::vector<std::string> headers;
  if (lplpszAcceptTypes != nullptr && *lplpszAcceptTypes != nullptr) {
    std::u16string accept;
    // The array ends with a null pointer, and its entries become one header: text/xml and
    // text/plain give "Accept: text/xml, text/plain". An array with no entries adds no header.
    for (LPCWSTR* type = lplpszAcceptTypes; *type != nullptr; ++type) accept += (accept.empty() ? u"" : u", ") + std::u16string(*type);
    headers.push_back("Accept: " + platform::WideToUtf8(accept));
  }
  if (lpszReferrer != nullptr && *lpszReferrer != u'\0') headers.push_back("Referer: " + platform::WideToUtf8(lpszReferrer));
  const std::string verb = lpszVerb != nullptr && *lpszVerb != u'\0' ? platform::WideToUtf8(lpszVerb) : "GET";
  auto request = std::make_shared<HttpRequest>(connection, verb,
                                               platform::WideToUtf8(lpszObjectName != nullptr ? lpszObjectName : u"/"),
                                               std::move(headers), dwFlags, dwContext);
  // SetSelf needs the shared pointer, which does not exist until the constructor has finished. It
  // runs before the announcement, so the request already has it when a callback can first learn
  // its handle.
  request->SetSelf(request);
  return AddAndAnnounce(request);
}

BOOL HttpSendRequestW(HINTERNET hRequest, LPCWSTR lpszHeaders, DWORD dwHeadersLength, LPVOID lpOptional, DWORD dwOptionalLength) {
  if (lpOptional == nullptr && dwOptionalLength != 0) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  auto& handles = Handles();
  const auto request = handles.FindAs<HttpRequest>(hRequest);
  if (!request) return FALSE;
  std::string body;
  // Bytes are copied by count, so nulls in the body survive, and the request gets its own copy in
  // place of a pointer to the caller's buffer.
  if (lpOptional != nullptr) body.assign(static_cast<const char*>(lpOptional), dwOptionalLength);
  DWORD error = ERROR_SUCCESS;
  const BOOL sent = request->Send(HeaderLines(lpszHeaders, dwHeadersLength), std::move(body), handles, error);
  if (!sent) SetLastError(error);
  return sent;
}

BOOL InternetGoOnline(LPCWSTR, HWND, DWORD) {
  if (!Settings().SetOffline(false)) return Fail(ERROR_INTERNET_CANNOT_CONNECT, FALSE);
  return TRUE;
}

DWORD InternetErrorDlg(HWND hWnd, HINTERNET hRequest, DWORD dwError, DWORD dwFlags, LPVOID*) {
  const auto request = Handles().FindAs<HttpRequest>(hRequest);
  if (!request) return ERROR_INVALID_HANDLE;
  // A login is wanted when the caller names a wrong password outright, or when it sets the filter
  // flag and the response status is 407, HTTP's proxy authentication required. A 407 without that
  // flag gives ERROR_SUCCESS and no dialog.
  const bool proxyDemand = dwError == ERROR_INTERNET_INCORRECT_PASSWORD ||
                           ((dwFlags & FLAGS_ERROR_UI_FILTER_FOR_ERRORS) != 0 && request->Status() == 407);
  if (!proxyDemand) return ERROR_SUCCESS;
  if ((dwFlags & FLAGS_ERROR_UI_FLAGS_NO_UI) != 0) return ERROR_CANCELLED;
  platform::ProxyLoginDialog dialog(platform::Utf8ToWide(request->Proxy()));
  const auto login = dialog.Run(hWnd);
  if (!login) return ERROR_CANCELLED;
  // The login is stored in the request just when the caller allows options to change. The retry
  // code is returned either way once the dialog has given a login, and sending again is left to
  // the caller.
  if ((dwFlags & FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS) != 0)
    request->SetProxyLogin(platform::WideToUtf8(login->first), platform::WideToUtf8(login->second));
  return ERROR_INTERNET_FORCE_RETRY;
}

BOOL InternetCrackUrlW(LPCWSTR lpszUrl, DWORD dwUrlLength, DWORD dwFlags, LPURL_COMPONENTSW lpUrlComponents) {
  if (lpszUrl == nullptr || lpUrlComponents == nullptr || lpUrlComponents->dwStructSize != sizeof(URL_COMPONENTSW) ||
      dwFlags != 0)
    return Fail(ERROR_INVALID_PARAMETER, FALSE);
  const std::u16string_view url = dwUrlLength == 0 ? std::u16string_view(lpszUrl) : std::u16string_view(lpszUrl, dwUrlLength);
  DWORD error = ERROR_SUCCESS;
  const auto parts = platform::UrlParts::Split(url, error);
  if (!parts) return Fail(error, FALSE);
  URL_COMPONENTSW& out = *lpUrlComponents;
  out.nScheme = parts->kind;
  out.nPort = parts->port;
  // Without a place for the extra part, the path keeps it.
  platform::UrlPart path = parts->path;
  // This works because the extra part starts where the path ends. For "/path?query" the lengths 5
  // and 6 give one path of 11 characters.
  if (out.dwExtraInfoLength == 0) path.length += parts->extra.length;
  bool fits = FillUrlPart(lpszUrl, parts->scheme, out.lpszScheme, out.dwSchemeLength);
  // The call stands before fits in each of these lines: with fits first, one short buffer would
  // skip the remaining calls, and the caller would not learn the sizes those parts need.
  fits = FillUrlPart(lpszUrl, parts->host, out.lpszHostName, out.dwHostNameLength) && fits;
  fits = FillUrlPart(lpszUrl, parts->user, out.lpszUserName, out.dwUserNameLength) && fits;
  fits = FillUrlPart(lpszUrl, parts->password, out.lpszPassword, out.dwPasswordLength) && fits;
  fits = FillUrlPart(lpszUrl, path, out.lpszUrlPath, out.dwUrlPathLength) && fits;
  fits = FillUrlPart(lpszUrl, parts->extra, out.lpszExtraInfo, out.dwExtraInfoLength) && fits;
  if (!fits) return Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
  return TRUE;
}
