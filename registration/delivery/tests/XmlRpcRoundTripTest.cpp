// Calls made by XmlRpcRequestText, posted through WinINet to Python's own xmlrpc.server, which
// logs the parameters it decoded; its replies read back by XmlRpcReply.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/TestMachine.h"
#include "platform/net/InternetSettings.h"
#include "platform/net/tests/PeerServer.h"
#include "registration/delivery/XmlRpcReply.h"
#include "registration/delivery/XmlRpcRequestText.h"
#include "win/errors.h"
#include "win/wininet.h"

namespace {

using nettest::Hex;
using nettest::PeerServer;

// The reply body of one POST on a synchronous session; empty when the exchange failed.
std::string Post(int port, bool secure, const std::string& xml) {
  // Direct access keeps a configured proxy out of the way of the loopback address.
  HINTERNET session = InternetOpenW(u"Enrolla", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  HINTERNET connection = InternetConnectW(session, u"127.0.0.1", static_cast<INTERNET_PORT>(port), nullptr, nullptr,
                                          INTERNET_SERVICE_HTTP, 0, 0);
  const char16_t* accept[] = {u"text/xml", nullptr};
  HINTERNET request = HttpOpenRequestW(connection, u"POST", u"/RPC2", nullptr, nullptr, accept,
                                       0x04000100 | (secure ? INTERNET_FLAG_SECURE : 0), 0);
  std::string body;
  // A header length of -1 makes WinINet measure the NUL-terminated header itself; the body's size
  // is passed because it is counted in bytes.
  if (HttpSendRequestW(request, u"Content-Type: text/xml\r\n", static_cast<DWORD>(-1), const_cast<char*>(xml.data()),
                       static_cast<DWORD>(xml.size()))) {
    char buffer[512];
    // The end of the body is a successful read of 0 bytes, hence the two conditions in the loop.
    DWORD read = 0;
    while (InternetReadFile(request, buffer, sizeof(buffer), &read) && read > 0) body.append(buffer, read);
  }
  // Closing the session also closes the connection and the request opened under it.
  InternetCloseHandle(session);
  return body;
}

// The parameter picks the transport: true is HTTPS, false plain HTTP.
class XmlRpcRoundTrip : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::vector<std::string> arguments{"xmlrpc", "--log", "{folder}/calls.log"};
    if (GetParam()) arguments.insert(arguments.end(), {"--tls", "{folder}"});
    service_ = std::make_unique<PeerServer>(arguments);
    // The root comes from the running server, so the server is made first; it must be trusted
    // before the first call or the HTTPS exchange would fail.
    if (GetParam()) machine_->Get<platform::InternetSettings>().AddTrustedRoot(service_->CaPem());
  }
  std::string Call(XmlRpcRequestText& call) { return Post(service_->Port(), GetParam(), call.ToXml()); }

  // Declared before the server, so it outlives the server when the fixture is torn down.
  platform::TestMachine machine_;
  std::unique_ptr<PeerServer> service_;
};

TEST_P(XmlRpcRoundTrip, ParametersArriveDecodedEqual) {
  XmlRpcRequestText call(u"sendRegistration");
  call.AddInt(-42);
  // The embedded closing tag would end the element early if the text were not escaped.
  call.AddString(u"A&B</string>\u00E9 <>\"'");
  call.AddBase64(u"PROD:ABCD\r\nNAME:Zo\u00EB \u4E2D");
  // Kept in a variable so that the text checked is the very text posted.
  const std::string xml = call.ToXml();
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\"?>", 0), 0u) << xml;
  XmlRpcReply reply;
  EXPECT_TRUE(reply.Read(Post(service_->Port(), GetParam(), xml)));
  EXPECT_EQ(reply.Type(), xmlrpc_type_boolean);
  EXPECT_TRUE(reply.BooleanResult());
  EXPECT_EQ(reply.Code(), 0);
  // The log line is the method, then tab-separated type:value pairs. Hex keeps the CR LF inside
  // the base64 text from breaking the line, and the expected bytes are UTF-8, such as C3 AB for
  // U+00EB. Comparing the whole file also shows that one call was logged.
  EXPECT_EQ(service_->ReadFile("calls.log"),
            "sendRegistration\tint:-42\tstring:" + Hex("A&B</string>\xC3\xA9 <>\"'") + "\tbase64:" +
                Hex("PROD:ABCD\r\nNAME:Zo\xC3\xAB \xE4\xB8\xAD") + "\n");
}

TEST_P(XmlRpcRoundTrip, StringResultsAndFaults) {
  XmlRpcRequestText token(u"generateRegToken");
  token.AddString(u"P\u00E9");
  XmlRpcReply reply;
  EXPECT_TRUE(reply.Read(Call(token)));
  EXPECT_EQ(reply.Type(), xmlrpc_type_string);
  EXPECT_EQ(reply.StringResult(), u"TOKEN-P\u00E9");

  XmlRpcRequestText refused(u"generateRegToken");
  // This product text makes the server answer with a fault.
  refused.AddString(u"FAULT");
  EXPECT_FALSE(reply.Read(Call(refused)));
  EXPECT_EQ(reply.Code(), 801);
  EXPECT_EQ(reply.ErrorText(), u"Unknown product \u00E9");
  // The reader still held the token from the first call, so an empty text shows that the fault
  // cleared it.
  EXPECT_EQ(reply.StringResult(), u"");
}

INSTANTIATE_TEST_SUITE_P(HttpAndHttps, XmlRpcRoundTrip, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Https" : "Http"; });

}  // namespace
