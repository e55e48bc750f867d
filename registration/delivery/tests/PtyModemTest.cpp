// THREADED: the modem device in real time against the Python Hayes modem on a real pty, through
// TAPI's modem provider. Every wait has a deadline far beyond what its step needs.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "afx/CWinApp.h"
#include "platform/comm/PeerProcess.h"
#include "platform/comm/SerialPorts.h"
#include "platform/machine/TestMachine.h"
#include "platform/tapi/TapiLines.h"
#include "registration/delivery/TapiHayes.h"
#include "registration/kit/tests/RecordingDisplayer.h"

namespace {

using namespace std::chrono_literals;

// Dials, talks and hangs up through real system calls, with the modem in a process of its own.
// SetUp starts that process on the master side of a pseudo-terminal, waits for its READY line and
// only then registers the line that TapiHayes dials. From there a test works both ends: it calls
// the device, and it steers the modem with Tell or checks what it received with WaitForLine. Bytes
// pass over that control channel as hex.
constexpr auto kGenerous = 20s;
// The device's limits count hundredths of a second, so this is the same 20 s as above.
constexpr LONG kGenerousHundredths = 2000;

std::string HexOf(const std::string& bytes) {
  std::string hex;
  // Reading the bytes as unsigned keeps the table index within 0 to 15 for values above 0x7F.
  // "login:" gives 6c6f67696e3a.
  for (unsigned char c : bytes) {
    hex += "0123456789abcdef"[c >> 4];
    hex += "0123456789abcdef"[c & 15];
  }
  return hex;
}

class PtyModem : public ::testing::Test {
 protected:
  void SetUp() override {
    // The port number has to agree with device.port below and with the COM3: that PtyHayes opens.
    auto& pty = machine_->Get<platform::SerialPorts>().AddPtyPort(3);
    // The modem takes the master side as descriptor 3 and the control channel as 4, in the order
    // of the vector passed below. Number 100 connects at 9600 and 102 is busy.
    std::vector<std::string> arguments{"/usr/bin/python3", HAYES_MODEM_SCRIPT, "--master-fd", "3", "--control-fd", "4",
                                       "--speed", "19200", "--guard", "200", "--greeting", HexOf("login:"), "--remote",
                                       "100=connect:9600", "--remote", "102=busy"};
    // SetUp runs after construction, so a derived fixture's override is the one called.
    for (const std::string& more : ModemOptions()) arguments.push_back(more);
    modem_ = std::make_unique<platform::PeerProcess>(arguments, std::vector<int>{pty.TakeMasterFd(), pty.TakeControlFd()},
                                                     120s);
    ASSERT_TRUE(modem_->WaitForLine("READY", kGenerous));
    platform::LineDevice device;
    device.name = u"Pty Modem";
    device.port = 3;
    device.baud = 19200;
    // Longer than the modem's own guard time of 200 ms.
    device.guard = 300ms;
    device.dialLimit = 20s;
    machine_->Get<platform::TapiLines>().AddLine(device);
  }

  virtual std::vector<std::string> ModemOptions() const { return {}; }

