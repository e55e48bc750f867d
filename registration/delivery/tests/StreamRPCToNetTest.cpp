// The network transport: the service URL's check and split, the locator search with its
// fallbacks, the proxy's demand, the online question, failures of WinINet, the user's cancel at
// every wait, and a whole registration against Python's xmlrpc.server over https.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/modules/SystemModules.h"
#include "platform/net/InternetSettings.h"
#include "platform/net/ProxyLoginDialogs.h"
#include "platform/net/tests/PeerServer.h"
#include "platform/registry/Registry.h"
#include "platform/user/MessageBoxes.h"
#include "registration/delivery/ServiceUrl.h"
#include "registration/delivery/StreamRPCToNet.h"
#include "registration/delivery/tests/NetTransferSupport.h"
#include "registration/kit/StringTableMgr.h"
#include "registration/kit/tests/RecordingDisplayer.h"
#include "win/errors.h"
#include "win/user.h"

namespace {

using deliverytest::IdleCancel;
using nettest::Hex;
using nettest::PeerServer;

// --- The URL check and split ----------------------------------------------------------------

struct UrlCase {
  const char16_t* url;
  // Refuses plain http when set; https passes either way.
  bool secureOnly;
  std::optional<ServiceUrl> split;  // nothing: "Bad URL."
};

// The scheme is compared by case and the path is required. An absent, empty or zero port becomes
// 80 or 443 by scheme. The largest port is 65535, and the twenty-digit one, too big even for 64
// bits, must not wrap round to a valid number.
TEST(ServiceUrlSplit, ChecksSchemeHostPortAndPath) {
  const UrlCase cases[] = {
      {u"https://reg.example:8443/xmlrpc/1", false, ServiceUrl{u"reg.example", 8443, u"/xmlrpc/1", true}},
      {u"http://reg.example/xmlrpc/1", false, ServiceUrl{u"reg.example", 80, u"/xmlrpc/1", false}},
      {u"https://reg.example/x?y=1/1", false, ServiceUrl{u"reg.example", 443, u"/x?y=1/1", true}},
      {u"http://reg.example:0/1", false, ServiceUrl{u"reg.example", 80, u"/1", false}},
      {u"http://reg.example:/1", false, ServiceUrl{u"reg.example", 80, u"/1", false}},
      {u"http://reg.example:65535/1", false, ServiceUrl{u"reg.example", 65535, u"/1", false}},
      {u"https://reg.example/1", true, ServiceUrl{u"reg.example", 443, u"/1", true}},
      // Refused.
      {u"http://reg.example/1", true, std::nullopt},
      {u"HTTPS://reg.example/1", false, std::nullopt},
      {u"Http://reg.example/1", false, std::nullopt},
      {u"httpx://reg.example/1", false, std::nullopt},
      {u"ftp://reg.example/1", false, std::nullopt},
      {u"http:/reg.example/1", false, std::nullopt},
      {u"https://reg.example", false, std::nullopt},
      {u"", false, std::nullopt},
      {u"htt", false, std::nullopt},
      {u"http://reg.example:65536/1", false, std::nullopt},
      {u"http://reg.example:99999999999999999999/1", false, std::nullopt},
      {u"http://reg.example:80a/1", false, std::nullopt},
      {u"http://reg.example:-1/1", false, std::nullopt},
  };
  for (const UrlCase& c : cases) {
    SCOPED_TRACE(std::string(c.url, c.url + std::char_traits<char16_t>::length(c.url)));
    const std::optional<ServiceUrl> split = SplitServiceUrl(c.url, c.secureOnly);
    // This has to be fatal: past it, both sides hold a value or neither does, and the comparisons
    // below read through both.
    ASSERT_EQ(split.has_value(), c.split.has_value());
    if (!split) continue;
    EXPECT_EQ(split->host, c.split->host);
    EXPECT_EQ(split->port, c.split->port);
    EXPECT_EQ(split->path, c.split->path);
    EXPECT_EQ(split->secure, c.split->secure);
  }
}

// White space is trimmed at the end alone; blanks in front or inside stay. The "/1" is added after
// the trim, so a line break from the locator's answer cannot end up in the middle of the path.
TEST(ServiceUrlSplit, ALocatorTextLosesItsTrailingWhiteSpaceAndGainsTheVersion) {
  EXPECT_EQ(ServiceUrlFromLocator(u"https://reg.example/xmlrpc\r\n"), u"https://reg.example/xmlrpc/1");
  EXPECT_EQ(ServiceUrlFromLocator(u"https://reg.example/xmlrpc \t\n\r"), u"https://reg.example/xmlrpc/1");
  EXPECT_EQ(ServiceUrlFromLocator(u" https://reg.example/a b"), u" https://reg.example/a b/1");
  EXPECT_EQ(ServiceUrlFromLocator(u" \r\n"), u"/1");
}

// Up to four characters after the first "PROD:" are the code. Without that mark, positions 4 to 7
// counted from zero are used, so "0123ABCDxyz" gives "ABCD" and "01234" just "4". A "PROD:" at the
// very end gives an empty code and does not fall back to the positions.
TEST(ProductCode, FollowsProdOrStandsAtPositionsFourToSeven) {
  const struct {
    const char16_t* text;
    const char16_t* code;
  } cases[] = {
      {u"PROD:ABCD\r\nNAME:Zo", u"ABCD"},
      {u"NAME:Zo\r\nPROD:WXYZ\r\n", u"WXYZ"},
      {u"PROD:AB", u"AB"},
      {u"NAME:PROD:", u""},
      {u"0123ABCDxyz", u"ABCD"},
      {u"01234", u"4"},
      {u"0123", u""},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(ProductCodeOf(c.text), c.code) << ProductCodeOf(c.text).size();
}

// --- The transport on the machine -----------------------------------------------------------

constexpr const char16_t* kEndpoints = u"HKLM\\SOFTWARE\\Harrowgate\\Enrolla";

// Makes the bytes of a REG_SZ value: UTF-16 with the low byte first and a closing zero unit, so
// "A" is 41 00 00 00. An empty text still gives a value of two zero bytes, which the tests use to
// switch the built-in locator off.
std::vector<BYTE> Sz(std::u16string_view text) {
  std::vector<BYTE> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

// Widens byte by byte without decoding UTF-8, so it suits ASCII such as the URLs built here.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Makes a loopback URL. The tests pass port 1 where they want an address that cannot be reached.
std::u16string Local(int port, const std::string& path, bool tls = false) {
  return Wide(std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port) + path);
}

class StreamRPCToNetTest : public deliverytest::NetTransferTest {
 protected:
  void SetUp() override {
    NetTransferTest::SetUp();
    // Nothing ever leaves this machine: both built-in endpoints name loopback.
    SetBuiltIn(u"LocatorURL", u"http://127.0.0.1:1/droplocs/default.rpc");
    // The version is added to this URL too: the search tests see it as /fallback/1.
    SetBuiltIn(u"ServiceURL", u"https://127.0.0.1:1/fallback");
  }
  // A later call replaces the value, so a test can override the defaults from SetUp before it
  // connects.
  void SetBuiltIn(const char16_t* name, std::u16string_view url) {
    machine_->Get<platform::Registry>().SetValueAt(kEndpoints, name, REG_SZ, Sz(url));
  }
  // The displayer records line breaks as texts of their own; they are dropped here so the tests
  // can compare whole status lines.
  std::vector<std::u16string> Statuses() const {
    std::vector<std::u16string> lines;
    for (const auto& text : status_.Texts())
      if (text != u"\r\n") lines.push_back(text);
    return lines;
  }

  kittest::RecordingDisplayer status_;
};

// These are the texts shown when no string table is loaded. A connect shows the first, then either
// the second or, if the machine cannot get online, the third.
const std::u16string kChecking = u"Checking for Internet connection.";
const std::u16string kAttempting = u"Attempting to connect to Internet.";
const std::u16string kNoInternet = u"Unable to open an Internet connection.";

// Starts a locator that answers with the given status and text. With `tls` the peer has its own
// certificate authority, and the test must trust its CaPem() before it connects.
std::unique_ptr<PeerServer> LocatorPeer(int status, const std::string& text, bool tls = false) {
  std::vector<std::string> arguments{"locator", "--status", std::to_string(status), "--text", text};
  if (tls) arguments.insert(arguments.end(), {"--tls", "{folder}"});
  return std::make_unique<PeerServer>(arguments);
}

// What the locator given by the page script does, and what the built-in one does.
enum class Given { Names, NotFound, Empty, Unreachable, FailedRead };

struct LocatorCase {
  const char* name;
  Given given;
  // The built-in locator answers 200 if set and 404 if not.
  bool builtInFound;
  const char16_t* path;  // the service's object path; null: "Unable to connect to site."
};

// gtest finds this by its name and prints the row's name in place of the raw bytes of the struct.
void PrintTo(const LocatorCase& c, std::ostream* os) { *os << c.name; }

class ServiceSearch : public StreamRPCToNetTest, public testing::WithParamInterface<LocatorCase> {};

TEST_P(ServiceSearch, FallsBackFromTheGivenLocatorToTheBuiltInOneAndTheFallbackService) {
  const LocatorCase& c = GetParam();
  // The two locators and the fallback each name a different path, so the object path alone tells
  // which source the transport ended up with.
  const auto builtIn = LocatorPeer(c.builtInFound ? 200 : 404, "https://127.0.0.1:1/builtin\n");
  SetBuiltIn(u"LocatorURL", Local(builtIn->Port(), "/droplocs/default.rpc"));
  std::unique_ptr<PeerServer> given;
  switch (c.given) {
    case Given::Names: given = LocatorPeer(200, "https://127.0.0.1:1/given\r\n"); break;
    case Given::NotFound: given = LocatorPeer(404, "https://127.0.0.1:1/given"); break;
    case Given::Empty: given = LocatorPeer(200, ""); break;
    // `given` stays null, and the connect below then goes to port 1, where nothing answers.
    case Given::Unreachable: break;
    case Given::FailedRead:
      // A length beyond what WinINet keeps: the head arrives, every read fails.
      given = std::make_unique<PeerServer>(std::vector<std::string>{
          "raw", "--reply", Hex("HTTP/1.1 200 OK\r\nContent-Length: 20000000\r\n\r\n")});
      break;
  }
  StreamRPCToNet transport(&status_);
  const bool connected = transport.Connect(given ? Local(given->Port(), "/loc") : Local(1, "/loc"));
  // A locator whose body cannot be read ends the search, even when the built-in one would have
  // answered.
  if (c.path == nullptr) {
    EXPECT_FALSE(connected);
    EXPECT_EQ(Statuses(), (std::vector<std::u16string>{kChecking, kAttempting, u"Unable to connect to site."}));
    // The transport is still alive here, so Connect itself must have closed what it opened; the
    // destructor has not run yet.
    EXPECT_EQ(OpenHandles(), 0u);
    return;
  }
  // The named service is on port 1 and nobody listens there. Connect succeeds all the same,
  // because InternetConnect for HTTP contacts no server until a request is sent.
  ASSERT_TRUE(connected);
  EXPECT_EQ(transport.ObjectPath(), c.path);
  EXPECT_TRUE(transport.Secure());
  EXPECT_EQ(Statuses(), (std::vector<std::u16string>{kChecking, kAttempting}));
  // The Internet handle and the service's connection; the locator's are closed.
  EXPECT_EQ(OpenHandles(), 2u);
  transport.ResetHandles();
  EXPECT_EQ(OpenHandles(), 0u);
}

// The five behaviours of the given locator are each paired with both states of the built-in one. A
// locator that is missing or unreachable hands over to the built-in one. An empty answer skips it
// and goes straight to the fallback service. gtest puts the row names into the test names, so they
// consist of letters alone.
INSTANTIATE_TEST_SUITE_P(
    Locators, ServiceSearch,
    testing::Values(LocatorCase{"NamesBuiltInFound", Given::Names, true, u"/given/1"},
                    LocatorCase{"NamesBuiltInNotFound", Given::Names, false, u"/given/1"},
                    LocatorCase{"NotFoundBuiltInFound", Given::NotFound, true, u"/builtin/1"},
                    LocatorCase{"NotFoundBuiltInNotFound", Given::NotFound, false, u"/fallback/1"},
                    LocatorCase{"EmptyBuiltInFound", Given::Empty, true, u"/fallback/1"},
                    LocatorCase{"EmptyBuiltInNotFound", Given::Empty, false, u"/fallback/1"},
                    LocatorCase{"UnreachableBuiltInFound", Given::Unreachable, true, u"/builtin/1"},
                    LocatorCase{"UnreachableBuiltInNotFound", Given::Unreachable, false, u"/fallback/1"},
                    LocatorCase{"FailedReadBuiltInFound", Given::FailedRead, true, nullptr},
                    LocatorCase{"FailedReadBuiltInNotFound", Given::FailedRead, false, nullptr}),
    [](const testing::TestParamInfo<LocatorCase>& info) { return std::string(info.param.name); });

TEST_F(StreamRPCToNetTest, ALocatorReadInClearMustNameAnHttpsService) {
  {
    const auto plain = LocatorPeer(200, "http://127.0.0.1:1/service\n");
    StreamRPCToNet transport(&status_);
    // A text read over plain http could have been changed on its way, so it may not lead to an
    // unencrypted service. The URL is refused and nothing falls back.
    EXPECT_FALSE(transport.Connect(Local(plain->Port(), "/loc")));
    EXPECT_EQ(Statuses().back(), u"Bad URL.");
    EXPECT_EQ(OpenHandles(), 0u);
  }
  // Over https the locator's answer is the service's word.
  const auto secure = LocatorPeer(200, "http://127.0.0.1:1/service\n", true);
  // The peer's certificate comes from its own authority, so the root has to be in place before the
  // connect.
  machine_->Get<platform::InternetSettings>().AddTrustedRoot(secure->CaPem());
  StreamRPCToNet transport(&status_);
  ASSERT_TRUE(transport.Connect(Local(secure->Port(), "/loc", true)));
  // The http service is accepted here, so the rule depends on how the locator was read and not on
  // the service URL alone.
  EXPECT_FALSE(transport.Secure());
  EXPECT_EQ(transport.ObjectPath(), u"/service/1");
}

// The three texts fail on the upper-case scheme, on a port above 65535 and on an unknown scheme. A
// locator that answers with a bad URL ends the connect: the built-in locator and the fallback are
// not tried.
TEST_F(StreamRPCToNetTest, ABadServiceUrlIsRefused) {
  for (const char* text : {"HTTPS://127.0.0.1/x", "https://127.0.0.1:70000/x", "gopher://127.0.0.1/x"}) {
    SCOPED_TRACE(text);
    // The displayer is shared by the rounds, so the earlier lines must go before the exact
    // comparison below.
    status_.entries.clear();
    const auto locator = LocatorPeer(200, text);
    StreamRPCToNet transport(&status_);
    EXPECT_FALSE(transport.Connect(Local(locator->Port(), "/loc")));
    EXPECT_EQ(Statuses(), (std::vector<std::u16string>{kChecking, kAttempting, u"Bad URL."}));
    EXPECT_EQ(OpenHandles(), 0u);
  }
}

// The user's proxy from Internet Settings: a proxy that demands a Basic login.
class ProxiedTransport : public StreamRPCToNetTest {
 protected:
  void SetUp() override {
    StreamRPCToNetTest::SetUp();
    // The proxy has to run before the settings are written, since its port goes into ProxyServer.
    proxy_ = std::make_unique<PeerServer>(std::vector<std::string>{"proxy", "--user", "reg", "--password", "s3cret"});
    auto& registry = machine_->Get<platform::Registry>();
    const std::u16string settings = std::u16string(u"HKCU\\") + platform::InternetSettings::kKey;
    // ProxyEnable is a REG_DWORD, so the value is stored as the four bytes of this variable.
    const DWORD enabled = 1;
    registry.SetValueAt(settings, u"ProxyEnable", REG_DWORD,
                        std::vector<BYTE>(reinterpret_cast<const BYTE*>(&enabled), reinterpret_cast<const BYTE*>(&enabled) + 4));
    registry.SetValueAt(settings, u"ProxyServer", REG_SZ, Sz(Wide("127.0.0.1:" + std::to_string(proxy_->Port()))));
  }
  platform::ProxyLoginDialogs& dialogs() { return machine_->Get<platform::ProxyLoginDialogs>(); }

  std::unique_ptr<PeerServer> proxy_;
};

TEST_F(ProxiedTransport, EachConfirmedLoginSendsTheLocatorRequestAgain) {
  const auto locator = LocatorPeer(200, "https://127.0.0.1:1/given\n");
  // The first request goes out without a login and brings up a dialog. The wrong password is sent
  // and refused, a second dialog follows, and the right one gets the answer through: two dialogs
  // in all.
  dialogs().QueueLogin(u"reg", u"wrong");
  dialogs().QueueLogin(u"reg", u"s3cret");
  StreamRPCToNet transport(&status_);
  ASSERT_TRUE(transport.Connect(Local(locator->Port(), "/loc")));
  EXPECT_EQ(transport.ObjectPath(), u"/given/1");
  const auto shown = dialogs().Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].proxy, Wide("127.0.0.1:" + std::to_string(proxy_->Port())));
}

