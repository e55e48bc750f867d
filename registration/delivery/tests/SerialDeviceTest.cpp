// The serial device on a scripted line: opening, sends, the reads and waits with their counts and
// codes, tossing input, and the indirect strings with their secrets.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "registration/delivery/SerialDevice.h"
#include "registration/delivery/tests/DeviceFixture.h"
#include "win/comm.h"

namespace {

using namespace std::chrono_literals;

// Each test starts with COM3: open and with the device's log and dump going to recorders, so it
// can check return codes, bytes on the line and logged texts together.
class SerialDeviceTest : public devicetest::DeviceWorld {
 protected:
  void SetUp() override {
    device_.SetLogDisplayer(&log_);
    device_.SetDumper(&dumper_);
    // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on with a
    // device that did not open.
    ASSERT_EQ(device_.Open(), 0);
  }
  // Milliseconds on the process clock that `run` took.
  template <class Run>
  LONGLONG Took(Run run) {
    const LONGLONG before = platform::ProcessClockMs();
    run();
    return platform::ProcessClockMs() - before;
  }

  SerialDevice device_{u"COM3:"};
};

TEST_F(SerialDeviceTest, OpenNamesThePortAndSetsImmediateReads) {
  COMMTIMEOUTS timeouts{};
  ASSERT_TRUE(GetCommTimeouts(device_.ReadHandle(), &timeouts));
  // With the interval at MAXDWORD and both read totals at zero, Win32 makes ReadFile return at
  // once with what has arrived, even if that is nothing. The waiting is left to the device's own
  // read loops.
  EXPECT_EQ(timeouts.ReadIntervalTimeout, MAXDWORD);
  EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 0u);
  // The write limit grows with the length: a send of 3 bytes may take 3 * 15 + 100 = 145 ms.
  EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 15u);
  EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 100u);
  EXPECT_EQ(device_.Close(), 0);
  EXPECT_EQ(device_.ReadHandle(), nullptr);
  EXPECT_FALSE(port()->IsOpen());

  // An empty name is the first port.
  ports().AddScriptedPort(1);
  SerialDevice first(u"");
  EXPECT_EQ(first.Open(), 0);
  EXPECT_TRUE(ports().Port(1)->IsOpen());

  SerialDevice missing(u"COM9:");
  EXPECT_EQ(missing.Open(), -1);
  EXPECT_EQ(missing.ReadHandle(), nullptr);

  // A port whose state cannot be read is closed again.
  port()->FailStateCalls(1);
  // The same object is opened again after the Close above; the failed attempt must leave it as
  // closed as before, with a null handle.
  EXPECT_EQ(device_.Open(), -1);
  EXPECT_EQ(device_.ReadHandle(), nullptr);
  EXPECT_FALSE(port()->IsOpen());
}

TEST_F(SerialDeviceTest, SendsWriteDumpAndSeeTheCancel) {
  EXPECT_EQ(device_.Send(reinterpret_cast<const BYTE*>("AT\r"), 3), 0);
  EXPECT_EQ(line_->Heard(), "AT\r");
  EXPECT_NE(DumpText().find("Sent 3  @ 0"), std::string::npos) << DumpText();
  // 'A' goes out as its UTF-16 unit, 41 00. The expected string needs its explicit length of 5,
  // since a plain literal would end at the zero byte.
  EXPECT_EQ(device_.SendString(u"A"), 0);
  EXPECT_EQ(line_->Heard(), std::string("AT\rA\0", 5)) << "two bytes a character";

  // A write that stalls gives -1 but leaves the device usable, unlike the cancel below.
  line_->StallWrites(true);
  EXPECT_EQ(device_.Send(reinterpret_cast<const BYTE*>("x"), 1), -1);
  line_->StallWrites(false);
  EXPECT_FALSE(device_.Aborted());

  // The device latches the cancel: clearing TransferCancelFlag does not revive it, and the other
  // tests call SetAborted(false) for that.
  TransferCancelFlag = 1;
  EXPECT_EQ(device_.Send(reinterpret_cast<const BYTE*>("y"), 1), -9999);
  EXPECT_TRUE(device_.Aborted());
  TransferCancelFlag = 0;
  EXPECT_EQ(device_.Send(reinterpret_cast<const BYTE*>("z"), 1), -9999) << "the abort flag stays";

  device_.Close();
  // With no handle the result is still 0, so a caller learns of the missing port from the log and
  // not from the code.
  EXPECT_EQ(device_.Send(reinterpret_cast<const BYTE*>("z"), 1), 0);
  EXPECT_NE(LogText().find("About to SendPtr bad handle"), std::string::npos);
}