  // Declared before modem_, so the modem process object is destroyed while the machine still
  // exists.
  platform::TestMachine machine_;
  CWinApp app_;  // the idle step pumps the line's messages through it
  std::unique_ptr<platform::PeerProcess> modem_;
  kittest::RecordingDisplayer status_;
};

TEST_F(PtyModem, DialTalkAndLoseTheCarrierMidRead) {
  TapiHayes device(u"modem");
  device.SetStatusDisplayer(&status_);
  ASSERT_TRUE(device.DialNumber("100", nullptr));
  EXPECT_EQ(device.WaitForString("login:", kGenerousHundredths, 0), 0) << "nothing after CONNECT was lost";
  EXPECT_EQ(device.Send(reinterpret_cast<const BYTE*>("hello"), 5), 0);
  // The modem reports what it received, which shows that the bytes crossed the line and not merely
  // that Send returned.
  ASSERT_TRUE(modem_->WaitForLine("DATA " + HexOf("hello"), kGenerous));
  modem_->Tell("send " + HexOf("welcome"));
  EXPECT_EQ(device.WaitForString("welcome", kGenerousHundredths, 0), 0);

  modem_->Tell("drop");
  // The modem never sends this text, so only the lost carrier can end the wait early. It gives
  // -9999, where a time-out gives -999.
  EXPECT_EQ(device.WaitForString("never sent", kGenerousHundredths, 0), -9999);
  EXPECT_EQ(device.ReadHandle(), nullptr);
  EXPECT_NE(status_.Joined().find(u"Remote party disconnected."), std::u16string::npos);
  // Hanging up still succeeds after the other side has already gone.
  EXPECT_EQ(device.HangUp(), 0);
}

TEST_F(PtyModem, ABusyNumberEndsTheDial) {
  TapiHayes device(u"modem");
  device.SetStatusDisplayer(&status_);
  EXPECT_FALSE(device.DialNumber("102", nullptr));
  EXPECT_NE(status_.Joined().find(u"Line is busy."), std::u16string::npos);
  // A failed dial leaves no open handle behind.
  EXPECT_EQ(device.ReadHandle(), nullptr);
}

TEST_F(PtyModem, AFloodingModemEndsWaitsWithATimeOut) {
  TapiHayes device(u"modem");
  ASSERT_TRUE(device.DialNumber("100", nullptr));
  EXPECT_EQ(device.WaitForString("login:", kGenerousHundredths, 0), 0);
  modem_->Tell("flood " + HexOf("xyz"));
  // The flood comes from another process, so the test waits until bytes have really arrived before
  // it tries to discard them.
  const auto until = std::chrono::steady_clock::now() + kGenerous;
  while (device.BytesWaiting() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
  // With bytes still coming the line never falls quiet, so the limit has to end the call.
  EXPECT_EQ(device.TossInput(20, 300), -999);
  EXPECT_EQ(device.WaitForString("never sent", 300, 0), -999);
  modem_->Tell("quiet");
  EXPECT_EQ(device.TossInput(0, 0), 0) << "the line goes quiet again";
  EXPECT_EQ(device.HangUp(), 0);
}

// The modem's bytes come a quarter of a second apart.
class SlowPtyModem : public PtyModem {
 protected:
  std::vector<std::string> ModemOptions() const override { return {"--slow", "250"}; }
};

TEST_F(SlowPtyModem, ShortLimitsTimeOutAndLongOnesWait) {
  TapiHayes device(u"modem");
  ASSERT_TRUE(device.DialNumber("100", nullptr));
  BYTE buffer[8];
  // A gap of 250 ms between bytes outlasts that single read.
  EXPECT_EQ(device.ComInMin(buffer, 6, 1), -999) << "one empty read is all it waits between bytes";
  // The read above may have taken the first letters of "login:", so only its end is awaited.
  EXPECT_EQ(device.WaitForString("n:", kGenerousHundredths, 0), 0);
  EXPECT_EQ(device.HangUp(), 0);
}

// A Hayes device on the pty itself.
class PtyHayes : public HayesDevice {
 public:
  PtyHayes() : HayesDevice(u"COM3:") {}
  // The qualified call runs SerialDevice's Open itself, whatever a derived class overrides.
  LONG OpenPort() { return SerialDevice::Open(); }
};

TEST_F(PtyModem, SynchronizeFindsTheModemsSpeed) {
  PtyHayes device;
  ASSERT_EQ(device.OpenPort(), 0);
  EXPECT_EQ(device.Synchronize(), 0);
  // The setting holds an index and not the rate itself.
  EXPECT_EQ(device.Settings().preferredBaud, 4) << "19200";
  EXPECT_TRUE(device.Settings().synchronised);
}

}  // namespace