TEST_F(ProxiedTransport, ACancelledLoginAbandonsTheLocator) {
  const auto locator = LocatorPeer(200, "https://127.0.0.1:1/given\n");
  SetBuiltIn(u"LocatorURL", Local(locator->Port(), "/droplocs/default.rpc"));
  // Nothing queued: the given locator's dialog and then the built-in one's are cancelled.
  StreamRPCToNet transport(&status_);
  // Cancelling a login counts as a failed locator, not as a cancelled connect. The search moves on
  // to the built-in locator, asks once more, and ends at the fallback service.
  ASSERT_TRUE(transport.Connect(Local(locator->Port(), "/loc")));
  EXPECT_EQ(transport.ObjectPath(), u"/fallback/1");
  EXPECT_EQ(dialogs().Shown().size(), 2u);
}

TEST_F(StreamRPCToNetTest, OfflineAsksToGoOnline) {
  auto& boxes = machine_->Get<platform::MessageBoxes>();
  auto& settings = machine_->Get<platform::InternetSettings>();
  // With no locator given and none built in, Connect goes straight to the service URL, so the
  // dialog is the one thing left to decide the result.
  SetBuiltIn(u"LocatorURL", u"");
  // Being offline is a state of WinINet as a whole, set without a handle; Connect has to notice it
  // and ask.
  INTERNET_CONNECTED_INFO offline{INTERNET_STATE_DISCONNECTED_BY_USER, ISO_FORCE_DISCONNECTED};
  ASSERT_TRUE(InternetSetOptionW(nullptr, INTERNET_OPTION_CONNECTED_STATE, &offline, sizeof(offline)));

  // Answers are queued before the connect because the message box takes its answer while Connect
  // runs.
  boxes.QueueAnswer(IDNO);
  {
    StreamRPCToNet transport(&status_);
    EXPECT_FALSE(transport.Connect(u""));
  }
  ASSERT_EQ(boxes.Shown().size(), 1u);
  const platform::MessageBoxRecord asked = boxes.Shown()[0];
  EXPECT_EQ(asked.text,
            u"To complete your registration, your computer needs to go online.\n\nDo you want to connect to the Internet?");
  EXPECT_EQ(asked.caption, u"Question");
  EXPECT_EQ(asked.type, static_cast<UINT>(MB_ICONQUESTION | MB_YESNO));
  EXPECT_EQ(Statuses(), (std::vector<std::u16string>{kChecking, kNoInternet}));
  // Saying no must leave the machine's offline state as it was.
  EXPECT_TRUE(settings.Offline());

  // Yes, but going online is refused.
  status_.entries.clear();
  settings.RefuseGoingOnline(true);
  boxes.QueueAnswer(IDYES);
  {
    StreamRPCToNet transport(&status_);
    EXPECT_FALSE(transport.Connect(u""));
  }
  // To the user a refusal by the system looks the same as a no: the same two lines.
  EXPECT_EQ(Statuses(), (std::vector<std::u16string>{kChecking, kNoInternet}));

  status_.entries.clear();
  settings.RefuseGoingOnline(false);
  boxes.QueueAnswer(IDYES);
  StreamRPCToNet transport(&status_);
  EXPECT_TRUE(transport.Connect(u""));
  EXPECT_FALSE(settings.Offline());
  EXPECT_EQ(Statuses(), (std::vector<std::u16string>{kChecking, kAttempting}));
  // One question for each of the three attempts: an earlier answer is not remembered.
  EXPECT_EQ(boxes.Shown().size(), 3u);
}