TEST_F(SerialDeviceTest, BaudTableAndPortState) {
  for (LONG index = 0; index < 6; ++index) {
    device_.SetBaud(index);
    device_.Send(reinterpret_cast<const BYTE*>("."), 1);
  }
  // Indexes outside 0 to 5 change nothing, so the seventh write repeats the 38400 that index 5
  // set.
  device_.SetBaud(6);
  device_.SetBaud(-1);
  device_.Send(reinterpret_cast<const BYTE*>("."), 1);
  std::vector<DWORD> bauds;
  for (const auto& write : line_->Writes()) bauds.push_back(write.baud);
  EXPECT_EQ(bauds, (std::vector<DWORD>{1200, 2400, 4800, 9600, 19200, 38400, 38400}));
  EXPECT_NE(LogText().find("Set Baud to 5"), std::string::npos);

  line_->SetModemStatus(MS_CTS_ON | MS_RLSD_ON);
  kittest::RecordingDisplayer state;
  device_.DumpPortState(&state);
  const std::vector<std::u16string> texts = state.Texts();
  // Texts and line breaks alternate, so the even entries are the lines: texts[2] is the second
  // one.
  ASSERT_EQ(texts.size(), 10u) << "five lines and their breaks";
  EXPECT_EQ(texts[0], u"CTS 1  DSR 0   Ring 0   RcvLine 1");
  EXPECT_EQ(texts[2], u"Baud  38400 ");
}

TEST_F(SerialDeviceTest, ReadCountsAndCodes) {
  // `limit` counts rounds, not milliseconds: ReadWithRetries with a limit of 3 and a silent line
  // takes at least 300 ms. A shortfall is -999 for ReadWithRetries and ComInMin, while ReadFully
  // returns the bytes it got. ComInMin leaves its partial bytes in the buffer even when it fails.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::chrono::milliseconds>> arrivals;
    enum { Retries, InMin, Fully } read;
    LONG count;
    LONG limit;
    LONG result;
    std::string bytes;
    LONGLONG atLeastMs = 0;
  } cases[] = {
      {"retries: what is there", {{"abc", 0ms}}, Case::Retries, 10, 3, 3, "abc"},
      {"retries: late bytes", {{"abc", 150ms}}, Case::Retries, 10, 3, 3, "abc", 150},
      {"retries: nothing", {}, Case::Retries, 10, 3, -999, "", 300},
      {"in-min: two pieces", {{"ab", 0ms}, {"cde", 250ms}}, Case::InMin, 5, 4, 5, "abcde"},
      {"in-min: the rest never comes", {{"ab", 0ms}}, Case::InMin, 5, 4, -999, "ab", 400},
      {"fully: short", {{"abc", 0ms}}, Case::Fully, 5, 2, 3, std::string("abc\0", 4), 300},
      {"fully: gaps within the limit", {{"ab", 0ms}, {"cdefg", 150ms}}, Case::Fully, 5, 2, 5, "abcde"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops what an earlier row left unread, so each row starts with an empty input.
    device_.TossInput(0, 0);
    for (const auto& [bytes, after] : c.arrivals) line_->Send(bytes, after);
    BYTE buffer[16];
    // The filler is not zero, so the zero byte after "abc" in the short ReadFully row must have
    // been written by the read itself.
    std::fill(std::begin(buffer), std::end(buffer), BYTE{0xEE});
    LONG result = 0;
    const LONGLONG took = Took([&] {
      switch (c.read) {
        case Case::Retries: result = device_.ReadWithRetries(buffer, c.count, c.limit); break;
        case Case::InMin: result = device_.ComInMin(buffer, c.count, c.limit); break;
        case Case::Fully: result = device_.ReadFully(buffer, c.count, c.limit); break;
      }
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), c.bytes.size()), c.bytes);
    EXPECT_GE(took, c.atLeastMs);
    EXPECT_FALSE(device_.Aborted());
    // A second exceeds the longest delay in the table, 250 ms, so nothing from this row is still
    // on its way when the next one tosses the input.
    clock().Advance(1s);
  }
  EXPECT_NE(LogText().find("In ComInMin up to 2"), std::string::npos);
}

