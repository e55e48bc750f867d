/*
 * Runs WinInet requests against peer servers over TLS and through a proxy that wants a login. The
 * TLS tests vary the machine's trusted roots and the host name, then look at whether the handshake
 * lets the call through. The proxy tests write the user's Internet Settings before a session is
 * opened, queue answers for the login dialog, and follow the cycle of 407, InternetErrorDlg and
 * resend. A failed PostCall leaves its reason in GetLastError, so that is read straight after it.
 */
#include <gtest/gtest.h>

#include "platform/machine/TestMachine.h"
#include "platform/net/InternetSettings.h"
#include "platform/net/ProxyLoginDialogs.h"
#include "platform/net/tests/InternetTestSupport.h"
#include "platform/net/tests/PeerServer.h"
#include "win/errors.h"
#include "win/registry.h"
#include "win/text.h"
#include "win/wininet.h"

namespace {

using nettest::QueryNumber;
using nettest::ReadAll;
using nettest::RequestTree;
using nettest::StatusLog;
using nettest::PeerServer;

constexpr char kCall[] =
    "<?xml version=\"1.0\"?><methodCall><methodName>echo</methodName><params><param><value><string>hi</string>"
    "</value></param></params></methodCall>";

// The header length of -1 has the call measure the terminated header string itself; the body
// length leaves out the array's closing NUL, which is not part of the XML.
BOOL PostCall(HINTERNET request) {
  return HttpSendRequestW(request, u"Content-Type: text/xml\r\n", static_cast<DWORD>(-1), const_cast<char*>(kCall),
                          sizeof(kCall) - 1);
}

TEST(WinInetSecure, TrustsTheMachinesRootsOnly) {
  platform::TestMachine machine;
  PeerServer service({"xmlrpc", "--tls", "{folder}", "--log", "{folder}/calls.log"});
  StatusLog log;
  {
    // The test's authority is not yet among the machine's roots: the handshake fails and the
    // call never reaches the service.
    RequestTree tree(log, service.Port(), u"POST", u"/RPC2", 0, INTERNET_FLAG_SECURE);
    EXPECT_FALSE(PostCall(tree.request));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_CA);
    EXPECT_EQ(service.ReadFile("calls.log"), "");
  }
  {
    // Plain http to a TLS port is no answer either.
    RequestTree tree(log, service.Port(), u"POST", u"/RPC2", 0);
    EXPECT_FALSE(PostCall(tree.request));
  }
  machine->Get<platform::InternetSettings>().AddTrustedRoot(service.CaPem());
  // With the root added, a fresh request to the same service and log succeeds where the first one
  // failed.
  RequestTree tree(log, service.Port(), u"POST", u"/RPC2", 0, INTERNET_FLAG_SECURE);
  ASSERT_TRUE(PostCall(tree.request)) << GetLastError();
  EXPECT_EQ(QueryNumber(tree.request, HTTP_QUERY_STATUS_CODE), 200);
  EXPECT_NE(ReadAll(tree.request).find("<string>hi</string>"), std::string::npos);
  // The log gives the argument as hex: 68 69 is "hi". A single line also proves that neither
  // earlier attempt was logged as a call.
  EXPECT_EQ(service.ReadFile("calls.log"), "echo\tstring:6869\n");
}

TEST(WinInetSecure, ARootForAnotherNameIsNoTrustForThisOne) {
  platform::TestMachine machine;
  PeerServer service({"xmlrpc", "--tls", "{folder}"});
  // The root is trusted first, so the host name is the one thing left to fail. The mismatch gives
  // the same error code as an unknown root.
  machine->Get<platform::InternetSettings>().AddTrustedRoot(service.CaPem());
  StatusLog log;
  // The handles are opened by hand because this test needs its own host name, which RequestTree
  // does not take.
  HINTERNET session = InternetOpenW(u"Enrolla", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  // The certificate names 127.0.0.1, not localhost.
  HINTERNET connection = InternetConnectW(session, u"localhost", static_cast<INTERNET_PORT>(service.Port()), nullptr,
                                          nullptr, INTERNET_SERVICE_HTTP, 0, log.Context());
  HINTERNET request = HttpOpenRequestW(connection, u"POST", u"/RPC2", nullptr, nullptr, nullptr, INTERNET_FLAG_SECURE, 0);
  EXPECT_FALSE(PostCall(request));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_CA);
  InternetCloseHandle(session);
}