// Called through a pointer in place of InternetOpenW, so the parameters must match that
// function's. A null handle with an error set is how the real one fails.
HINTERNET RefusedOpen(LPCWSTR, DWORD, LPCWSTR, LPCWSTR, DWORD) {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}
// InternetSetStatusCallback reports failure with this special value and not with null, which just
// means that no callback was set before.
INTERNET_STATUS_CALLBACK RefusedCallback(HINTERNET, INTERNET_STATUS_CALLBACK) { return INTERNET_INVALID_STATUS_CALLBACK; }

// WinINet as the system has it, with one entry point of the test's own.
void ReplaceWinInetExport(platform::SystemModules& modules, const char* name, FARPROC replacement) {
  platform::SystemModules::Exports exports;
  // The real entry points are gathered while the module is still registered; once it is removed
  // they could no longer be looked up by name.
  const HMODULE wininet = LoadLibraryW(u"wininet");
  for (const char* entry :
       {"InternetAttemptConnect", "InternetCloseHandle", "InternetReadFile", "InternetOpenUrlW", "InternetGetConnectedState",
        "InternetSetOptionW", "InternetQueryOptionW", "InternetOpenW", "InternetSetStatusCallback", "HttpQueryInfoW",
        "InternetConnectW", "HttpOpenRequestW", "HttpSendRequestW", "InternetGoOnline", "InternetErrorDlg",
        "InternetCrackUrlW"})
    exports[entry] = GetProcAddress(wininet, entry);
  FreeLibrary(wininet);
  // This comes after the loop, so the replacement overwrites the real entry copied under the same
  // name.
  exports[name] = replacement;
  modules.RemoveModule(u"wininet.dll");
  modules.AddModule(u"wininet.dll", exports);
}

