// The Hayes layer on a scripted line: commands, replies and their codes, the speed search, the
// modem reset and auto-answer off at the end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "registration/delivery/HayesDevice.h"
#include "registration/delivery/tests/DeviceFixture.h"

namespace {

using namespace std::chrono_literals;

using devicetest::PortHayes;

class HayesDeviceTest : public devicetest::DeviceWorld {
 protected:
  // A port that does not open ends the test here, before its body runs against a closed device.
  void SetUp() override {
    device_ = std::make_unique<PortHayes>();
    device_->SetLogDisplayer(&log_);
    device_->SetStatusDisplayer(&status_);
    ASSERT_EQ(device_->OpenPort(), 0);
  }
  // The speeds of the probes ("ATE0Q0E0\r") the device wrote, in order.
  std::vector<DWORD> ProbeBauds() const {
    std::vector<DWORD> bauds;
    for (const auto& write : line_->Writes()) {
      if (write.bytes == "ATE0Q0E0\r") bauds.push_back(write.baud);
    }
    return bauds;
  }

  // Being a member of the derived fixture, the device is destroyed before the machine, the line
  // and the displayers of DeviceWorld. Its destructor still writes to the open port, so it must
  // not outlive them.
  std::unique_ptr<PortHayes> device_;
};

TEST_F(HayesDeviceTest, CommandsGoOutWithPrefixSettingsAndTerminator) {
  EXPECT_EQ(device_->SendCommand("H0"), 0);
  EXPECT_EQ(line_->Heard(), "ATE0Q0H0\r");
  const HayesSettings& settings = device_->Settings();
  EXPECT_EQ(settings.mode, 'H');
  // An index, not a speed: with 1 the search below starts at 2400, and after an answer at 4800 the
  // value is 2.
  EXPECT_EQ(settings.preferredBaud, 1);
  EXPECT_EQ(device_->IsConnected(), 0);
}

TEST_F(HayesDeviceTest, RepliesMatchTheLaterRowsFirstAndVerbalBeforeNumeric) {
  struct Case {
    std::string reply;
    LONG code;
  } cases[] = {
      {"\r\nCONNECT 2400\r\n", 10},      {"\r\nCONNECT 9600\r\n", 99}, {"\r\nCONNECT\r\n", 1},
      {"\r3\r", 3},                      {"\r3\r\r\nOK\r\n", 0},      {"\r3\rCONNECT", 99},
      {"\r\nNO DIALTONE\r\n", 6},        {"\r\nNO DIAL TONE\r\n", 6}, {"\r\nRRING\r\n", 52},
      {"\r\nRING\r\n", 2},               {"OK", -1},                  {"", -1},
      {std::string("\r\nOK\0\r\n", 7), -1},
  };
  // Order of preference shows where a reply fits several rows: a numeric 3 followed by a framed OK
  // gives 0, and followed by a bare CONNECT gives 99. CONNECT 2400 has its own code 10, while
  // CONNECT 9600 falls to the general 99. OK without its line ends matches nothing, nor does one
  // with a NUL inside, which the explicit length of 7 keeps in the string.
  for (const Case& c : cases) {
    // The marker text shows that a failed match leaves the caller's row untouched.
    std::string_view row = "unchanged";
    EXPECT_EQ(device_->MatchResultCode(c.reply, &row), c.code) << c.reply;
    if (c.code == -1) {
      EXPECT_EQ(row, "unchanged");
    }
  }
  std::string_view row;
  device_->MatchResultCode("\r\nCONNECT 2400\r\n", &row);
  EXPECT_EQ(row, "\r\nCONNECT 2400\r\n");
  EXPECT_NE(LogText().find("Matched Command "), std::string::npos);
}

TEST_F(HayesDeviceTest, AReplyIsAtMost99Bytes) {
  // 105 bytes are waiting: the first read takes 99 and leaves the six of the framed OK for the
  // second.
  line_->Send(std::string(99, 'x') + "\r\nOK\r\n");
  EXPECT_EQ(device_->ReadReply(), 99);
  EXPECT_EQ(device_->Settings().reply, std::string(99, 'x'));
  EXPECT_EQ(device_->MatchResultCode(device_->Settings().reply), -1) << "the OK after the reply is not searched";
  EXPECT_EQ(device_->ReadReply(), 6);
  EXPECT_EQ(device_->MatchResultCode(device_->Settings().reply), 0);
  EXPECT_EQ(device_->ReadReply(), 0) << "silence";

  // Cancelling has its own result, so it can't be taken for the 0 of a silent line. The fixture
  // clears this global flag before and after each test.
  TransferCancelFlag = 1;
  EXPECT_EQ(device_->ReadReply(), -9999);
  EXPECT_TRUE(device_->Aborted());
}

TEST_F(HayesDeviceTest, SynchronizeProbesInOrderAndEscapesOnlyInTheThirdPass) {
  EXPECT_EQ(device_->Synchronize(), -1) << "a modem that never answers";
  const std::vector<DWORD> pass = {19200, 9600, 2400, 1200, 4800};
  // The preferred speed is tried first, then the full pass twice, then the preferred speed again
  // and a last pass: 1 + 5 + 5 + 1 + 5 = 17 probes.
  std::vector<DWORD> expected = {2400};
  expected.insert(expected.end(), pass.begin(), pass.end());
  expected.insert(expected.end(), pass.begin(), pass.end());
  expected.push_back(2400);
  expected.insert(expected.end(), pass.begin(), pass.end());
  EXPECT_EQ(ProbeBauds(), expected);

  // The escape sequence comes before each probe of the third pass only, with silent guards.
  const auto writes = line_->Writes();
  std::size_t probes = 0;
  for (std::size_t i = 0; i < writes.size(); ++i) {
    if (writes[i].bytes == "ATE0Q0E0\r") ++probes;
    if (writes[i].bytes != "+++") continue;
    // Eleven probes, 1 + 5 + 5, come before the third pass, so the first escape may appear only
    // once all of them have been counted.
    EXPECT_GE(probes, 11u) << "an escape before the third pass";
    ASSERT_GT(i, 0u);
    EXPECT_GE(writes[i].at - writes[i - 1].at, 2s) << "silence before the escape";
    ASSERT_LT(i + 1, writes.size());
    EXPECT_GE(writes[i + 1].at - writes[i].at, 2s) << "silence after it";
  }
  std::string thirdPass;
  for (std::size_t i = 0, seen = 0; i < writes.size(); ++i) {
    // Tested before the count goes up, so collecting starts with the write after the eleventh
    // probe and leaves that probe out.
    if (seen == 11) thirdPass += writes[i].bytes;
    if (writes[i].bytes == "ATE0Q0E0\r") ++seen;
  }
  EXPECT_EQ(thirdPass.substr(0, 24), "+++AT\rATE0Q0H0\r+++ATE0Q0");
  EXPECT_FALSE(device_->Settings().synchronised);
}

TEST_F(HayesDeviceTest, SynchronizeKeepsTheSpeedThatAnswered) {
  // The modem answers at 4800 only, the last speed of a pass, so all the others fail first and the
  // search ends after six probes.
  line_->Answer("ATE0Q0E0\r", "\r\nOK\r\n", 50ms, 4800);
  EXPECT_EQ(device_->Synchronize(), 0);
  EXPECT_EQ(ProbeBauds(), (std::vector<DWORD>{2400, 19200, 9600, 2400, 1200, 4800}));
  EXPECT_TRUE(device_->Settings().synchronised);
  EXPECT_EQ(device_->Settings().preferredBaud, 2);

  // The modem would still answer at the speed just found; cancelling wins over that.
  TransferCancelFlag = 1;
  EXPECT_EQ(device_->Synchronize(), -9999);
}

TEST_F(HayesDeviceTest, ResetLineResetsBetweenTwoSynchronisations) {
  line_->Answer("ATE0Q0E0\r", "\r\nOK\r\n", 50ms, 9600);
  LONG index = 3;
  EXPECT_EQ(device_->ResetLine(&index), 0);
  std::string heard = line_->Heard();
  const std::size_t reset = heard.find("ATE0Q0Z\r");
  ASSERT_NE(reset, std::string::npos);
  // The first synchronisation has found 9600 and kept it as the preferred speed, so a single probe
  // follows the reset instead of a new search.
  EXPECT_EQ(heard.substr(reset), "ATE0Q0Z\rATE0Q0E0\r") << "the preferred speed answers at once";
  EXPECT_EQ(status_.Texts(), (std::vector<std::u16string>{u"Resetting Modem", u"\r\n", u"OK after reset", u"\r\n"}));
}

TEST_F(HayesDeviceTest, AutoAnswerGoesOffOnlyWhileThePortIsOpen) {
  // Destroyed by hand so that its last write can be checked while the line still exists. The
  // comparison covers all that was heard, so opening the port sent nothing.
  device_.reset();
  EXPECT_EQ(line_->Heard(), "ATE0Q0S0=0\r");

  PortHayes closed;
  EXPECT_EQ(closed.OpenPort(), 0);
  closed.Close();
  const std::size_t before = line_->Heard().size();
  {
    // The inner block ends this device's life before the byte count is compared; its port was
    // never opened, so its destructor must stay silent.
    PortHayes never;
  }
  EXPECT_EQ(line_->Heard().size(), before);
}

}  // namespace
