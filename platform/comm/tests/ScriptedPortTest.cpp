// Serial ports on a line in memory whose peer follows a script on a manual clock.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/comm/SerialPorts.h"
#include "platform/comm/tests/CommTestSupport.h"
#include "platform/kernel/Kernel.h"
#include "platform/machine/TestMachine.h"

namespace {

using namespace std::chrono_literals;
using platform::Kernel;
using platform::MachineClock;
using platform::ScriptedLine;
using platform::SerialPorts;

// COM3 on a scripted line under a manual clock: time moves when a test advances it or a stalled
// write uses up its time-out, so the tests can check arrivals to the millisecond.
class ScriptedPort : public ::testing::Test {
 protected:
  void SetUp() override {
    clock().SetMode(MachineClock::Mode::Manual);
    line_ = &ports().AddScriptedPort(3);
  }
  SerialPorts& ports() { return machine_->Get<SerialPorts>(); }
  MachineClock& clock() { return machine_->Get<Kernel>().Clock(); }
  // Uses EXPECT because a fatal assertion needs a function that returns void. The caller closes
  // the handle, and must do so before it opens COM3 again.
  HANDLE Open() {
    HANDLE port = commtest::OpenPort(u"COM3:");
    EXPECT_NE(port, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(commtest::SetModemTimeouts(port));
    return port;
  }

  platform::TestMachine machine_;
  // Belongs to the port, so it is good only while COM3 is not removed or replaced.
  ScriptedLine* line_ = nullptr;
};

TEST_F(ScriptedPort, NamesOpenTheirPortOnceAtATime) {
  ports().AddScriptedPort(12);
  struct Case {
    const char16_t* name;
    DWORD error;
  } cases[] = {
      {u"COM3", ERROR_SUCCESS},        {u"com3:", ERROR_SUCCESS},      {u"\\\\.\\COM3", ERROR_SUCCESS},
      {u"COM12:", ERROR_SUCCESS},      {u"COM4:", ERROR_FILE_NOT_FOUND}, {u"COM03", ERROR_FILE_NOT_FOUND},  // a file name
      {u"\\\\.\\COM4", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // The names are plain ASCII, so narrowing each character for the trace loses nothing.
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    HANDLE port = commtest::OpenPort(c.name);
    if (c.error != ERROR_SUCCESS) {
      EXPECT_EQ(port, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), c.error);
      continue;
    }
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    // The first handle is still open here, so the same name must be refused.
    EXPECT_EQ(commtest::OpenPort(c.name), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // The first three cases all name COM3, so each must free the port for the next.
    EXPECT_TRUE(CloseHandle(port));
  }
}

TEST_F(ScriptedPort, ReadsTakeWhatHasArrivedByTheClock) {
  HANDLE port = Open();
  line_->Send("OK", 0ms);
  line_->Send("LATE", 300ms);
  EXPECT_EQ(commtest::Waiting(port), 2u);
  // Takes one of the two bytes that wait; the other must still be there for the next read.
  commtest::Transfer first = commtest::Read(port, 1);
  EXPECT_EQ(first.error, ERROR_SUCCESS);
  EXPECT_EQ(first.bytes, "O");
  EXPECT_EQ(commtest::Read(port, 100).bytes, "K");
  EXPECT_EQ(commtest::Read(port, 100).bytes, "");
  // One millisecond short of the 300, then exactly on it: bytes count as arrived at the very
  // moment they are due.
  clock().Advance(299ms);
  EXPECT_EQ(commtest::Waiting(port), 0u);
  clock().Advance(1ms);
  EXPECT_EQ(commtest::Waiting(port), 4u);
  EXPECT_EQ(commtest::Read(port, 100).bytes, "LATE");

  line_->SendSlowly("ab", 100ms);
  // "a" is due after 100 ms and "b" after 200, so at 150 only the first is there.
  clock().Advance(150ms);
  EXPECT_EQ(commtest::Read(port, 100).bytes, "a");
  line_->Talk("xy", 1s);
  clock().Advance(3s);
  // "b" came 50 ms into the 3 s; the talker's chunks came at 1, 2 and 3 s, the first a full period
  // after Talk and the last just on time.
  EXPECT_EQ(commtest::Read(port, 100).bytes, "bxyxyxy");
  line_->StopTalking();
  clock().Advance(3s);
  // The queue was emptied just before, so 0 shows that no further chunk was added.
  EXPECT_EQ(commtest::Waiting(port), 0u);
  CloseHandle(port);
}

TEST_F(ScriptedPort, ThePeerAnswersWhatItHearsAtItsSpeed) {
  HANDLE port = Open();
  // The rule wants 2400 baud while the port still starts at 9600, so the first write must go
  // unanswered.
  line_->Answer("ATE0\r", "\r\nOK\r\n", 50ms, 2400);
  EXPECT_EQ(commtest::Write(port, "ATE0\r").error, ERROR_SUCCESS);
  clock().Advance(1s);
  EXPECT_EQ(commtest::Waiting(port), 0u) << "not at 2400";

  DCB dcb{};
  ASSERT_TRUE(GetCommState(port, &dcb));
  EXPECT_EQ(dcb.BaudRate, 9600u);
  dcb.BaudRate = 2400;
  ASSERT_TRUE(SetCommState(port, &dcb));
  // The command is split over two writes: the rule matches the output as one stream, and the 50 ms
  // run from the write that completes it.
  EXPECT_EQ(commtest::Write(port, "AT").error, ERROR_SUCCESS);
  EXPECT_EQ(commtest::Write(port, "E0\r").error, ERROR_SUCCESS);
  clock().Advance(49ms);
  EXPECT_EQ(commtest::Waiting(port), 0u);
  clock().Advance(1ms);
  EXPECT_EQ(commtest::Read(port, 100).bytes, "\r\nOK\r\n");

  const auto writes = line_->Writes();
  // One write at the wrong speed and the two halves of the second command, each recorded with the
  // speed of its moment.
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].baud, 9600u);
  EXPECT_EQ(writes[2].baud, 2400u);
  // The peer's record keeps bytes of either speed; only the rule is particular about it.
  EXPECT_EQ(line_->Heard(), "ATE0\rATE0\r");
  CloseHandle(port);