TEST_F(StreamRPCToNetTest, FailuresBeforeTheLocator) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing and get the machine
    // as an argument.
    void (*arrange)(platform::TestMachine&);
    std::vector<std::u16string> statuses;
  } cases[] = {
      {"NoWinInet", [](platform::TestMachine& m) { m->Get<platform::SystemModules>().RemoveModule(u"wininet.dll"); },
       {kChecking, kNoInternet}},
      {"AttemptConnectFails",
       [](platform::TestMachine& m) { m->Get<platform::InternetSettings>().FailAttemptConnect(ERROR_INTERNET_CANNOT_CONNECT); },
       {kChecking, kNoInternet}},
      {"InternetOpenFails",
       [](platform::TestMachine& m) {
         ReplaceWinInetExport(m->Get<platform::SystemModules>(), "InternetOpenW", reinterpret_cast<FARPROC>(&RefusedOpen));
       },
       {kChecking, kAttempting}},
      {"StatusCallbackRefused",
       [](platform::TestMachine& m) {
         ReplaceWinInetExport(m->Get<platform::SystemModules>(), "InternetSetStatusCallback",
                              reinterpret_cast<FARPROC>(&RefusedCallback));
       },
       {kChecking, kAttempting}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row breaks a machine of its own, so a removed or replaced module does not carry over to
    // the next.
    platform::TestMachine machine;
    // The loader keeps the functions it has bound. Without this a row would go on calling those of
    // the machine before it and miss its own failure.
    WinInetLoader::ForgetBinding();
    c.arrange(machine);
    kittest::RecordingDisplayer status;
    StreamRPCToNet transport(&status);
    // The first two rows fail before the transport is online and end in the no-Internet text. The
    // other two fail after the attempt line, and no further text is shown for them.
    EXPECT_FALSE(transport.Connect(u""));
    std::vector<std::u16string> lines;
    for (const auto& text : status.Texts())
      if (text != u"\r\n") lines.push_back(text);
    EXPECT_EQ(lines, c.statuses);
    // In the last row the Internet handle was already open when the callback was refused, so a
    // count of zero shows that Connect closes it on that path.
    EXPECT_EQ(machine->Get<platform::InternetHandles>().OpenCount(), 0u);
  }
}

