// XmlRpcCall over WinINet against Python's xmlrpc.server and against raw replies; the user's
// cancel through the transfer's idle callback while WinINet works on its own thread.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/modules/SystemModules.h"
#include "platform/net/InternetSettings.h"
#include "platform/net/tests/PeerServer.h"
#include "registration/delivery/XmlRpcCall.h"
#include "registration/delivery/tests/NetTransferSupport.h"

namespace {

using deliverytest::IdleCancel;
using nettest::Hex;
using nettest::PeerServer;

// Does nothing; its address serves as a mark by which the tests recognise the connection's own
// callback.
void SomeonesCallback(HINTERNET, DWORD_PTR, DWORD, LPVOID, DWORD) {}

// A session and a connection to a peer on 127.0.0.1, as the transport opens them; the connection
// carries another callback, which a call must give back.
class XmlRpcCallTest : public deliverytest::NetTransferTest {
 protected:
  void Open(int port, bool asynchronous = true) {
    WinInetLoader loader;
    ASSERT_TRUE(WinInetLoader::Loaded());
    // The asynchronous flag is given to the session and holds for the connection and requests made
    // under it, so it has to agree with what a test passes to Execute.
    session_ = InternetOpenW(u"Enrolla", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr,
                             asynchronous ? INTERNET_FLAG_ASYNC : 0);
    connection_ = InternetConnectW(session_, u"127.0.0.1", static_cast<INTERNET_PORT>(port), nullptr, nullptr,
                                   INTERNET_SERVICE_HTTP, 0, 0);
    ASSERT_NE(connection_, nullptr);
    InternetSetStatusCallback(connection_, &SomeonesCallback);
  }
  void TearDown() override {
    // Closing the session closes the connection beneath it as well. The session stays null in a
    // test that never calls Open.
    if (session_ != nullptr) InternetCloseHandle(session_);
    NetTransferTest::TearDown();
  }
  // After every call: no request left open, the connection's callback given back.
  void ExpectCleanedUp() {
    // The two are the session and the connection; a third would be the call's request.
    EXPECT_EQ(OpenHandles(), 2u) << "a request handle was left open";
    // InternetSetStatusCallback returns the callback it replaces, so setting the same one again
    // reads it without changing anything.
    EXPECT_EQ(InternetSetStatusCallback(connection_, &SomeonesCallback), &SomeonesCallback);
  }

  HINTERNET session_ = nullptr;
  HINTERNET connection_ = nullptr;
};

struct RoundTrip {
  bool tls;
  bool asynchronous;
};

class XmlRpcCallRoundTrip : public XmlRpcCallTest, public testing::WithParamInterface<RoundTrip> {
 protected:
  void SetUp() override {
    XmlRpcCallTest::SetUp();
    std::vector<std::string> arguments{"xmlrpc", "--log", "{folder}/calls.log"};
    if (GetParam().tls) arguments.insert(arguments.end(), {"--tls", "{folder}"});
    service_ = std::make_unique<PeerServer>(arguments);
    // The peer's certificate comes from its own authority, so the machine must trust that root
    // before the first request; otherwise the call fails before anything is sent.
    if (GetParam().tls) machine_->Get<platform::InternetSettings>().AddTrustedRoot(service_->CaPem());
    Open(service_->Port(), GetParam().asynchronous);
  }
  std::unique_ptr<XmlRpcCall> Call(const char16_t* method) {
    // Open treats both transports alike; whether a request uses TLS is decided by this last
    // argument.
    return std::make_unique<XmlRpcCall>(connection_, u"/RPC2", method, GetParam().tls);
  }

