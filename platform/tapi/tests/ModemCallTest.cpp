// Calls on a modem line in real time: the provider dials the Hayes modem peer on a real pty.
// Every wait has a deadline far beyond what its step needs.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/comm/PeerProcess.h"
#include "platform/comm/SerialPorts.h"
#include "platform/comm/tests/CommTestSupport.h"
#include "platform/kernel/Kernel.h"
#include "platform/machine/TestMachine.h"
#include "platform/tapi/TapiLines.h"
#include "platform/tapi/tests/TapiTestSupport.h"

namespace {

using namespace std::chrono_literals;
using platform::PeerProcess;
using tapitest::Take;

constexpr auto kGenerous = 20s;

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  // Taking each byte as unsigned keeps values from 0x80 up from becoming negative table indexes.
  // The letter l (0x6c) gives "6c".
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

// Each test gets a fresh machine with one modem line already open, and its own modem process. Test
// bodies place calls and end them; TearDown shuts the application down and compares the handle
// count.
class ModemCall : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& pty = machine_->Get<platform::SerialPorts>().AddPtyPort(3);
    // The arguments name descriptors 3 and 4 for the two handed over below, so both lists must
    // keep the order master, control. The number 999 is left without a configured outcome, which
    // CallsThatDoNotConnect uses.
    modem_ = std::make_unique<PeerProcess>(
        std::vector<std::string>{"/usr/bin/python3", HAYES_MODEM_SCRIPT, "--master-fd", "3", "--control-fd", "4",
                                 "--speed", "19200", "--guard", "200", "--greeting", Hex("login:"), "--remote",
                                 "100=connect:9600", "--remote", "102=busy", "--remote", "103=noanswer", "--remote",
                                 "104=nodialtone"},
        std::vector<int>{pty.TakeMasterFd(), pty.TakeControlFd()}, 120s);
    ASSERT_TRUE(modem_->WaitForLine("READY", kGenerous));
    platform::LineDevice device;
    device.name = u"Pty Modem";
    device.port = 3;
    device.baud = 19200;
    // Longer than the guard of 200 the modem is started with, so that the silence around the
    // escape sequence is long enough for it to be recognised.
    device.guard = 300ms;
    device.dialLimit = 20s;
    machine_->Get<platform::TapiLines>().AddLine(device);
    // Counted once the port and device exist but before lineInitialize, so the comparison in
    // TearDown covers what the application and its calls open.
    handlesBefore_ = machine_->Get<platform::Kernel>().Handles().Count();
    tapitest::Log().clear();
    DWORD devices = 0;
    ASSERT_EQ(lineInitialize(&app_, nullptr, &tapitest::Record, "Registration Line Mgr", &devices), 0);
    ASSERT_EQ(lineOpen(app_, 0, &line_, 0x10004, 0, 7, LINECALLPRIVILEGE_NONE, LINEMEDIAMODE_DATAMODEM,
                       &tapitest::DataCallParams()),
              0);
  }
  void TearDown() override {
    EXPECT_EQ(lineShutdown(app_), 0);
    tapitest::Pump();
    EXPECT_EQ(machine_->Get<platform::Kernel>().Handles().Count(), handlesBefore_) << "a handle was left open";
  }

  // Pumps until the callback got a message of `message` whose first parameter is `param1` (any
  // when null); the messages on the way are kept.
  bool PumpUntil(DWORD message, std::optional<DWORD_PTR> param1 = std::nullopt) {
    // The whole log is searched, including messages that came before this call. A test that waits
    // for a second message of the same kind must empty the log with Take() first, or the old one
    // ends the wait at once. The short sleep gives the provider's thread time to work.
    const auto until = std::chrono::steady_clock::now() + kGenerous;
    while (std::chrono::steady_clock::now() < until) {
      tapitest::Pump();
      for (const auto& received : tapitest::Log())
        if (received.message == message && (!param1 || received.param1 == *param1)) return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }
  bool PumpUntilState(DWORD state) { return PumpUntil(LINE_CALLSTATE, state); }
  // The call states received so far, in order.
  std::vector<DWORD_PTR> States() {
    // Take() empties the log, so messages of other kinds, such as the reply to lineMakeCall, are
    // dropped here too.
    std::vector<DWORD_PTR> states;
    for (const auto& message : Take())
      if (message[0] == LINE_CALLSTATE) states.push_back(message[1]);
    return states;
  }
  std::string ReadFor(HANDLE comm, std::size_t count) {
    std::string got;
    const auto until = std::chrono::steady_clock::now() + kGenerous;
    while (got.size() < count && std::chrono::steady_clock::now() < until) {
      // Asks just for the bytes still missing, so later data stays in the port for the next read.
      // At the deadline the partial text is returned and the caller's comparison shows it.
      got += commtest::Read(comm, static_cast<DWORD>(count - got.size())).bytes;
      std::this_thread::sleep_for(1ms);
    }
    return got;
  }
  void Finish(HCALL call) {
    // A busy or disconnected call is not idle yet, and deallocation needs idle. A call that is
    // idle already must skip the drop, which would be refused.
    if (tapitest::CallState(call) != LINECALLSTATE_IDLE) {
      ASSERT_GT(lineDrop(call, nullptr, 0), 0);
      ASSERT_TRUE(PumpUntilState(LINECALLSTATE_IDLE));
    }
    EXPECT_EQ(lineDeallocateCall(call), 0);
  }

  // Declared before the modem so that it is destroyed after it: the peer process goes while the
  // machine still exists.
  platform::TestMachine machine_;
  std::unique_ptr<PeerProcess> modem_;
  std::size_t handlesBefore_ = 0;
  HLINEAPP app_ = nullptr;
  HLINE line_ = nullptr;
};