TEST_F(StreamRPCToNetTest, StatusTextsComeFromTheRftpTable) {
  // Entry 1 replaces the checking text and entry 2 the no-Internet text. Removing WinINet below
  // makes Connect show just these two and stop.
  auto table = std::make_unique<HgStringTable>(FourCharCode("RFTP"), kEnglishTables);
  table->Add(1, u"Looking for the Internet.");
  table->Add(2, u"No Internet today.");
  StringTableMgr::Instance().Add(std::move(table));
  machine_->Get<platform::SystemModules>().RemoveModule(u"wininet.dll");
  StreamRPCToNet transport(&status_);
  EXPECT_FALSE(transport.Connect(u""));
  // The table has no entry 5, so the text passed in is shown as it is.
  transport.ShowStatusText(u"Sending your information.", 5);
  // The manager is a single shared instance; tables left in it would change the status texts of
  // the tests that follow.
  StringTableMgr::Instance().DeleteAll();
  EXPECT_EQ(Statuses(), (std::vector<std::u16string>{u"Looking for the Internet.", u"No Internet today.",
                                                      u"Sending your information."}));
  EXPECT_EQ(status_.Joined(), u"Looking for the Internet.\r\nNo Internet today.\r\nSending your information.\r\n");
}

TEST_F(StreamRPCToNetTest, CancelAtEachWaitEndsTheConnect) {
  // The locator answers its head and holds its body back, so its transfer still runs while the
  // user cancels its send's wait.
  PeerServer locator({"raw", "--reply", Hex("HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\nhttps://"), "--then", "hold"});
  // Idle steps 1 and 2 are the waits for the locator's connection and request, 3 its send.
  for (int step : {1, 2, 3}) {
    SCOPED_TRACE(step);
    // The cancel comes at the given idle step, counted from this reset.
    IdleCancel::Reset(step);
    StreamRPCToNet transport(&status_);
    EXPECT_FALSE(transport.Connect(Local(locator.Port(), "/loc")));
    // The cancel stays set: every later wait ends at its first step.
    transport.ResetHandles();
    // Closing has waits of its own. They are cut short too, yet no handle may stay open.
    EXPECT_EQ(OpenHandles(), 0u);
  }
  // Without a locator the only wait is the service connection's.
  SetBuiltIn(u"LocatorURL", u"");
  IdleCancel::Reset(1);
  StreamRPCToNet transport(&status_);
  EXPECT_FALSE(transport.Connect(u""));
  // Exactly one step shows that the first wait was the one cancelled and that no other came after
  // it.
  EXPECT_EQ(IdleCancel::Steps(), 1);
  std::u16string token;
  // After a failed connect there is no service to call, so both calls must return false without
  // one.
  EXPECT_FALSE(transport.GenerateRegToken(u"ABCD", token));
  EXPECT_FALSE(transport.SendRegistration(u"PROD:ABCD"));
}