  std::unique_ptr<PeerServer> service_;
};

TEST_P(XmlRpcCallRoundTrip, ParametersArriveDecodedAndResultsComeBackTyped) {
  auto call = Call(u"sendRegistration");
  call->AddIntParam(-42);
  // The ampersand and the closing tag would break the request if they went out unescaped. The
  // other two characters take two and three bytes in UTF-8, which the log below shows.
  call->AddStringParam(u"A&B</string>\u00E9 \u4E2D");
  call->AddBase64Param(u"PROD:ABCD\r\nNAME:Zo\u00EB");
  EXPECT_TRUE(call->Execute(GetParam().asynchronous));
  EXPECT_EQ(call->GetErrorCode(), 0);
  EXPECT_EQ(call->GetErrorText(), u"");
  std::u16string text;
  // Execute succeeds on a well-formed reply of whatever type. Asking for the wrong type fails here
  // without making the call itself a failure.
  EXPECT_FALSE(call->GetStringResult(text)) << "the reply is a boolean";
  ExpectCleanedUp();

  auto token = Call(u"generateRegToken");
  token->AddStringParam(u"P\u00E9");
  ASSERT_TRUE(token->Execute(GetParam().asynchronous));
  ASSERT_TRUE(token->GetStringResult(text));
  EXPECT_EQ(text, u"TOKEN-P\u00E9");

  auto echo = Call(u"echo");
  // The largest signed 32-bit value has to survive both directions.
  echo->AddIntParam(2147483647);
  ASSERT_TRUE(echo->Execute(GetParam().asynchronous));
  int value = 0;
  ASSERT_TRUE(echo->GetIntResult(value));
  EXPECT_EQ(value, 2147483647);

  // The whole log is compared, so order, types and the absence of extra calls are checked
  // together. Text is logged in hex, which keeps the CR and LF inside the base64 parameter from
  // splitting a line.
  EXPECT_EQ(service_->ReadFile("calls.log"),
            "sendRegistration\tint:-42\tstring:" + Hex("A&B</string>\xC3\xA9 \xE4\xB8\xAD") + "\tbase64:" +
                Hex("PROD:ABCD\r\nNAME:Zo\xC3\xAB") + "\n" + "generateRegToken\tstring:" + Hex("P\xC3\xA9") +
                "\n" + "echo\tint:2147483647\n");
}

TEST_P(XmlRpcCallRoundTrip, AFaultGivesItsCodeAndText) {
  auto call = Call(u"generateRegToken");
  call->AddStringParam(u"FAULT");
  EXPECT_FALSE(call->Execute(GetParam().asynchronous));
  // A fault carries the server's own code and text, unlike the negative codes the call sets for
  // failures of its own. No result may be read after it.
  EXPECT_EQ(call->GetErrorCode(), 801);
  EXPECT_EQ(call->GetErrorText(), u"Unknown product \u00E9");
  std::u16string text;
  EXPECT_FALSE(call->GetStringResult(text));
  ExpectCleanedUp();
}

// Three of the four combinations run; TLS on a synchronous session is not among them.
INSTANTIATE_TEST_SUITE_P(Transports, XmlRpcCallRoundTrip,
                         testing::Values(RoundTrip{false, true}, RoundTrip{true, true}, RoundTrip{false, false}),
                         [](const testing::TestParamInfo<RoundTrip>& info) {
                           // googletest allows only letters, digits and underscores in these
                           // names, hence HttpsAsync without a separator.
                           return std::string(info.param.tls ? "Https" : "Http") +
                                  (info.param.asynchronous ? "Async" : "Sync");
                         });

// --- Raw replies ---------------------------------------------------------------------------

std::string Response(const std::string& value) {
  return "<?xml version=\"1.0\"?><methodResponse><params><param><value>" + value +
         "</value></param></params></methodResponse>";
}

const std::string kTrue = Response("<boolean>1</boolean>");

// The length is given apart from the body so that a reply can announce more or less than it sends.
// Whole is the honest form.
std::string WithLength(const std::string& body, size_t length) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n" + body;
}
std::string Whole(const std::string& body) { return WithLength(body, body.size()); }
// The size goes in hexadecimal before the data: 16 bytes of data start with "10".
std::string Chunk(const std::string& data) {
  char size[16];
  std::snprintf(size, sizeof(size), "%zx\r\n", data.size());
  return size + data + "\r\n";
}

// One reply and the outcome it must give. A code of 0 goes with success, -2 with an exchange that
// failed or was refused, and -3 with a body that arrived but is no usable response.
struct RawCase {
  const char* name;
  std::string reply;
  const char* then;  // what the peer does after the reply: "close" or "hold"
  bool success;
  int code;
  std::u16string text;
};

// googletest finds this by its name and uses it to show the parameter, so a failure prints the
// short name instead of the whole reply.
void PrintTo(const RawCase& c, std::ostream* os) { *os << c.name; }

class XmlRpcCallRawReply : public XmlRpcCallTest, public testing::WithParamInterface<RawCase> {};

