/*
 * Exercises WinInet transfers end to end against scripted peers: handle creation, synchronous and
 * asynchronous sends, odd replies, closing at awkward moments, refused handles, and the connected
 * state. RawPeer plays back exact bytes, RequestTree opens session, connection and request, and
 * StatusLog collects the status callbacks with the thread they came on. The usual path is to send,
 * wait for the completion in the log, then query headers and read the body. The log is declared
 * before the tree, so it is destroyed after it and callbacks never outlive their target.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/machine/TestMachine.h"
#include "platform/net/InternetHandles.h"
#include "platform/net/InternetSettings.h"
#include "platform/net/tests/InternetTestSupport.h"
#include "platform/net/tests/PeerServer.h"
#include "win/errors.h"
#include "win/wininet.h"

namespace {

using nettest::QueryNumber;
using nettest::ReadAll;
using nettest::RequestTree;
using nettest::StatusLog;
using nettest::Hex;
using nettest::PeerServer;

// The reply travels as hex, so CR, LF and an empty reply fit into one argument. The second
// parameter says what the peer does after replying: "close" ends the connection, "hold" keeps it
// open in silence.
PeerServer RawPeer(const std::string& reply, const char* then = "close") {
  return PeerServer({"raw", "--reply", Hex(reply), "--then", then});
}

TEST(WinInetSync, CreatesHandlesOnTheCallersThreadAndCompletesThereWithTheWholeBody) {
  platform::TestMachine machine;
  PeerServer locator({"locator", "--text", "https://127.0.0.1:8443/xmlrpc\r\n"});
  StatusLog log;
  RequestTree tree(log, locator.Port(), u"GET", u"/droplocs/default.rpc", 0);
  ASSERT_NE(tree.request, nullptr);
  // The connection and the request are announced, in that order; the session is not.
  EXPECT_EQ(log.Count(INTERNET_STATUS_HANDLE_CREATED), 2u);
  {
    std::lock_guard<std::mutex> lock(log.mutex);
    EXPECT_EQ(log.events[0].result, reinterpret_cast<DWORD_PTR>(tree.connection));
    EXPECT_EQ(log.events[1].result, reinterpret_cast<DWORD_PTR>(tree.request));
    EXPECT_EQ(log.events[1].thread, std::this_thread::get_id());
  }
  ASSERT_TRUE(HttpSendRequestW(tree.request, nullptr, 0, nullptr, 0)) << GetLastError();
  // A wait of zero is enough because a synchronous send delivers its completion before it returns.
  const auto completion = log.WaitCompletion(std::chrono::milliseconds(0));
  EXPECT_EQ(completion.thread, std::this_thread::get_id());
  EXPECT_EQ(completion.result, 1u);
  EXPECT_EQ(QueryNumber(tree.request, HTTP_QUERY_STATUS_CODE), 200);
  EXPECT_EQ(QueryNumber(tree.request, HTTP_QUERY_CONTENT_LENGTH), 31);
  WCHAR type[32];
  // Sizes are in bytes. Four are too few for "text/plain", and the failed call reports 22, which
  // is 11 characters with the terminator; the successful one reports 20, without it.
  DWORD size = 4;
  EXPECT_FALSE(HttpQueryInfoW(tree.request, HTTP_QUERY_CONTENT_TYPE, type, &size, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 22u);
  size = sizeof(type);
  ASSERT_TRUE(HttpQueryInfoW(tree.request, HTTP_QUERY_CONTENT_TYPE, type, &size, nullptr));
  EXPECT_EQ(std::u16string(type), u"text/plain");
  EXPECT_EQ(size, 20u);
  EXPECT_EQ(ReadAll(tree.request), "https://127.0.0.1:8443/xmlrpc\r\n");
}

TEST(WinInetAsync, PendsAndCompletesFromTheTransferThread) {
  platform::TestMachine machine;
  PeerServer peer = RawPeer("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
  StatusLog log;
  RequestTree tree(log, peer.Port(), u"POST", u"/xmlrpc", INTERNET_FLAG_ASYNC);
  const char body[] = "<x/>";
  // FALSE with ERROR_IO_PENDING means the asynchronous send has started; whether it worked is told
  // by the completion alone.
  EXPECT_FALSE(HttpSendRequestW(tree.request, u"Content-Type: text/xml\r\n", static_cast<DWORD>(-1),
                                const_cast<char*>(body), 4));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  const auto completion = log.WaitCompletion();
  EXPECT_EQ(completion.result, 1u);
  EXPECT_EQ(completion.error, 0u);
  EXPECT_NE(completion.thread, std::this_thread::get_id());
  EXPECT_EQ(QueryNumber(tree.request, HTTP_QUERY_STATUS_CODE), 200);
  EXPECT_EQ(ReadAll(tree.request), "hello");
}

// One scripted reply and what the calls must make of it. When sendError is set the test stops
// after the send, so the fields below it are not looked at; when readError is set, body is not.
struct RawCase {
  // Also becomes the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  std::string reply;
  const char* then;
  DWORD sendError;        // the completion's error; 0 when the request completes
  long long status;       // HTTP_QUERY_STATUS_CODE as a number
  long long length;       // HTTP_QUERY_CONTENT_LENGTH as a number, or minus the error
  std::string body;       // what the reads give
  DWORD readError;        // a read's failure, 0 when they succeed
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in RawCase's namespace;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const RawCase& c, std::ostream* os) { *os << c.name; }

class WinInetReplies : public testing::TestWithParam<RawCase> {};

TEST_P(WinInetReplies, ReportTheAnswerAsItCame) {
  const RawCase& c = GetParam();
  platform::TestMachine machine;
  // Short limits keep the "hold" cases, which end in ERROR_INTERNET_TIMEOUT, from slowing the run.
  machine->Get<platform::InternetSettings>().SetTimeouts(std::chrono::seconds(5), std::chrono::milliseconds(400));
  PeerServer peer = RawPeer(c.reply, c.then);
  StatusLog log;
  RequestTree tree(log, peer.Port(), u"POST", u"/xmlrpc", INTERNET_FLAG_ASYNC);
  EXPECT_FALSE(HttpSendRequestW(tree.request, nullptr, 0, const_cast<char*>("x"), 1));
  const auto completion = log.WaitCompletion();
  ASSERT_EQ(completion.status, INTERNET_STATUS_REQUEST_COMPLETE);
  EXPECT_EQ(completion.error, c.sendError);
  if (c.sendError != 0) {
    EXPECT_EQ(completion.result, 0u);
    // QueryNumber gives a failed query as the negated error code. A request whose send failed has
    // no answer to query, hence the wrong state.
    EXPECT_EQ(QueryNumber(tree.request, HTTP_QUERY_STATUS_CODE), -static_cast<long long>(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
    return;
  }
  EXPECT_EQ(QueryNumber(tree.request, HTTP_QUERY_STATUS_CODE), c.status);
  EXPECT_EQ(QueryNumber(tree.request, HTTP_QUERY_CONTENT_LENGTH), c.length);
  if (c.readError != 0) {
    char buffer[16];
    // Starts at 1 so that the check for 0 proves the failing read wrote the count.
    DWORD read = 1;
    EXPECT_FALSE(InternetReadFile(tree.request, buffer, sizeof(buffer), &read));
    EXPECT_EQ(GetLastError(), c.readError);
    EXPECT_EQ(read, 0u);
    return;
  }
  EXPECT_EQ(ReadAll(tree.request), c.body);
}

// Holds the status line without the blank line that ends a head, so the rows can add their own
// headers.
const std::string kHead = "HTTP/1.1 200 OK\r\n";
constexpr long long kNoHeader = -static_cast<long long>(ERROR_HTTP_HEADER_NOT_FOUND);
// Covers "12x", which is no number, and 99999999999, which is above the DWORD maximum of
// 4294967295.
constexpr long long kBadNumber = -static_cast<long long>(ERROR_HTTP_INVALID_HEADER);

// A body shorter than its length ends quietly at the close ("abc" of 10), while a longer one is
// cut ("abc" of "abcdef" at 3). A length that is not numeric is ignored, and the body runs to the
// close. 16777217 is one byte over 16 MiB: the header still reads as a number but the read fails.
// Silence after the head fails the send itself, since the completion waits for the whole body.
INSTANTIATE_TEST_SUITE_P(
    Raw, WinInetReplies,
    testing::Values(
        RawCase{"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!", "close", 0, 404, 3, "no!", 0},
        RawCase{"NoLength", kHead + "Connection: close\r\n\r\nuntil the end", "close", 0, 200, kNoHeader, "until the end", 0},
        RawCase{"ShortBody", kHead + "Content-Length: 10\r\n\r\nabc", "close", 0, 200, 10, "abc", 0},
        RawCase{"EmptyBody", kHead + "Content-Length: 0\r\n\r\n", "close", 0, 200, 0, "", 0},
        RawCase{"LongerThanItsLength", kHead + "Content-Length: 3\r\n\r\nabcdef", "close", 0, 200, 3, "abc", 0},
        RawCase{"Chunked", kHead + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n", "close", 0, 200, kNoHeader, "abcde", 0},
        RawCase{"LengthBeyondDword", kHead + "Content-Length: 99999999999\r\n\r\nabc", "close", 0, 200, kBadNumber, "", ERROR_NOT_ENOUGH_MEMORY},
        RawCase{"LengthBeyondTheLimit", kHead + "Content-Length: 16777217\r\n\r\nabc", "close", 0, 200, 16777217, "", ERROR_NOT_ENOUGH_MEMORY},
        RawCase{"NonNumericLength", kHead + "Content-Length: 12x\r\n\r\nabc", "close", 0, 200, kBadNumber, "abc", 0},
        RawCase{"Silent", "", "hold", ERROR_INTERNET_TIMEOUT, 0, 0, "", 0},
        RawCase{"SilentAfterTheHead", kHead + "Content-Length: 10\r\n\r\nab", "hold", ERROR_INTERNET_TIMEOUT, 0, 0, "", 0},
        RawCase{"NotHttp", "garbage without a status line\r\n\r\n", "close", ERROR_HTTP_INVALID_SERVER_RESPONSE, 0, 0, "", 0},
        RawCase{"NothingAtAll", "", "close", ERROR_HTTP_INVALID_SERVER_RESPONSE, 0, 0, "", 0}),
    [](const testing::TestParamInfo<RawCase>& info) { return std::string(info.param.name); });

TEST(WinInetClose, EndsARunningTransferAndNoCallbackFollows) {
  platform::TestMachine machine;
  PeerServer peer = RawPeer("", "hold");
  StatusLog log;
  RequestTree tree(log, peer.Port(), u"GET", u"/", INTERNET_FLAG_ASYNC);
  EXPECT_FALSE(HttpSendRequestW(tree.request, nullptr, 0, nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  // Gives the transfer time to get under way, so the close meets a running one.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(InternetCloseHandle(tree.request));
  // The peer never answers, so the close has to break off the transfer rather than wait for its
  // end.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_EQ(log.Count(INTERNET_STATUS_REQUEST_COMPLETE), 0u);
  EXPECT_FALSE(InternetCloseHandle(tree.request));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // Closing the session takes the connection with it.
  EXPECT_TRUE(InternetCloseHandle(tree.session));
  // The handle is gone, so the tree must not keep it for another close.
  tree.session = nullptr;
  // Setting a callback serves as a probe here: it fails on the connection because closing the
  // session closed it.
  EXPECT_EQ(InternetSetStatusCallback(tree.connection, nullptr), INTERNET_INVALID_STATUS_CALLBACK);
  EXPECT_EQ(machine->Get<platform::InternetHandles>().OpenCount(), 0u);
}

// A callback that closes its own request from the transfer thread must not wait for itself.
void CloseFromCallback(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID information, DWORD length) {
  // The close comes before the log is told, so by the time the test wakes from its wait the handle
  // is already invalid.
  if (status == INTERNET_STATUS_REQUEST_COMPLETE) InternetCloseHandle(handle);
  StatusLog::Callback(handle, context, status, information, length);
}

TEST(WinInetClose, FromTheCompletionCallbackItself) {
  platform::TestMachine machine;
  PeerServer peer = RawPeer(kHead + "Content-Length: 2\r\n\r\nok");
  StatusLog log;
  RequestTree tree(log, peer.Port(), u"GET", u"/", INTERNET_FLAG_ASYNC);
  // Replaces the callback for this request, and has to be done before the send for the completion
  // to reach it.
  InternetSetStatusCallback(tree.request, &CloseFromCallback);
  EXPECT_FALSE(HttpSendRequestW(tree.request, nullptr, 0, nullptr, 0));
  EXPECT_EQ(log.WaitCompletion().result, 1u);
  EXPECT_EQ(QueryNumber(tree.request, HTTP_QUERY_STATUS_CODE), -static_cast<long long>(ERROR_INVALID_HANDLE));
}

TEST(WinInetHandles, RefuseWrongKindsAndStates) {
  platform::TestMachine machine;
  StatusLog log;
  // Opening the handles contacts nobody, so port 1 does no harm until the send at the end.
  RequestTree tree(log, 1, u"GET", u"/", 0);
  DWORD value = 0;
  DWORD size = sizeof(value);
  // The same query fails in two ways: a connection is the wrong kind of handle, while an unsent
  // request is the right kind in the wrong state.
  EXPECT_FALSE(HttpQueryInfoW(tree.connection, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  EXPECT_FALSE(HttpQueryInfoW(tree.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  EXPECT_EQ(HttpOpenRequestW(tree.session, u"GET", u"/", nullptr, nullptr, nullptr, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  EXPECT_EQ(InternetConnectW(tree.session, u"", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(InternetOpenW(u"a", 7, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Nothing listens on port 1.
  EXPECT_FALSE(HttpSendRequestW(tree.request, nullptr, 0, nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_CANNOT_CONNECT);
  // A synchronous failure is reported twice, as the send's last error and as a completion already
  // in the log.
  EXPECT_EQ(log.WaitCompletion(std::chrono::milliseconds(0)).error, ERROR_INTERNET_CANNOT_CONNECT);
}

TEST(WinInetState, ConnectedStateOfflineModeAndAttempts) {
  platform::TestMachine machine;
  auto& settings = machine->Get<platform::InternetSettings>();
  DWORD state = 0;
  DWORD size = sizeof(state);
  ASSERT_TRUE(InternetQueryOptionW(nullptr, INTERNET_OPTION_CONNECTED_STATE, &state, &size));
  EXPECT_EQ(state, INTERNET_STATE_CONNECTED);
  DWORD flags = 0;
  EXPECT_TRUE(InternetGetConnectedState(&flags, 0));
  EXPECT_EQ(InternetAttemptConnect(0), ERROR_SUCCESS);

  // Going offline by the user's choice makes InternetGetConnectedState fail with the offline flag,
  // unlike the missing network at the end, which leaves the flags at 0.
  INTERNET_CONNECTED_INFO offline{INTERNET_STATE_DISCONNECTED_BY_USER, ISO_FORCE_DISCONNECTED};
  ASSERT_TRUE(InternetSetOptionW(nullptr, INTERNET_OPTION_CONNECTED_STATE, &offline, sizeof(offline)));
  ASSERT_TRUE(InternetQueryOptionW(nullptr, INTERNET_OPTION_CONNECTED_STATE, &state, &size));
  EXPECT_EQ(state, INTERNET_STATE_DISCONNECTED_BY_USER);
  EXPECT_FALSE(InternetGetConnectedState(&flags, 0));
  EXPECT_EQ(flags, INTERNET_CONNECTION_OFFLINE);

  // While going online is refused the option call fails; the same call works once the refusal is
  // lifted.
  settings.RefuseGoingOnline(true);
  INTERNET_CONNECTED_INFO online{INTERNET_STATE_CONNECTED, 0};
  EXPECT_FALSE(InternetSetOptionW(nullptr, INTERNET_OPTION_CONNECTED_STATE, &online, sizeof(online)));
  settings.RefuseGoingOnline(false);
  EXPECT_TRUE(InternetSetOptionW(nullptr, INTERNET_OPTION_CONNECTED_STATE, &online, sizeof(online)));
  EXPECT_TRUE(InternetGetConnectedState(&flags, 0));
  // Setting takes the whole structure of two DWORDs, 8 bytes, so a length of 4 is refused.
  // Querying gives a single DWORD, so 2 is too small and 4 is reported as needed.
  EXPECT_FALSE(InternetSetOptionW(nullptr, INTERNET_OPTION_CONNECTED_STATE, &online, 4));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_BAD_OPTION_LENGTH);
  size = 2;
  EXPECT_FALSE(InternetQueryOptionW(nullptr, INTERNET_OPTION_CONNECTED_STATE, &state, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 4u);

  settings.FailAttemptConnect(ERROR_INTERNET_NAME_NOT_RESOLVED);
  EXPECT_EQ(InternetAttemptConnect(0), ERROR_INTERNET_NAME_NOT_RESOLVED);
  // The forced error is cleared first, so the next failure comes from the missing network.
  settings.FailAttemptConnect(0);
  settings.SetNetworkPresent(false);
  EXPECT_EQ(InternetAttemptConnect(0), ERROR_INTERNET_CANNOT_CONNECT);
  EXPECT_FALSE(InternetGetConnectedState(&flags, 0));
  EXPECT_EQ(flags, 0u);
}

TEST(WinInetProxy, TheHostsEnvironmentIsNeverAsked) {
  platform::TestMachine machine;
  PeerServer peer = RawPeer(kHead + "Content-Length: 6\r\n\r\ndirect");
  // A proxy that does not exist: a request that asked the environment would fail.
  setenv("http_proxy", "http://127.0.0.1:1", 1);
  // Both spellings are set because programs differ in which one they read.
  setenv("HTTP_PROXY", "http://127.0.0.1:1", 1);
  StatusLog log;
  RequestTree tree(log, peer.Port(), u"GET", u"/", 0);
  // The result is kept rather than asserted here, so the variables are removed before a failed
  // assertion can leave the test and pass them on to later ones.
  const BOOL sent = HttpSendRequestW(tree.request, nullptr, 0, nullptr, 0);
  unsetenv("http_proxy");
  unsetenv("HTTP_PROXY");
  ASSERT_TRUE(sent) << GetLastError();
  EXPECT_EQ(ReadAll(tree.request), "direct");
}

}  // namespace