// --- A whole registration --------------------------------------------------------------------

TEST_F(StreamRPCToNetTest, ARegistrationReachesTheServiceTheLocatorNames) {
  // The service listens at /xmlrpc/1, while the locator below names /xmlrpc with a line break. The
  // calls reach it only if the break is trimmed and the version added.
  PeerServer service({"xmlrpc", "--tls", "{folder}", "--log", "{folder}/calls.log", "--path", "/xmlrpc/1"});
  machine_->Get<platform::InternetSettings>().AddTrustedRoot(service.CaPem());
  const auto locator = LocatorPeer(200, "https://127.0.0.1:" + std::to_string(service.Port()) + "/xmlrpc\r\n");
  // Zero sets no cancel but still counts the idle steps, which the check near the end relies on.
  IdleCancel::Reset(0);

  StreamRPCToNet transport(&status_);
  ASSERT_TRUE(transport.Connect(Local(locator->Port(), "/droplocs/page.rpc")));
  EXPECT_TRUE(transport.Secure());
  transport.ShowStatusText(u"Sending your information.", 5);
  std::u16string token;
  // The token has to be fetched first, because the registration text and both attachments carry
  // it.
  ASSERT_TRUE(transport.GenerateRegToken(u"ABCD", token));
  EXPECT_EQ(token, u"TOKEN-ABCD");
  // The name holds two characters outside ASCII. In UTF-8 they become C3 AB and E4 B8 AD, as the
  // service's log shows below.
  const std::u16string registration = u"PROD:ABCD\r\nNAME:Zo\u00EB \u4E2D\r\nURID:" + token + u"\r\n";
  EXPECT_TRUE(transport.SendRegistration(registration));
  // The data travels as text: the unit 00FF arrives as the two bytes C3 BF, not as a single FF.
  EXPECT_TRUE(transport.AssociateDataWithRegistration(u"ABCD", token, u"receipt.dib", u"BM\u00FF data"));
  // Empty data is no failure; the call is sent with an empty base64 value.
  EXPECT_TRUE(transport.AssociateDataWithRegistration(u"ABCD", token, u"notes \u00E9", u""));
  // A fault is no success and leaves the token alone.
  std::u16string refused = u"unchanged";
  EXPECT_FALSE(transport.GenerateRegToken(u"FAULT", refused));
  EXPECT_EQ(refused, u"unchanged");
  transport.ResetHandles();
  EXPECT_EQ(OpenHandles(), 0u);
  EXPECT_GT(IdleCancel::Steps(), 0) << "the waits ran the idle callback";

  // The log fixes the order of the calls and the type of each argument. The product code is a
  // string for the token but base64 for the registration, where the transport took it from the
  // text after "PROD:". The refused call is logged as well, so its failure came from the service's
  // answer and not from a check on this side.
  EXPECT_EQ(service.ReadFile("calls.log"),
            "generateRegToken\tstring:" + Hex("ABCD") + "\n" +
                "sendRegistration\tbase64:" + Hex("ABCD") + "\tbase64:" +
                Hex("PROD:ABCD\r\nNAME:Zo\xC3\xAB \xE4\xB8\xAD\r\nURID:TOKEN-ABCD\r\n") + "\n" +
                "associateDataWithRegistration\tbase64:" + Hex("ABCD") + "\tbase64:" + Hex("TOKEN-ABCD") +
                "\tstring:" + Hex("receipt.dib") + "\tbase64:" + Hex("BM\xC3\xBF data") + "\n" +
                "associateDataWithRegistration\tbase64:" + Hex("ABCD") + "\tbase64:" + Hex("TOKEN-ABCD") +
                "\tstring:" + Hex("notes \xC3\xA9") + "\tbase64:\n" + "generateRegToken\tstring:" + Hex("FAULT") +
                "\n");
  EXPECT_EQ(Statuses(), (std::vector<std::u16string>{kChecking, kAttempting, u"Sending your information."}));
}