TEST_P(XmlRpcCallRawReply, GivesItsCodeAndText) {
  const RawCase& c = GetParam();
  PeerServer peer({"raw", "--reply", Hex(c.reply), "--then", c.then});
  // A silent server ends the transfer soon; the test waits on nothing but the outcome.
  machine_->Get<platform::InternetSettings>().SetTimeouts(std::chrono::seconds(20), std::chrono::milliseconds(300));
  // The settings come before Open so that the new session already works with the short time-outs.
  Open(peer.Port());
  XmlRpcCall call(connection_, u"/xmlrpc/1", u"sendRegistration", false);
  call.AddBase64Param(u"ABCD");
  EXPECT_EQ(call.Execute(true), c.success);
  EXPECT_EQ(call.GetErrorCode(), c.code);
  EXPECT_EQ(call.GetErrorText(), c.text);
  ExpectCleanedUp();
}

// Covers more than an absent header: a chunked reply has no length either, and lengths of
// 16777217, one byte over 16 MiB, and 99999999999, which does not fit in 32 bits, are refused with
// the same text.
const std::u16string kNoLength = u"Invalid Content-Length from server";
// For a body that ends before its announced length, whether it lacks one byte or has 40 of 5000.
const std::u16string kUnreadable = u"Unable to read response from server";

// Near neighbours differ on purpose. Bytes beyond the announced length are ignored, so the
// trailing junk does no harm. A peer that holds the body back runs into the time-out and counts as
// a failed send, while one that closes midway counts as a failed read. The array succeeds because
// nobody has yet asked for its value as a type.
INSTANTIATE_TEST_SUITE_P(
    Replies, XmlRpcCallRawReply,
    testing::Values(
        RawCase{"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", "close", false, -2,
                u"Invalid return code 404 from server"},
        RawCase{"NoContentLength", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + kTrue, "close", false, -2, kNoLength},
        RawCase{"ShortBody", WithLength(kTrue, kTrue.size() + 1), "close", false, -2, kUnreadable},
        RawCase{"LengthZero", WithLength("", 0), "close", false, -3, u"Empty response from server"},
        RawCase{"LongerThanItsLength", WithLength(kTrue + "<trailing junk>", kTrue.size()), "close", true, 0, u""},
        RawCase{"HugeLength", WithLength("", (size_t{16} << 20) + 1), "close", false, -2, kNoLength},
        RawCase{"LengthBeyond32Bits", WithLength("", 99999999999), "close", false, -2, kNoLength},
        RawCase{"Chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunk(kTrue) + "0\r\n\r\n", "close",
                false, -2, kNoLength},
        RawCase{"NotXml", Whole("<html><body>Service moved</body></html>"), "close", false, -3,
                u"Invalid server response"},
        RawCase{"Array", Whole(Response("<array><data><value><int>1</int></value></data></array>")), "close", true, 0, u""},
        RawCase{"Boolean", Whole(kTrue), "close", true, 0, u""},
        RawCase{"SlowPastTheTimeOut", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<?xml", "hold", false, -2,
                u"Unable to send request"},
        RawCase{"DroppedMidBody", WithLength(kTrue.substr(0, 40), 5000), "close", false, -2, kUnreadable}),
    [](const testing::TestParamInfo<RawCase>& info) { return std::string(info.param.name); });

TEST_F(XmlRpcCallTest, TypedResultsOnlyForTheirType) {
  // The string inside the array must not be handed out as the result: only the outermost value
  // counts.
  PeerServer array({"raw", "--reply", Hex(Whole(Response("<array><data><value><string>x</string></value></data></array>")))});
  Open(array.Port());
  XmlRpcCall list(connection_, u"/", u"m", false);
  ASSERT_TRUE(list.Execute(true));
  int number = 0;
  std::u16string text;
  const char* bytes = nullptr;
  EXPECT_FALSE(list.GetIntResult(number));
  EXPECT_FALSE(list.GetStringResult(text));
  EXPECT_FALSE(list.GetBase64Result(bytes));
  // The next Open overwrites session_ and connection_, and TearDown closes just the latest
  // session, so this one has to be closed by hand.
  InternetCloseHandle(session_);

  // "a\0b", then the two NULs the buffer adds.
  PeerServer base64({"raw", "--reply", Hex(Whole(Response("<base64>YQBi</base64>")))});
  Open(base64.Port());
  XmlRpcCall data(connection_, u"/", u"m", false);
  ASSERT_TRUE(data.Execute(true));
  ASSERT_TRUE(data.GetBase64Result(bytes));
  // The value holds a NUL, so the comparison names its length: three decoded bytes and the two
  // added ones make 5.
  EXPECT_EQ(std::string(bytes, 5), std::string("a\0b\0\0", 5));
  EXPECT_FALSE(data.GetStringResult(text));
}

// --- Failures before any reply --------------------------------------------------------------