TEST_F(SerialDeviceTest, FailuresAndCancelsOfReads) {
  BYTE buffer[8];
  line_->Send("abc");
  // Just one read of the port fails. The -9999 results that follow come from the abort flag, which
  // the calls check even though the port works again.
  port()->FailReads(1);
  EXPECT_EQ(device_.ReadWithRetries(buffer, 8, 3), -1);
  EXPECT_TRUE(device_.Aborted()) << "a failed read aborts";
  EXPECT_EQ(device_.ReadWithRetries(buffer, 8, 3), -9999);
  EXPECT_EQ(device_.ReadFully(buffer, 8, 3), -9999);
  EXPECT_EQ(device_.ComInMin(buffer, 8, 3), -9999);
  device_.SetAborted(false);

  TransferCancelFlag = 1;
  EXPECT_EQ(device_.ReadFully(buffer, 8, 3), -9999);
  EXPECT_TRUE(device_.Aborted()) << "the read saw the cancel";
}

TEST_F(SerialDeviceTest, WaitForStringMatchesByRestartingAtOneCharacter) {
  struct Case {
    const char* what;
    std::string input;
    const char* text;
    LONG limit;
    LONG result;
  } cases[] = {
      {"repeated first letters", "login: passpassword: ", "password", 500, 0},
      {"doubled first letter", "ppassword", "password", 500, 0},
      {"a restart at one character misses an overlap", "aaab", "aab", 100, -999},
      {"never sent", "passwor", "password", 100, -999},
      {"nothing to wait for", "", "", 100, 0},
  };
  // On a mismatch the matcher falls back to one matched character if the new one equals the first
  // letter. In "ppassword" the second 'p' restarts at one and the rest completes the text. In
  // "aaab" the third 'a' also restarts at one, the 'b' then fails against the second 'a' of "aab",
  // and the match is lost.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The characters come 10 ms apart, so the match has to carry its progress from one read to the
    // next.
    line_->SendSlowly(c.input, 10ms);
    EXPECT_EQ(device_.WaitForString(c.text, c.limit, 0), c.result);
    device_.TossInput(0, 0);
    clock().Advance(1s);
  }
}

TEST_F(SerialDeviceTest, WaitForStringLimitsCancelAndQuietTime) {
  // The limit is in units of 10 ms: 200 gives up after about 2 s, before the text that comes at 3
  // s.
  line_->Send("password", 3s);
  const LONGLONG took = Took([&] { EXPECT_EQ(device_.WaitForString("password", 200, 0), -999); });
  EXPECT_GE(took, 2000);
  EXPECT_LT(took, 2500);

  // The quiet time tosses what follows the text until the line is quiet.
  line_->Send("password and more", 0ms);
  line_->Send("still more", 150ms);
  EXPECT_EQ(device_.WaitForString("password", 200, 20), 0);
  EXPECT_EQ(device_.BytesWaiting(), 0);
  EXPECT_NE(LogText().find("Got Wait For String"), std::string::npos);

  TransferCancelFlag = 1;
  EXPECT_EQ(device_.WaitForString("password", 200, 0), -9999);
  TransferCancelFlag = 0;
  device_.SetAborted(false);

  // The same port failure is -1 from ReadWithRetries, but the wait reports the abort that it
  // caused.
  line_->Send("pass");
  port()->FailReads(1);
  EXPECT_EQ(device_.WaitForString("password", 200, 0), -9999) << "a failed read aborts the wait";
}