TEST_F(StreamRPCToNetTest, TheProductCodeWithoutProdComesFromPositionsFourToSeven) {
  PeerServer service({"xmlrpc", "--log", "{folder}/calls.log"});
  // No locator: the machine's own service URL, which may be plain http.
  SetBuiltIn(u"LocatorURL", u"");
  // The rule that demands https applies to what a locator says in clear, not to the URL stored on
  // this machine.
  SetBuiltIn(u"ServiceURL", Local(service.Port(), "/xmlrpc"));
  StreamRPCToNet transport(&status_);
  ASSERT_TRUE(transport.Connect(u""));
  EXPECT_FALSE(transport.Secure());
  // "REG:" fills positions 0 to 3, so WXYZ at 4 to 7 is the code.
  EXPECT_TRUE(transport.SendRegistration(u"REG:WXYZ NAME:Zo"));
  // The text ends after position 4, so the code is "W" alone. A short code does not stop the
  // registration, and the whole text is still sent.
  EXPECT_TRUE(transport.SendRegistration(u"REG:W"));
  EXPECT_EQ(service.ReadFile("calls.log"),
            "sendRegistration\tbase64:" + Hex("WXYZ") + "\tbase64:" + Hex("REG:WXYZ NAME:Zo") + "\n" +
                "sendRegistration\tbase64:" + Hex("W") + "\tbase64:" + Hex("REG:W") + "\n");
}

}  // namespace