TEST_F(ModemCall, DialConnectTalkAndLoseTheCarrier) {
  HCALL call = nullptr;
  // A positive result is a request id, not success; the outcome arrives later as messages.
  ASSERT_GT(lineMakeCallW(line_, &call, u"100", 0, &tapitest::DataCallParams()), 0);
  ASSERT_TRUE(PumpUntilState(LINECALLSTATE_CONNECTED));
  EXPECT_EQ(States(), (std::vector<DWORD_PTR>{LINECALLSTATE_DIALTONE, LINECALLSTATE_DIALING, LINECALLSTATE_PROCEEDING,
                                               LINECALLSTATE_CONNECTED}));
  ASSERT_TRUE(modem_->WaitForLine("DIAL 100", kGenerous)) << "the modem answers only at the line's speed";

  HANDLE comm = tapitest::CommHandle(call);
  ASSERT_NE(comm, nullptr);
  // The greeting follows the CONNECT line directly. A provider that read past the end of that line
  // would swallow its first characters.
  EXPECT_EQ(ReadFor(comm, 6), "login:") << "the provider took nothing after CONNECT";
  EXPECT_EQ(commtest::Write(comm, "hello").error, ERROR_SUCCESS);
  ASSERT_TRUE(modem_->WaitForLine("DATA " + Hex("hello"), kGenerous));
  modem_->Tell("send " + Hex("welcome"));
  EXPECT_EQ(ReadFor(comm, 7), "welcome");

  modem_->Tell("drop");
  ASSERT_TRUE(PumpUntilState(LINECALLSTATE_IDLE));
  // States() emptied the log above, so just the loss of the carrier is left. The program asked for
  // nothing, so no LINE_REPLY comes with it.
  EXPECT_EQ(Take(), (std::vector<std::vector<DWORD_PTR>>{tapitest::State(LINECALLSTATE_DISCONNECTED,
                                                                          LINEDISCONNECTMODE_NORMAL),
                                                         tapitest::State(LINECALLSTATE_IDLE)}));
  EXPECT_EQ(lineDeallocateCall(call), 0);
  // The handle from the query belongs to the program and outlives the call; left open, it would
  // upset the count in TearDown.
  CloseHandle(comm);
}

TEST_F(ModemCall, DroppingAConnectedCallEscapesAndHangsUp) {
  HCALL call = nullptr;
  ASSERT_GT(lineMakeCallW(line_, &call, u"100", 0, &tapitest::DataCallParams()), 0);
  ASSERT_TRUE(PumpUntilState(LINECALLSTATE_CONNECTED));
  // Clears the reply to lineMakeCall, which would otherwise satisfy the wait for LINE_REPLY below.
  Take();
  const LONG drop = lineDrop(call, nullptr, 0);
  ASSERT_GT(drop, 0);
  // lineDrop returns while the provider's thread still has the escape and its guard times ahead,
  // so the call cannot be idle yet.
  EXPECT_EQ(lineDeallocateCall(call), LINEERR_INVALCALLSTATE) << "still hanging up";
  ASSERT_TRUE(PumpUntilState(LINECALLSTATE_IDLE));
  // The drop's reply follows the idle state from the provider's thread.
  ASSERT_TRUE(PumpUntil(LINE_REPLY));
  EXPECT_EQ(Take(), (std::vector<std::vector<DWORD_PTR>>{tapitest::State(LINECALLSTATE_IDLE), tapitest::Reply(drop)}));
  // The modem must see the escape to command mode before the hang-up; without it the command would
  // travel to the remote side as data.
  ASSERT_TRUE(modem_->WaitForLine("ESCAPE", kGenerous));
  ASSERT_TRUE(modem_->WaitForLine("HANGUP", kGenerous));
  EXPECT_EQ(lineDeallocateCall(call), 0);
}

TEST_F(ModemCall, CallsThatDoNotConnect) {
  struct Case {
    const char16_t* number;
    DWORD state;
    DWORD detail;
  } cases[] = {
      {u"102", LINECALLSTATE_BUSY, 0},
      {u"103", LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NOANSWER},
      {u"104", LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NODIALTONE},
      {u"999", LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_UNAVAIL},
  };
  for (const Case& c : cases) {
    // Copies exactly three characters, so each number in the table must have three digits.
    SCOPED_TRACE(std::string(c.number, c.number + 3));
    HCALL call = nullptr;
    ASSERT_GT(lineMakeCallW(line_, &call, c.number, 0, &tapitest::DataCallParams()), 0);
    ASSERT_TRUE(PumpUntilState(c.state));
    // Taking the log here also keeps this DISCONNECTED from ending the next case's wait early.
    const auto messages = Take();
    // Just the last message is compared; the reply and the progress states before it depend on how
    // far the call got.
    EXPECT_EQ(messages.back(), tapitest::State(c.state, c.detail));
    LONG result = 0;
    EXPECT_EQ(tapitest::CommHandle(call, &result), nullptr);
    EXPECT_EQ(result, LINEERR_INVALCALLSTATE);
    // The calls share one line and one port, so each must be idle and deallocated before the next
    // number is dialled.
    Finish(call);
    Take();
  }
}

}  // namespace