TEST_F(SerialDeviceTest, TossInputEndsWhenQuietOrLimited) {
  struct Case {
    const char* what;
    std::string waiting;
    bool talker;
    bool failRead;
    bool cancel;
    LONG limit;
    LONG result;
    LONGLONG atLeastMs;
  } cases[] = {
      {"quiet line", "", false, false, false, 0, 0, 0},
      {"waiting bytes go", "abc", false, false, false, 0, 0, 0},
      {"talker past the limit", "", true, false, false, 50, -999, 500},
      {"endless talker without a limit", "", true, false, false, 0, -999, 30000},
      {"failed read", "abc", false, true, false, 0, -1, 0},
      {"cancel while talking", "", true, false, true, 0, -9999, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    line_->Send(c.waiting);
    if (c.talker) {
      // The first piece makes the line busy from the start; the talker then repeats every 100 ms,
      // which is too often for a quiet time of 20 to pass.
      line_->Send("chatter");
      line_->Talk("chatter", 100ms);
    }
    if (c.failRead) port()->FailReads(1);
    TransferCancelFlag = c.cancel ? 1 : 0;
    LONG result = 0;
    const LONGLONG took = Took([&] { result = device_.TossInput(20, c.limit); });
    EXPECT_EQ(result, c.result);
    EXPECT_GE(took, c.atLeastMs);
    // The upper bound matters as much as the lower: a limit of 50 must end near 500 ms, and a
    // limit of 0 still stops an endless talker at about 30 s.
    EXPECT_LT(took, c.atLeastMs + 1000);
    line_->StopTalking();
    // The cancel flag is cleared before the abort flag, because the toss at the end of the row
    // would otherwise see the cancel and abort again.
    TransferCancelFlag = 0;
    device_.SetAborted(false);
    clock().Advance(1s);
    device_.TossInput(0, 0);
  }
}

TEST_F(SerialDeviceTest, IndirectStringsAndTheirSecrets) {
  struct Case {
    const char* what;
    UINT id;
    SHORT item;
    // A zero sends no end character, and an empty item sends none either. The logged length leaves
    // it out: "plain item" is 10 with or without the carriage return.
    char end;
    bool unscramble;
    std::string sent;
    const char* logged;
  } cases[] = {
      {"plain", 102, 1, 0, false, "plain item", "(102,1)=plain item of len 10"},
      {"with a carriage return", 102, 1, 13, false, "plain item\r", "(102,1)=plain item of len 10"},
      {"empty item", 103, 1, 13, false, "", "(103,1)= of len 0"},
      {"scrambled", 102, 2, 13, true, "pw9\r", "(102,2)=<hidden> of len 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The line keeps what it heard in earlier rows, so this row's bytes begin at the old size.
    const std::size_t heard = line_->Heard().size();
    dump_.entries.clear();
    log_.entries.clear();
    EXPECT_EQ(device_.SendIndirectString(c.id, c.item, c.end, c.unscramble), 0);
    EXPECT_EQ(line_->Heard().substr(heard), c.sent);
    EXPECT_NE(LogText().find(c.logged), std::string::npos) << LogText();
    if (c.unscramble) {
      // 70 is the hex of 'p', the first letter of the secret.
      EXPECT_EQ(DumpText().find("70"), std::string::npos) << "no byte of the secret shows: " << DumpText();
      EXPECT_NE(DumpText().find("****"), std::string::npos);
    }
  }

  // The peer echoes the secret, split over two reads: both halves are masked, the rest is not.
  dump_.entries.clear();
  BYTE buffer[32];
  LONG got = 0;
  // The last row above left "pw9" as a known secret. The dump shows ten bytes a line, so the final
  // 'p', byte 10, stands alone on the second. It may begin the secret and is masked; the 'p' in
  // "typed" is followed by 'e' and stays.
  line_->Send("you typed p");
  EXPECT_EQ(device_.ReadRaw(buffer, 32, &got), 0);
  // The match continues from the earlier read: "w9" completes the secret and is masked, and " ok"
  // shows again.
  line_->Send("w9 ok");
  EXPECT_EQ(device_.ReadRaw(buffer, 32, &got), 0);
  const std::string dump = DumpText();
  EXPECT_NE(dump.find(" 79 70 65 64 20"), std::string::npos) << "the 'p' inside a word shows: " << dump;
  EXPECT_NE(dump.find("  10    **     ||  *"), std::string::npos) << dump;
  EXPECT_NE(dump.find("   0    ** ** 20 6f 6b     ||  ** ok"), std::string::npos) << dump;
}

}  // namespace