  // The settings stay with the port for its next open.
  port = Open();
  ASSERT_TRUE(GetCommState(port, &dcb));
  EXPECT_EQ(dcb.BaudRate, 2400u);
  CloseHandle(port);
}

TEST_F(ScriptedPort, StateChangesThePortCannotTakeAreRefused) {
  HANDLE port = Open();
  DCB good{};
  ASSERT_TRUE(GetCommState(port, &good));
  struct Case {
    const char* what;
    // Each case spoils one field of settings known to be good, so the refusal can only come from
    // that field.
    void (*spoil)(DCB&);
  } cases[] = {
      {"speed 0", [](DCB& d) { d.BaudRate = 0; }},
      {"speed 14400", [](DCB& d) { d.BaudRate = 14400; }},
      {"4 data bits", [](DCB& d) { d.ByteSize = 4; }},
      {"9 data bits", [](DCB& d) { d.ByteSize = 9; }},
      {"parity 5", [](DCB& d) { d.Parity = 5; }},
      {"stop bits 3", [](DCB& d) { d.StopBits = 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DCB bad = good;
    c.spoil(bad);
    EXPECT_FALSE(SetCommState(port, &bad));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // A refused change must leave the port as it was, so the settings are read back after each
    // attempt.
    DCB now{};
    ASSERT_TRUE(GetCommState(port, &now));
    EXPECT_EQ(now.BaudRate, good.BaudRate);
    EXPECT_EQ(now.ByteSize, good.ByteSize);
  }
  CloseHandle(port);
}

TEST_F(ScriptedPort, AnUndrainedWriteFailsAfterItsTimeOut) {
  HANDLE port = Open();
  line_->StallWrites(true);
  const auto before = clock().Uptime();
  const commtest::Transfer stalled = commtest::Write(port, "0123456789");
  EXPECT_EQ(stalled.error, ERROR_SEM_TIMEOUT);
  EXPECT_EQ(stalled.count, 0u);
  // 10 bytes at 15 ms plus 100 ms is 250 ms. The test never advances the clock here; the write
  // itself lets that time pass.
  EXPECT_EQ(clock().Uptime() - before, 15ms * 10 + 100ms);
  line_->StallWrites(false);
  EXPECT_EQ(commtest::Write(port, "ok").error, ERROR_SUCCESS);
  // The stalled digits are missing: a write that timed out is dropped, not sent once the line
  // moves again.
  EXPECT_EQ(line_->Heard(), "ok");
  CloseHandle(port);
}

TEST_F(ScriptedPort, ErrorsModemLinesAndHangUp) {
  HANDLE port = Open();
  // Faults of the device are set on the port, while what the peer does goes through line_.
  auto device = ports().Port(3);
  DWORD errors = 0;
  COMSTAT status{};
  device->SetErrors(CE_FRAME | CE_OVERRUN);
  line_->Send("abc");
  ASSERT_TRUE(ClearCommError(port, &errors, &status));
  EXPECT_EQ(errors, CE_FRAME | CE_OVERRUN);
  EXPECT_EQ(status.cbInQue, 3u);
  // The status argument may be null when only the errors are wanted.
  ASSERT_TRUE(ClearCommError(port, &errors, nullptr));
  EXPECT_EQ(errors, 0u) << "the flags clear once reported";

  DWORD lines = 0;
  line_->SetModemStatus(MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON);
  ASSERT_TRUE(GetCommModemStatus(port, &lines));
  EXPECT_EQ(lines, MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON);

  line_->HangUp();
  // After a hang-up the status query still succeeds and shows the line off; it is reads and writes
  // that fail.
  ASSERT_TRUE(GetCommModemStatus(port, &lines));
  EXPECT_EQ(lines & MS_RLSD_ON, 0u);
  EXPECT_EQ(commtest::Read(port, 10).error, ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_EQ(commtest::Write(port, "x").error, ERROR_DEVICE_NOT_CONNECTED);
  CloseHandle(port);
}

TEST_F(ScriptedPort, InjectedFailures) {
  HANDLE port = Open();
  auto device = ports().Port(3);
  line_->Send("abc");

  // The injected failure must not consume "abc", which the later read still expects whole.
  device->FailReads(1);
  EXPECT_EQ(commtest::Read(port, 10).error, ERROR_READ_FAULT);
  device->FailWrites(1);
  EXPECT_EQ(commtest::Write(port, "x").error, ERROR_WRITE_FAULT);
  // The failed write must not have reached the peer.
  EXPECT_EQ(line_->Heard(), "");
  device->FailStateCalls(1);
  DCB dcb{};
  EXPECT_FALSE(GetCommState(port, &dcb));
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
  // Each failure is used once; the bytes wait for the next read.
  EXPECT_TRUE(GetCommState(port, &dcb));
  EXPECT_EQ(commtest::Read(port, 10).bytes, "abc");

  // Marks only the handle open now, so the open further down starts valid.
  device->InvalidateHandles();
  EXPECT_FALSE(ClearCommError(port, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(GetCommState(port, &dcb));
  EXPECT_EQ(commtest::Read(port, 10).error, ERROR_INVALID_HANDLE);
  // Closing has to work on an invalidated handle too, or the port would stay open and the next
  // open be denied.
  EXPECT_TRUE(CloseHandle(port));
  port = Open();
  EXPECT_TRUE(ClearCommError(port, nullptr, nullptr)) << "a new open is valid again";
  CloseHandle(port);

  EXPECT_FALSE(GetCommState(nullptr, &dcb));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
