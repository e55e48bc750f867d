/*
 * Tests the run-time binding of WinINet and the two pieces that asynchronous requests rest on: the
 * status callback and the wait for a flag. The binding is static and shared by every
 * WinInetLoader, so the fixture forgets it around each test. In a request, WinINet's thread
 * reports through the callback into an AsyncRequestContext, whose flags the requesting thread
 * watches. The wait tests drive such a flag by hand, against the global cancel flag and a time
 * limit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/kernel/Kernel.h"
#include "platform/machine/TestMachine.h"
#include "platform/modules/SystemModules.h"
#include "platform/net/InternetSettings.h"
#include "platform/net/tests/PeerServer.h"
#include "registration/delivery/AsyncRequestContext.h"
#include "registration/delivery/TransferIdle.h"
#include "registration/delivery/WinInetLoader.h"
#include "win/errors.h"
#include "win/time.h"

namespace {

class WinInetBinding : public testing::Test {
 protected:
  // Forgotten before as well as after, so that neither an earlier test's binding nor this one's
  // pointers reach a test with a different machine.
  void SetUp() override { WinInetLoader::ForgetBinding(); }
  void TearDown() override { WinInetLoader::ForgetBinding(); }
  platform::TestMachine machine_;
};

TEST_F(WinInetBinding, BindsAllSixteenOnceAndTriesAgainAfterAMissingExport) {
  auto& modules = machine_->Get<platform::SystemModules>();
  // The library itself still loads; one absent export is enough to leave the whole set unbound.
  modules.RemoveExport(u"wininet.dll", "InternetCrackUrlW");
  { WinInetLoader loader; }
  EXPECT_FALSE(WinInetLoader::Loaded());
  EXPECT_EQ(modules.LoadCount(u"wininet"), 1);

  // On a system that has it, the next construction binds.
  platform::TestMachine fresh;
  { WinInetLoader loader; }
  ASSERT_TRUE(WinInetLoader::Loaded());
  const WinInetEntryPoints& f = WinInetLoader::Functions();
  EXPECT_EQ(f.InternetAttemptConnect, &InternetAttemptConnect);
  EXPECT_EQ(f.InternetCrackUrlW, &InternetCrackUrlW);
  EXPECT_EQ(f.InternetOpenUrlW, &InternetOpenUrlW);
  EXPECT_EQ(f.InternetGoOnline, &InternetGoOnline);
  // Bound once: later owners neither load nor look up again, even once the library is gone.
  auto& freshModules = fresh->Get<platform::SystemModules>();
  // With the module gone, a second lookup would have to fail. Staying loaded, with the load count
  // still 1, shows that the later loader used the existing binding.
  freshModules.RemoveModule(u"wininet.dll");
  { WinInetLoader loader; }
  EXPECT_TRUE(WinInetLoader::Loaded());
  EXPECT_EQ(freshModules.LoadCount(u"wininet"), 1);
}

TEST_F(WinInetBinding, AMissingLibraryLeavesItUnbound) {
  machine_->Get<platform::SystemModules>().RemoveModule(u"wininet.dll");
  WinInetLoader loader;
  EXPECT_FALSE(WinInetLoader::Loaded());
  // Without the library there is no state to ask for, and the answer is then "not offline".
  EXPECT_FALSE(IsWorkingOffline());
}

TEST_F(WinInetBinding, OfflineModeIsTheUsersDisconnection) {
  WinInetLoader loader;
  EXPECT_FALSE(IsWorkingOffline());
  INTERNET_CONNECTED_INFO offline{INTERNET_STATE_DISCONNECTED_BY_USER, ISO_FORCE_DISCONNECTED};
  ASSERT_TRUE(InternetSetOptionW(nullptr, INTERNET_OPTION_CONNECTED_STATE, &offline, sizeof(offline)));
  EXPECT_TRUE(IsWorkingOffline());
  // No network is not the user's choice.
  INTERNET_CONNECTED_INFO online{INTERNET_STATE_CONNECTED, 0};
  ASSERT_TRUE(InternetSetOptionW(nullptr, INTERNET_OPTION_CONNECTED_STATE, &online, sizeof(online)));
  machine_->Get<platform::InternetSettings>().SetNetworkPresent(false);
  EXPECT_FALSE(IsWorkingOffline());
}

// Gives up after 2000 looks 10 ms apart, about 20 seconds, so a callback that never comes fails
// the test instead of hanging it. The last load catches a flag raised during the final sleep.
bool WaitFlag(const std::atomic<BYTE>& flag) {
  for (int i = 0; i < 2000 && flag.load(std::memory_order_acquire) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return flag.load(std::memory_order_acquire) != 0;
}

TEST_F(WinInetBinding, TheStatusCallbackFillsTheContextFromTheTransferThread) {
  nettest::PeerServer peer({"raw", "--reply", nettest::Hex("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")});
  WinInetLoader loader;
  ASSERT_TRUE(WinInetLoader::Loaded());
  const WinInetEntryPoints& f = WinInetLoader::Functions();
  HINTERNET session = f.InternetOpenW(u"Enrolla", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC);
  ASSERT_EQ(f.InternetSetStatusCallback(session, &InternetStatusCallback), nullptr);

  HINTERNET connection = nullptr;
  AsyncRequestContext connecting;
  // The address has to be in place before the call, because the callback may store the handle from
  // another thread before InternetConnectW returns.
  connecting.handle = &connection;
  const HINTERNET returned = f.InternetConnectW(session, u"127.0.0.1", static_cast<INTERNET_PORT>(peer.Port()), nullptr,
                                                nullptr, INTERNET_SERVICE_HTTP, 0, connecting.Value());
  ASSERT_TRUE(WaitFlag(connecting.created));
  EXPECT_EQ(connection, returned);

  HINTERNET request = nullptr;
  AsyncRequestContext sending;
  sending.handle = &request;
  f.HttpOpenRequestW(connection, u"GET", u"/", nullptr, nullptr, nullptr, 0x80400000, sending.Value());
  ASSERT_TRUE(WaitFlag(sending.created));
  // Lowered again so that the check after the send can show that completing a request leaves this
  // flag alone.
  sending.created = 0;
  // On an asynchronous session FALSE with ERROR_IO_PENDING means the send is under way. The real
  // outcome comes later in completed, result and error.
  EXPECT_FALSE(f.HttpSendRequestW(request, nullptr, 0, nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  ASSERT_TRUE(WaitFlag(sending.completed));
  EXPECT_EQ(sending.result.load(), 1u);
  EXPECT_EQ(sending.error.load(), 0u);
  EXPECT_EQ(sending.created.load(), 0);

  // A refused connection completes with its error.
  AsyncRequestContext refused;
  HINTERNET nowhere = f.InternetConnectW(session, u"127.0.0.1", 1, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, refused.Value());
  HINTERNET failing = f.HttpOpenRequestW(nowhere, u"GET", u"/", nullptr, nullptr, nullptr, 0, refused.Value());
  // The same context served the connect and the open, so the flag is lowered to make the wait
  // below answer for the send alone.
  refused.completed = 0;
  EXPECT_FALSE(f.HttpSendRequestW(failing, nullptr, 0, nullptr, 0));
  ASSERT_TRUE(WaitFlag(refused.completed));
  EXPECT_EQ(refused.result.load(), 0u);
  EXPECT_EQ(refused.error.load(), ERROR_INTERNET_CANNOT_CONNECT);
  EXPECT_TRUE(f.InternetCloseHandle(session));
}

class AsyncFlagWait : public WinInetBinding {
 protected:
  void TearDown() override {
    // The flag is global; left at 1 it would cancel the waits of whichever test runs next.
    TransferCancelFlag = 0;
    WinInetBinding::TearDown();
  }
};

TEST_F(AsyncFlagWait, EndsWhenAnotherThreadRaisesTheFlag) {
  std::atomic<BYTE> flag{0};
  std::thread raiser([&] {
    // The short delay gives the wait time to start while the flag is still down.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    flag.store(1, std::memory_order_release);
  });
  EXPECT_TRUE(WaitForAsyncFlag(&flag, 0, true));
  raiser.join();
}

TEST_F(AsyncFlagWait, ACancelWinsEvenOverARaisedFlag) {
  std::atomic<BYTE> flag{1};
  // The awaited flag is already up, yet the cancel is looked at first, whichever value the last
  // argument has. Once it is lowered, the same flag ends the wait with success.
  TransferCancelFlag = 1;
  EXPECT_FALSE(WaitForAsyncFlag(&flag, 0, true));
  EXPECT_FALSE(WaitForAsyncFlag(&flag, 0, false));
  TransferCancelFlag = 0;
  EXPECT_TRUE(WaitForAsyncFlag(&flag, 0, false));
}

TEST_F(AsyncFlagWait, ALimitEndsOnceMoreThanItsSecondsHavePassed) {
  // Each pause between looks moves the clock on at once.
  machine_->Get<platform::Kernel>().Clock().SetMode(platform::MachineClock::Mode::AutoAdvance);
  std::atomic<BYTE> never{0};
  const LONGLONG start = platform::TimeSeconds();
  // Time is read in whole seconds and the limit must be exceeded, so 2 lasts until the difference
  // reads 3: begun at second 10, it ends at 13. One more second may turn between the test's
  // readings and the wait's own.
  EXPECT_FALSE(WaitForAsyncFlag(&never, 2, false));
  const LONGLONG waited = platform::TimeSeconds() - start;
  EXPECT_GE(waited, 3);
  EXPECT_LE(waited, 4);
}

}  // namespace