// The user's Internet Settings name the proxy for the scheme.
void UseProxy(int port, const std::u16string& scheme = u"http") {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, platform::InternetSettings::kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  const DWORD enable = 1;
  RegSetValueExW(key, u"ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enable), sizeof(enable));
  // Entries are scheme=host:port joined by semicolons, so port 8080 gives an http entry ending in
  // :8080, then the ftp one. A second call overwrites the value: switching to https drops the http
  // entry.
  const std::u16string server = scheme + u"=127.0.0.1:" + platform::Utf8ToWide(std::to_string(port)) + u";ftp=127.0.0.1:1";
  // The size is in bytes and includes the terminator, hence the extra character.
  RegSetValueExW(key, u"ProxyServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(server.c_str()),
                 static_cast<DWORD>((server.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
}

TEST(WinInetProxy, AskedForCredentialsTheNextSendCarriesThem) {
  platform::TestMachine machine;
  PeerServer locator({"locator", "--text", "https://127.0.0.1/xmlrpc"});
  // The proxy gets its password as UTF-8, where C3 A9 is the same letter that the dialog supplies
  // as U+00E9, so the login matches only if it is sent as UTF-8.
  PeerServer proxy({"proxy", "--user", "ann", "--password", "s\xC3\xA9same"});
  UseProxy(proxy.Port());
  auto& dialogs = machine->Get<platform::ProxyLoginDialogs>();
  dialogs.QueueLogin(u"ann", u"wrong");
  dialogs.QueueLogin(u"ann", u"s\u00E9same");
  StatusLog log;
  RequestTree tree(log, locator.Port(), u"GET", u"/droplocs/default.rpc", INTERNET_FLAG_ASYNC);
  int dialogsShown = 0;
  // Three rounds: the first send meets 407 and gets the wrong password, the second meets 407 and
  // gets the right one, the third gives 200 and leaves the loop with two dialogs shown.
  for (;;) {
    {
      // Events of the round before are dropped under the log's lock before sending, so the wait
      // below sees the completion of this round.
      std::lock_guard<std::mutex> lock(log.mutex);
      log.events.clear();
    }
    EXPECT_FALSE(HttpSendRequestW(tree.request, nullptr, 0, nullptr, 0));
    ASSERT_EQ(log.WaitCompletion().result, 1u);
    if (QueryNumber(tree.request, HTTP_QUERY_STATUS_CODE) != 407) break;
    // Bounds the loop should the proxy go on refusing.
    ASSERT_LT(dialogsShown, 3);
    ++dialogsShown;
    EXPECT_EQ(InternetErrorDlg(nullptr, tree.request, ERROR_SUCCESS, 7, nullptr), ERROR_INTERNET_FORCE_RETRY);
  }
  EXPECT_EQ(dialogsShown, 2);
  EXPECT_EQ(QueryNumber(tree.request, HTTP_QUERY_STATUS_CODE), 200);
  EXPECT_EQ(ReadAll(tree.request), "https://127.0.0.1/xmlrpc");
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_EQ(dialogs.Shown()[0].proxy, u"127.0.0.1:" + platform::Utf8ToWide(std::to_string(proxy.Port())));
  // Answered: nothing more to ask.
  EXPECT_EQ(InternetErrorDlg(nullptr, tree.request, ERROR_SUCCESS, 7, nullptr), ERROR_SUCCESS);

  // The session's next request, a tunnel to a TLS service through the same proxy, sends them too.
  PeerServer service({"xmlrpc", "--tls", "{folder}"});
  machine->Get<platform::InternetSettings>().AddTrustedRoot(service.CaPem());
  UseProxy(proxy.Port(), u"https");
  HINTERNET session = InternetOpenW(u"Enrolla", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  HINTERNET connection = InternetConnectW(session, u"127.0.0.1", static_cast<INTERNET_PORT>(service.Port()), nullptr,
                                          nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET refused = HttpOpenRequestW(connection, u"POST", u"/RPC2", nullptr, nullptr, nullptr, INTERNET_FLAG_SECURE, 0);
  // The proxy's refusal is still an answer, so the send returns TRUE and 407 shows up as the
  // status. It comes because this new session does not have the login given to the first one.
  ASSERT_TRUE(PostCall(refused)) << GetLastError();
  EXPECT_EQ(QueryNumber(refused, HTTP_QUERY_STATUS_CODE), 407);
  dialogs.QueueLogin(u"ann", u"s\u00E9same");
  EXPECT_EQ(InternetErrorDlg(nullptr, refused, ERROR_SUCCESS, 7, nullptr), ERROR_INTERNET_FORCE_RETRY);
  // Another request on the same connection passes without a dialog of its own: the login given for
  // the refused request outlives that request.
  HINTERNET later = HttpOpenRequestW(connection, u"POST", u"/RPC2", nullptr, nullptr, nullptr, INTERNET_FLAG_SECURE, 0);
  ASSERT_TRUE(PostCall(later)) << GetLastError();
  EXPECT_EQ(QueryNumber(later, HTTP_QUERY_STATUS_CODE), 200);
  EXPECT_NE(ReadAll(later).find("<string>hi</string>"), std::string::npos);
  InternetCloseHandle(session);
}

TEST(WinInetProxy, CancelledOrRefusedTunnelsStayRefused) {
  platform::TestMachine machine;
  PeerServer locator({"locator", "--text", "x"});
  PeerServer proxy({"proxy", "--user", "ann", "--password", "pw"});
  UseProxy(proxy.Port());
  StatusLog log;
  RequestTree tree(log, locator.Port(), u"GET", u"/", 0);
  // A synchronous send that ends in 407 also counts as sent; the test then declines to log in.
  ASSERT_TRUE(HttpSendRequestW(tree.request, nullptr, 0, nullptr, 0)) << GetLastError();
  EXPECT_EQ(QueryNumber(tree.request, HTTP_QUERY_STATUS_CODE), 407);
  machine->Get<platform::ProxyLoginDialogs>().QueueCancel();
  EXPECT_EQ(InternetErrorDlg(nullptr, tree.request, ERROR_SUCCESS, 7, nullptr), ERROR_CANCELLED);
  // Nothing queued: the dialog is cancelled too.
  EXPECT_EQ(InternetErrorDlg(nullptr, tree.request, ERROR_SUCCESS, 7, nullptr), ERROR_CANCELLED);
  // Both dialogs are recorded, including the one that had no answer queued.
  EXPECT_EQ(machine->Get<platform::ProxyLoginDialogs>().Shown().size(), 2u);
}

}  // namespace