TEST_F(XmlRpcCallTest, CancelAtEachWaitClosesTheRequestAndGivesTheCallbackBack) {
  // The peer answers the head and then holds the body back, so the transfer still runs when the
  // user cancels the send's wait; closing the request must end it.
  PeerServer peer({"raw", "--reply", Hex("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n<?xml"), "--then", "hold"});
  Open(peer.Port());
  // Idle step 1 belongs to the wait for the request's handle, 2 to the send's completion.
  for (int step : {1, 2, 3}) {
    SCOPED_TRACE(step);
    // Arms the idle callback to cancel at the given step and starts its count afresh. Step 3 falls
    // in the same wait as step 2, one idle step later, because the peer never sends the rest of
    // the body.
    IdleCancel::Reset(step);
    XmlRpcCall call(connection_, u"/xmlrpc/1", u"sendRegistration", false);
    call.AddStringParam(u"x");
    EXPECT_FALSE(call.Execute(true));
    EXPECT_EQ(call.GetErrorCode(), -2);
    EXPECT_EQ(call.GetErrorText(), u"Cancelled by user.");
    // Equal counts show that the wait ended at the very step that cancelled, with no further idle
    // step.
    EXPECT_EQ(IdleCancel::Steps(), step);
    // All three rounds use one connection, so whatever a cancelled call left behind would disturb
    // the next.
    ExpectCleanedUp();
  }
}

TEST_F(XmlRpcCallTest, ACompletionRacingTheCancelIsHarmless) {
  // The whole reply comes at once: the completion arrives on WinINet's thread around the moment
  // the user cancels the send's wait, and must not reach the finished call.
  PeerServer peer({"raw", "--reply", Hex(Whole(kTrue))});
  Open(peer.Port());
  // The moment of the completion varies from run to run, so repeated rounds let it fall before,
  // during or after the cancel. The call is destroyed at the end of each round, and a late
  // callback would then write to a dead object.
  for (int round = 0; round < 20; ++round) {
    IdleCancel::Reset(2);
    XmlRpcCall call(connection_, u"/", u"m", false);
    // The cancel wins even if the reply is already complete, so the outcome does not depend on the
    // race.
    EXPECT_FALSE(call.Execute(true));
    EXPECT_EQ(call.GetErrorText(), u"Cancelled by user.");
    ExpectCleanedUp();
  }
}

TEST_F(XmlRpcCallTest, AnUntrustedCertificateSendsNothing) {
  PeerServer service({"xmlrpc", "--log", "{folder}/calls.log", "--tls", "{folder}"});
  // The peer's root is not added to the trusted ones here. The handshake fails before the request
  // is written, which is why the service's log stays empty.
  Open(service.Port());
  XmlRpcCall call(connection_, u"/RPC2", u"generateRegToken", true);
  call.AddStringParam(u"ABCD");
  EXPECT_FALSE(call.Execute(true));
  EXPECT_EQ(call.GetErrorCode(), -2);
  EXPECT_EQ(call.GetErrorText(), u"Unable to send request");
  EXPECT_EQ(service.ReadFile("calls.log"), "");
  ExpectCleanedUp();
}

TEST_F(XmlRpcCallTest, NoRequestHandleFailsWithoutWaiting) {
  // Nothing needs to listen on this port: WinINet does not contact an HTTP server until a request
  // is sent.
  Open(1);
  // A connection that is no longer open makes no request, so no handle will ever be announced.
  HINTERNET closed = connection_;
  InternetCloseHandle(closed);
  XmlRpcCall call(closed, u"/", u"m", false);
  EXPECT_FALSE(call.Execute(true));
  EXPECT_EQ(call.GetErrorCode(), -2);
  EXPECT_EQ(call.GetErrorText(), u"Unable to send request");
  // No idle step means the call returned on the missing handle instead of entering the wait for
  // it, which nothing would have ended but a cancel.
  EXPECT_EQ(IdleCancel::Steps(), 0);
}

TEST_F(XmlRpcCallTest, WithoutWinInetNothingRuns) {
  // Open is not used here, since it insists on a loaded library. The call must notice the absence
  // by itself and report it as -1, apart from the -2 of a failed exchange.
  machine_->Get<platform::SystemModules>().RemoveModule(u"wininet.dll");
  XmlRpcCall call(nullptr, u"/", u"m", false);
  EXPECT_FALSE(call.Execute(true));
  EXPECT_EQ(call.GetErrorCode(), -1);
  EXPECT_EQ(call.GetErrorText(), u"XML-RPC support not compiled in");
}

}  // namespace
