// Serial ports on a real pseudo-terminal, with this test (or a peer process) on the master. Real
// time: every wait here has a deadline far beyond what the step needs.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/comm/PeerProcess.h"
#include "platform/comm/SerialPorts.h"
#include "platform/comm/tests/CommTestSupport.h"
#include "platform/machine/TestMachine.h"

namespace {

using namespace std::chrono_literals;
using platform::PeerProcess;
using platform::PtyLine;
using platform::SerialPorts;

constexpr auto kGenerous = 10s;

// Reads from the master until `count` bytes came or the deadline passed.
std::string ReadMaster(int master, std::size_t count) {
  std::string got;
  const auto until = std::chrono::steady_clock::now() + kGenerous;
  while (got.size() < count && std::chrono::steady_clock::now() < until) {
    pollfd entry{master, POLLIN, 0};
    // Polls in steps of 100 ms so that the deadline is checked again even when nothing comes.
    if (::poll(&entry, 1, 100) <= 0) continue;
    char buffer[256];
    // Asks for no more than is still missing, so later bytes stay on the master for the next call.
    const ssize_t n = ::read(master, buffer, std::min(sizeof buffer, count - got.size()));
    // On an end or error the caller gets what came so far, and its comparison fails.
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// Waits until the port has `count` bytes waiting.
bool WaitForBytes(HANDLE port, DWORD count) {
  const auto until = std::chrono::steady_clock::now() + kGenerous;
  // Waiting gives MAXDWORD when the query fails, which ends the loop at once; the read that
  // follows has to show the error.
  while (commtest::Waiting(port) < count) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// COM2 on a pseudo-terminal, opened with the modem code's time-outs. The master stays with the
// line until a test takes it, so that a test can give it to a peer process instead.
class PtyPort : public ::testing::Test {
 protected:
  void SetUp() override {
    line_ = &machine_->Get<SerialPorts>().AddPtyPort(2);
    port_ = commtest::OpenPort(u"COM2");
    ASSERT_NE(port_, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(commtest::SetModemTimeouts(port_));
  }
  void TearDown() override {
    CloseHandle(port_);
    // Only a master that the test still holds is closed; -1 means that it was never taken or is
    // closed already.
    if (master_ >= 0) ::close(master_);
  }
  void TakeMaster() { master_ = line_->TakeMasterFd(); }

  platform::TestMachine machine_;
  PtyLine* line_ = nullptr;
  HANDLE port_ = nullptr;
  int master_ = -1;
};

TEST_F(PtyPort, BytesCrossRawWithTheSpeedThePeerSees) {
  TakeMaster();
  DCB dcb{};
  ASSERT_TRUE(GetCommState(port_, &dcb));
  dcb.BaudRate = 2400;
  ASSERT_TRUE(SetCommState(port_, &dcb));
  // On Linux the settings read through the master are those of the terminal side, so this is the
  // speed a peer would see.
  termios seen{};
  ASSERT_EQ(::tcgetattr(master_, &seen), 0);
  EXPECT_EQ(::cfgetospeed(&seen), static_cast<speed_t>(B2400));

  // No echo and no translation of line ends either way.
  const std::string out = "AT\r\n\x00\xff";
  EXPECT_EQ(commtest::Write(port_, out).error, ERROR_SUCCESS);
  EXPECT_EQ(ReadMaster(master_, out.size()), out);
  ASSERT_EQ(::write(master_, "\r\nOK\r\n", 6), 6);
  // Bytes cross in real time and the read below does not wait, so reading too early could come up
  // short.
  ASSERT_TRUE(WaitForBytes(port_, 6));
  EXPECT_EQ(commtest::Read(port_, 100).bytes, "\r\nOK\r\n");
  EXPECT_EQ(commtest::Read(port_, 100).bytes, "") << "a read returns at once with nothing there";
}

TEST_F(PtyPort, AReadUnderTotalTimeOutsWaitsForItsBytes) {
  TakeMaster();
  // No interval time-out and a flat 60000 ms in total: the read ends when its 4 bytes are there or
  // a minute has passed.
  COMMTIMEOUTS timeouts{0, 0, 60000, 0, 0};
  ASSERT_TRUE(SetCommTimeouts(port_, &timeouts));
  std::string buffer(4, '\0');
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD done = 0;
  // Nothing has been sent yet, so the read must stay pending; buffer and overlapped have to
  // outlive it.
  EXPECT_FALSE(ReadFile(port_, buffer.data(), 4, &done, &overlapped));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  // The bytes come in two halves: the first two alone must not complete the read.
  ASSERT_EQ(::write(master_, "ab", 2), 2);
  ASSERT_EQ(::write(master_, "cd", 2), 2);
  EXPECT_TRUE(GetOverlappedResult(port_, &overlapped, &done, TRUE));
  EXPECT_EQ(done, 4u);
  EXPECT_EQ(buffer, "abcd");
  CloseHandle(overlapped.hEvent);
}

TEST_F(PtyPort, AWriteThePeerNeverDrainsFails) {
  TakeMaster();
  // Far more than the pty holds, with a short time-out of its own.
  COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 200};
  ASSERT_TRUE(SetCommTimeouts(port_, &timeouts));
  // 1 << 20 is 1048576 bytes. The time-out per byte is 0, so the size does not stretch the 200 ms.
  const commtest::Transfer write = commtest::Write(port_, std::string(1 << 20, 'x'));
  EXPECT_EQ(write.error, ERROR_SEM_TIMEOUT);
  // Part of the data may have gone into the pty before the time-out, so the count is only known to
  // be short of the whole.
  EXPECT_LT(write.count, 1u << 20);
}

TEST_F(PtyPort, ModemLinesComeOverTheControlSocketAndGoAtHangUp) {
  TakeMaster();
  // The test now owns this descriptor and closes it at its end, since TearDown knows only the
  // master.
  const int control = line_->TakeControlFd();
  ASSERT_GE(control, 0);
  DWORD lines = 0;
  ASSERT_TRUE(GetCommModemStatus(port_, &lines));
  EXPECT_EQ(lines, 0u) << "a pty has no modem lines of its own";
  // RING goes on and off again within the report, so it must be missing from the lines read back.
  const std::string report = "CTS 1\nDSR 1\nRLSD 1\nRING 1\nRING 0\n";
  ASSERT_EQ(::send(control, report.data(), report.size(), 0), static_cast<ssize_t>(report.size()));
  ASSERT_TRUE(GetCommModemStatus(port_, &lines));
  EXPECT_EQ(lines, MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON);

  ::close(master_);
  // Keeps TearDown from closing the same number twice, when it might already belong to another
  // file.
  master_ = -1;
  ASSERT_TRUE(GetCommModemStatus(port_, &lines));
  // The last report over the control socket said RLSD 1, and that socket is still open: the closed
  // master alone must turn the line off.
  EXPECT_EQ(lines & MS_RLSD_ON, 0u);
  EXPECT_EQ(commtest::Read(port_, 10).error, ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_EQ(commtest::Write(port_, "x").error, ERROR_DEVICE_NOT_CONNECTED);
  ::close(control);
}

TEST_F(PtyPort, APeerProcessTalksOnTheMasterAndIsKilledByItsPid) {
  // The peer echoes upper-cased what it reads on the master (its descriptor 3), and says when.
  const std::string script =
      "import os,sys\n"
      "print('ready', flush=True)\n"
      "data = os.read(3, 5)\n"
      "os.write(3, data.upper())\n"
      "print('echoed', flush=True)\n"
      "sys.stdin.readline()\n";
  // The master goes straight to the peer and master_ stays -1, so TearDown leaves it alone.
  PeerProcess peer({"/usr/bin/python3", "-c", script}, {line_->TakeMasterFd()}, 60s);
  ASSERT_TRUE(peer.WaitForLine("ready", kGenerous));
  EXPECT_EQ(commtest::Write(port_, "hello").error, ERROR_SUCCESS);
  // The peer prints this after its write, so the reply is already on its way when the wait for
  // bytes begins.
  ASSERT_TRUE(peer.WaitForLine("echoed", kGenerous));
  ASSERT_TRUE(WaitForBytes(port_, 5));
  EXPECT_EQ(commtest::Read(port_, 10).bytes, "HELLO");
  // The peer is still blocked reading its standard input here, so it is the kill that ends it; the
  // result is the negated signal number.
  EXPECT_EQ(peer.Kill(), -SIGKILL);
  EXPECT_FALSE(peer.DeadlinePassed());
  // The peer held the only master: its end is the line's hang-up.
  DWORD lines = MS_RLSD_ON;
  // RLSD is set beforehand, so a query that left the variable untouched would fail the check
  // below.
  ASSERT_TRUE(GetCommModemStatus(port_, &lines));
  EXPECT_EQ(lines, 0u);
}

TEST(PeerProcessDeadline, APeerThatOverstaysIsKilled) {
  // The peer would sleep for 600 s, so only the 1 s deadline can end it early. Its status is the
  // same as after Kill; DeadlinePassed tells the two apart.
  PeerProcess peer({"/bin/sleep", "600"}, {}, 1s);
  EXPECT_EQ(peer.Wait(), -SIGKILL);
  EXPECT_TRUE(peer.DeadlinePassed());
}

}  // namespace
