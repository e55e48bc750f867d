// THREADED: the line manager over scripted calls. The connect wait polls the tick count, so a
// driver thread moves the stepping clock on while the test's thread dials; the outcomes do not
// depend on how fast it does.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "afx/CWinApp.h"
#include "platform/tapi/TapiLines.h"
#include "platform/user/MessageBoxes.h"
#include "registration/delivery/ComLineMgr.h"
#include "registration/delivery/TapiHayes.h"
#include "registration/delivery/TapiReplies.h"
#include "registration/delivery/tests/DeviceFixture.h"
#include "registration/kit/HgStringList.h"
#include "win/byteorder.h"

namespace {

using namespace std::chrono_literals;
using platform::CallScript;
using platform::CallStep;
using platform::LineDevice;

// The delay counts from the step before, not from the dial: in a script of 100 ms, 0 ms and 1 s
// the second step follows the first at once and the third comes 1.1 s into the script.
CallStep At(std::chrono::milliseconds after, DWORD state, DWORD detail = 0, DWORD privilege = 0) {
  return CallStep{after, CallStep::Kind::State, state, detail, privilege};
}

// The status callback is a plain function pointer and can carry no state, so the texts are
// collected in a static that outlives each test. Every case clears it before it dials.
std::vector<std::u16string>& StatusTexts() {
  static std::vector<std::u16string> texts;
  return texts;
}
void RecordStatus(const WCHAR* text, LONG code, TapiSerial*) {
  // A null text means that only a code was reported. It is recorded as two digits in angle
  // brackets, so code 68 becomes "<68>"; the arithmetic holds for codes 0 to 99.
  StatusTexts().push_back(text != nullptr ? std::u16string(text) : u"<" + std::u16string(1, u'0' + code / 10) +
                                                                       std::u16string(1, u'0' + code % 10) + u">");
}

// Gives each test a voice line, a modem and a running clock, and checks at the end that nothing
// stayed open. A test's managers and devices must therefore be shut down or destroyed before its
// body ends, since TearDown counts calls, lines and handles.
class LineManager : public devicetest::DeviceWorld {
 protected:
  void SetUp() override {
    LineDevice voice;
    voice.name = u"Voice Line";
    voice.mediaModes = LINEMEDIAMODE_INTERACTIVEVOICE;
    // Added before the modem, so the first device is one that cannot carry data and a dial or a
    // modem list has to pass over it.
    lines().AddLine(voice);
    LineDevice modem;
    modem.name = u"Test Modem";
    modem.port = 3;
    modemDevice_ = lines().AddLine(modem);
    // Taken after the lines are added and before any manager exists, so the difference seen in
    // TearDown is what the test itself left open.
    handlesBefore_ = kernel().Handles().Count();
    StatusTexts().clear();
    // Each pass moves the scripted clock by 20 ms and really sleeps 100 microseconds, so a
    // scripted wait of 50 s needs at most 2,500 passes, about a quarter of a second of sleep.
    driver_ = std::thread([this] {
      while (!stopDriver_) {
        clock().Advance(20ms);
        std::this_thread::sleep_for(100us);
      }
    });
  }
  void TearDown() override {
    // Must come before the checks can fail or the fixture goes: destroying a std::thread that is
    // still joinable terminates the process.
    StopDriver();
    EXPECT_EQ(lines().CallCount(), 0u);
    // LineCount counts open lines, not devices: SetUp added two devices and 0 is still expected
    // here.
    EXPECT_EQ(lines().LineCount(), 0u);
    EXPECT_EQ(kernel().Handles().Count(), handlesBefore_) << "a handle was left open";
  }
  platform::TapiLines& lines() { return machine_->Get<platform::TapiLines>(); }
  // From here on only the test's own readings move the clock, so waits end by the script alone.
  void StopDriver() {
    stopDriver_ = true;
    // The test for joinable allows a second call, as when a test stops the driver itself and
    // TearDown does so again.
    if (driver_.joinable()) driver_.join();
  }

  DWORD modemDevice_ = 0;
  std::size_t handlesBefore_ = 0;
  std::atomic<bool> stopDriver_{false};
  std::thread driver_;
};

TEST_F(LineManager, EveryCallStateEndsTheDialAsItShould) {
  // The usual opening of a call. Cases built with `then` put their own steps after these four, and
  // `texts` does the same for the four status lines they cause.
  const std::vector<CallStep> ringing = {At(0ms, LINECALLSTATE_DIALTONE), At(100ms, LINECALLSTATE_DIALING),
                                         At(0ms, LINECALLSTATE_PROCEEDING), At(1s, LINECALLSTATE_RINGBACK)};
  auto then = [&](std::vector<CallStep> more) {
    std::vector<CallStep> steps = ringing;
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
  };
  const std::vector<std::u16string> rang = {u"Dial tone.", u"Dialing call.", u"Call is proceeding.", u"RingBack."};
  auto texts = [&](std::vector<std::u16string> more) {
    std::vector<std::u16string> all = rang;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  // Cases that list their steps without `then` skip the ringing, so their expected texts start
  // from nothing. An empty list means that the dial must fail without a word to the user, as with
  // the monitor and the unknown privilege.
  struct Case {
    const char* what;
    std::vector<CallStep> steps;
    bool connects;
    std::vector<std::u16string> texts;
  } cases[] = {
      {"connected", then({At(2s, LINECALLSTATE_CONNECTED)}), true, texts({u"Connected."})},
      {"busy", then({At(1s, LINECALLSTATE_BUSY)}), false, texts({u"Line is busy."})},
      {"special information", {At(1s, LINECALLSTATE_SPECIALINFO)}, false,
       {u"Special Info, probably couldn't dial number."}},
      {"idle", {At(1s, LINECALLSTATE_IDLE)}, false, {u"Line is idle.", u"<68>"}},
      {"unhandled state, then busy", {At(1s, LINECALLSTATE_ONHOLD), At(1s, LINECALLSTATE_BUSY)}, false,
       {u"Line is busy."}},
      {"monitor privilege", {At(1s, LINECALLSTATE_DIALING, 0, LINECALLPRIVILEGE_MONITOR)}, false, {}},
      {"unknown privilege", {At(1s, LINECALLSTATE_DIALING, 0, 8)}, false, {}},
      {"owner privilege: hung up, then the state", {At(1s, LINECALLSTATE_DIALING, 0, LINECALLPRIVILEGE_OWNER)}, false,
       {u"Dialing call."}},
      {"line closed", {At(1s, LINECALLSTATE_DIALING), CallStep{1s, CallStep::Kind::Close}}, false,
       {u"Dialing call.", u"Line was closed", u"<68>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallScript script;
    script.steps = c.steps;
    // The script belongs to the modem alone while the dial below names LINEMAPPER, so the expected
    // texts also show that the mapper chose the modem and not the voice line.
    lines().SetCallScript(modemDevice_, script);
    StatusTexts().clear();
    ComLineMgr manager;
    manager.SetStatusCallback(&RecordStatus, nullptr);
    EXPECT_EQ(manager.Dial(u"555 0100", LINEMAPPER), c.connects);
    EXPECT_EQ(StatusTexts(), c.texts);
    // The port handle must exist exactly when the dial succeeded, and Shutdown must take it away
    // again in the connected case.
    EXPECT_EQ(manager.CommHandle() != nullptr, c.connects);
    manager.Shutdown();
    EXPECT_EQ(manager.CommHandle(), nullptr);
  }
  // Each of the nine cases dials one number, so a total of nine shows that no failed call was
  // dialled again.
  EXPECT_EQ(lines().Dialled().size(), std::size(cases));
}

// Each disconnect must report its reason first and then code 68 without a text. The last row uses
// a mode outside the named ones to reach the fallback text. No Shutdown is called, so the
// manager's destructor has to release the line, which TearDown checks.
TEST_F(LineManager, DisconnectModesNameTheirReason) {
  struct Case {
    DWORD mode;
    const char16_t* text;
  } cases[] = {
      {LINEDISCONNECTMODE_NORMAL, u"Remote party disconnected."},
      {LINEDISCONNECTMODE_UNKNOWN, u"Disconnected: Unknown reason."},
      {LINEDISCONNECTMODE_REJECT, u"Remote party rejected call."},
      {LINEDISCONNECTMODE_PICKUP, u"Disconnected: Local phone picked up."},
      {LINEDISCONNECTMODE_FORWARDED, u"Disconnected: Forwarded."},
      {LINEDISCONNECTMODE_BUSY, u"Disconnected: Busy."},
      {LINEDISCONNECTMODE_NOANSWER, u"Disconnected: No answer."},
      {LINEDISCONNECTMODE_BADADDRESS, u"Disconnected: Bad address."},
      {LINEDISCONNECTMODE_UNREACHABLE, u"Disconnected: Unreachable."},
      {LINEDISCONNECTMODE_CONGESTION, u"Disconnected: Congestion."},
      {LINEDISCONNECTMODE_INCOMPATIBLE, u"Disconnected: Incompatible."},
      {LINEDISCONNECTMODE_UNAVAIL, u"Disconnected: Unavailable."},
      {LINEDISCONNECTMODE_NODIALTONE, u"Disconnected: No dial tone."},
      {0x8000, u"Disconnected: LINECALLSTATE; Bad Reason."},
  };
  for (const Case& c : cases) {
    CallScript script;
    script.steps = {At(1s, LINECALLSTATE_DISCONNECTED, c.mode)};
    lines().SetCallScript(modemDevice_, script);
    StatusTexts().clear();
    ComLineMgr manager;
    manager.SetStatusCallback(&RecordStatus, nullptr);
    EXPECT_FALSE(manager.Dial(u"555 0100", LINEMAPPER));
    EXPECT_EQ(StatusTexts(), (std::vector<std::u16string>{c.text, u"<68>"}));
  }
}

TEST_F(LineManager, FailedRequestsSilenceAndCancel) {
  struct Case {
    const char* what;
    CallScript script;
    LONG makeCallError;
    bool cancel;
    std::vector<std::u16string> texts;
    // Only a lower bound: the driver thread keeps moving the clock, so the measured time may
    // overshoot by any amount.
    std::chrono::milliseconds atLeast;
    LONG lastReply;  // what the wait kept of LINE_REPLY
  };
  // The call is placed, but the reply that arrives 500 ms later carries an error, so the dial must
  // fail on the reply and not on a call state.
  CallScript refused;
  refused.reply = LINEERR_CALLUNAVAIL;
  refused.replyAfter = 500ms;
  // No reply and no call state ever come, so only the manager's own time limit, at least 50 s, or
  // the cancel flag can end the wait.
  CallScript silent;
  silent.replies = false;
  const Case cases[] = {
      {"LINE_REPLY error", refused, 0, false, {}, 500ms, LINEERR_CALLUNAVAIL},
      {"silence", silent, 0, false, {}, 50s, LINEERR_OPERATIONFAILED},
      {"cancel", silent, 0, true, {}, 0ms, LINEERR_OPERATIONFAILED},
      {"the call cannot be made", CallScript{}, LINEERR_ADDRESSBLOCKED, false,
       {u"The line is blocked and can't be used"}, 0ms, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines().SetCallScript(modemDevice_, c.script);
    StatusTexts().clear();
    // The flag is already set when the dial starts, so the cancel case expects no minimum time,
    // although its script is the silent one.
    BYTE cancel = c.cancel ? 1 : 0;
    ComLineMgr manager;
    manager.SetStatusCallback(&RecordStatus, nullptr);
    manager.SetCancelFlag(&cancel);
    if (c.makeCallError != 0) {
      // A device of its own that refuses the call.
      LineDevice refusing;
      refusing.port = 3;
      refusing.makeCallError = c.makeCallError;
      const DWORD device = lines().AddLine(refusing);
      EXPECT_FALSE(manager.Dial(u"555 0100", device));
    } else {
      // The unsigned difference stays right when the tick count wraps past its 32 bits between the
      // two readings.
      const DWORD start = GetTickCount();
      EXPECT_FALSE(manager.Dial(u"555 0100", LINEMAPPER));
      EXPECT_GE(GetTickCount() - start, static_cast<DWORD>(c.atLeast.count()));
    }
    EXPECT_EQ(StatusTexts(), c.texts);
    EXPECT_EQ(manager.LastReply(), c.lastReply);
  }
}

TEST_F(LineManager, ACancelDuringTheWaitEndsItAtTheNextPass) {
  CallScript script;
  // Connected would come 11 s after the start. If the wait outlived the cancel raised at the first
  // text, "Connected." would show up in the recorded texts.
  script.steps = {At(1s, LINECALLSTATE_DIALING), At(10s, LINECALLSTATE_CONNECTED)};
  lines().SetCallScript(modemDevice_, script);
  // Static because a lambda passed as a function pointer cannot capture. The assignment resets it
  // for a repeated run of the test in the same process.
  static BYTE cancel;
  cancel = 0;
  ComLineMgr manager;
  manager.SetCancelFlag(&cancel);
  manager.SetStatusCallback(
      [](const WCHAR* text, LONG code, TapiSerial* serial) {
        RecordStatus(text, code, serial);
        cancel = 1;  // the user presses Cancel while the call rings
      },
      nullptr);
  EXPECT_FALSE(manager.Dial(u"555", LINEMAPPER));
  EXPECT_EQ(StatusTexts(), std::vector<std::u16string>{u"Dialing call."}) << "nothing after the cancel";
  EXPECT_EQ(manager.CommHandle(), nullptr);
  manager.Shutdown();
}

TEST_F(LineManager, NoLineReportsItAndAFailedOpenSaysSo) {
  // Fails one initialisation only, so the OpenLine further down gets past it on the same manager
  // and meets the device's own open error.
  lines().FailNextInitialize(LINEERR_NODRIVER);
  ComLineMgr manager;
  manager.SetStatusCallback(&RecordStatus, nullptr);
  EXPECT_FALSE(manager.Dial(u"555", LINEMAPPER));
  EXPECT_EQ(StatusTexts(), std::vector<std::u16string>{
                               u"There is no line available. Make sure it is not in use or check modem settings."});

  LineDevice broken;
  broken.openError = LINEERR_RESOURCEUNAVAIL;
  const DWORD device = lines().AddLine(broken);
  LONG status = 0;
  // A failed open is reported in two ways, both checked: the error code through the status
  // argument and a message box for the user.
  EXPECT_FALSE(manager.OpenLine(&status, device));
  EXPECT_EQ(status, LINEERR_RESOURCEUNAVAIL);
  const auto box = machine_->Get<platform::MessageBoxes>().Last();
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, u"A phone line could not be opened");
  manager.Shutdown();
}

TEST_F(LineManager, HangUpDeallocatesOnTheThirdTry) {
  CallScript script;
  script.steps = {At(1s, LINECALLSTATE_CONNECTED)};
  // Two refusals make the third attempt the one that succeeds. With a pause of 100 ms for each
  // attempt, the hang-up takes at least 300 ms on the scripted clock.
  script.refusedDeallocations = 2;
  lines().SetCallScript(modemDevice_, script);
  ComLineMgr manager;
  ASSERT_TRUE(manager.Dial(u"555", LINEMAPPER));
  // Read after the dial, so the second spent connecting does not count towards the 300 ms.
  const ULONGLONG before = GetTickCount64();
  manager.HangUp();
  EXPECT_GE(GetTickCount64() - before, 300u) << "three pauses of 100 ms";
  EXPECT_EQ(lines().CallCount(), 0u);
  EXPECT_FALSE(manager.Connected());
  manager.Shutdown();
}

// The callback makes and destroys a second manager while the first one is waiting inside Dial. The
// dial must still connect, so the temporary's clean-up may not end the telephony use or the line
// of the manager around it.
TEST_F(LineManager, ATemporaryManagerDuringADialCutsNothing) {
  CallScript script;
  script.steps = {At(1s, LINECALLSTATE_DIALING), At(1s, LINECALLSTATE_CONNECTED)};
  lines().SetCallScript(modemDevice_, script);
  static int lists;
  lists = 0;
  ComLineMgr manager;
  manager.SetStatusCallback(
      [](const WCHAR* text, LONG code, TapiSerial* serial) {
        RecordStatus(text, code, serial);
        ComLineMgr temporary;  // the modem page's list, made and gone while the dial waits
        if (temporary.GetModemList() != nullptr) ++lists;
      },
      nullptr);
  EXPECT_TRUE(manager.Dial(u"555", LINEMAPPER));
  // One list for each of the two status texts, which proves that the temporary manager really
  // worked both times.
  EXPECT_EQ(lists, 2);
  EXPECT_EQ(StatusTexts(), (std::vector<std::u16string>{u"Dialing call.", u"Connected."}));
  manager.Shutdown();
}

// An entry is the line's name, a caret and its device number. The voice line is device 0 and left
// out, so the modem is 1 and the big modem 2; the failing device and the one with a bad name
// offset give no entry and do not stop the list.
TEST_F(LineManager, ModemListNamesDataLinesOnly) {
  struct Case {
    const char* what;
    std::vector<LineDevice> more;
    std::vector<std::u16string> entries;
  };
  LineDevice big;
  big.name = u"Big Modem";
  // Makes the capabilities record far larger than its fixed part, so the name can be read only
  // with a buffer big enough for the whole record.
  big.devSpecificBytes = 4000;
  LineDevice failing;
  failing.devCapsError = LINEERR_NODRIVER;
  LineDevice badOffset;
  badOffset.badNameOffset = true;
  const Case cases[] = {
      {"one modem", {}, {u"Test Modem^1"}},
      {"capabilities that grow, a failing and a bad record", {big, failing, badOffset},
       {u"Test Modem^1", u"Big Modem^2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Added devices stay for later cases, so the case with one modem must remain the first.
    for (const LineDevice& device : c.more) lines().AddLine(device);
    ComLineMgr manager;
    std::unique_ptr<HgStringList> list = manager.GetModemList();
    ASSERT_NE(list, nullptr);
    std::vector<std::u16string> entries;
    for (int i = 0; i < list->GetCount(); ++i) entries.push_back(*list->GetItem(i));
    EXPECT_EQ(entries, c.entries);
  }
}

// Separates three answers: no device at all gives no list, devices without a data line give a list
// with one placeholder whose number is -1, and a failed initialisation gives no list again. The
// first two managers have scopes of their own, so each is gone before the machine changes.
TEST(ModemList, WithoutDataLinesOrTelephony) {
  platform::TestMachine machine;
  {
    ComLineMgr manager;
    EXPECT_EQ(manager.GetModemList(), nullptr) << "no line devices";
  }
  LineDevice voice;
  voice.mediaModes = LINEMEDIAMODE_INTERACTIVEVOICE;
  machine->Get<platform::TapiLines>().AddLine(voice);
  {
    ComLineMgr manager;
    std::unique_ptr<HgStringList> list = manager.GetModemList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(*list->GetItem(0), u"No Modem Available^-1");
  }
  machine->Get<platform::TapiLines>().FailNextInitialize(LINEERR_NOMEM);
  ComLineMgr manager;
  EXPECT_EQ(manager.GetModemList(), nullptr);
}

TEST(LineErrorText, KnownCodesAndTheRest) {
  platform::TestMachine machine;
  EXPECT_EQ(ComLineMgr::LineErrorText(0), u"");
  EXPECT_EQ(ComLineMgr::LineErrorText(LINEERR_CALLUNAVAIL),
            u"The line is unavailable or in use.  Check Control Panels if necessary.");
  EXPECT_EQ(ComLineMgr::LineErrorText(LINEERR_RESOURCEUNAVAIL),
            u"There is no line resource available. Check Control Panels if necessary.");
  EXPECT_EQ(ComLineMgr::LineErrorText(LINEERR_ADDRESSBLOCKED), u"The line is blocked and can't be used");
  // A real telephony error without a text of its own falls through to the general message, which
  // ends in the code as eight hexadecimal digits.
  EXPECT_EQ(ComLineMgr::LineErrorText(LINEERR_NOMEM), u"An unknown line error has occurred 80000044");
}

// The modem device through TAPI: its status texts, a line that closes during a read, hang-up.
class TapiDevice : public LineManager {
 protected:
  CWinApp app_;  // the idle step pumps the line's messages through it
};

TEST_F(TapiDevice, TheLineClosingDuringAReadAbortsIt) {
  CallScript script;
  // The close comes 5 s after the connection, so it falls into a read that is waiting and not into
  // the dial.
  script.steps = {At(1s, LINECALLSTATE_DIALING), At(1s, LINECALLSTATE_CONNECTED), CallStep{5s, CallStep::Kind::Close}};
  lines().SetCallScript(modemDevice_, script);
  BYTE cancel = 0;
  auto device = std::make_unique<TapiHayes>(u"modem");
  device->SetStatusDisplayer(&status_);
  device->SetLogDisplayer(&log_);
  device->SetCancelFlag(&cancel);
  ASSERT_TRUE(device->DialNumber("555 0100", nullptr));
  // Stopped as soon as the call is up. A driver still running could pass the 5 s before "hello" is
  // read, and the line would close too early.
  StopDriver();
  EXPECT_EQ(device->IsConnected(), 1);
  ASSERT_NE(device->ReadHandle(), nullptr);
  // The device joins the status texts without a separator.
  EXPECT_EQ(device->GetInfoString(), u"Dialing call.Connected.");
  line_->Send("hello");
  EXPECT_EQ(device->WaitForString("hello", 100, 0), 0);
  // This text is never sent, so the wait can end only by its limit or by the line closing; the
  // handle and the log checked next show that it was the closing.
  EXPECT_EQ(device->WaitForString("never", 3000, 0), -9999);
  EXPECT_EQ(device->ReadHandle(), nullptr);
  EXPECT_NE(LogText().find("Line Dead in ComMgrCallback"), std::string::npos);
  EXPECT_NE(LogText().find("Tapi Closed by itself"), std::string::npos);
  // Hanging up after the line has closed by itself must still report success.
  EXPECT_EQ(device->HangUp(), 0);
  device.reset();
}

TEST_F(TapiDevice, HangingUpClosesThePortOnce) {
  CallScript script;
  script.steps = {At(1s, LINECALLSTATE_CONNECTED)};
  lines().SetCallScript(modemDevice_, script);
  {
    TapiHayes device(u"modem");
    ASSERT_TRUE(device.DialNumber("555 0100", nullptr));
    EXPECT_TRUE(port()->IsOpen());
    EXPECT_EQ(device.HangUp(), 0);
    EXPECT_EQ(device.ReadHandle(), nullptr);
    EXPECT_FALSE(port()->IsOpen());
    // The port is already closed by HangUp, so this checks that a further Close is accepted and
    // returns 0.
    EXPECT_EQ(device.Close(), 0);
  }
  {
    // Opened and then left to its destructor without a hang-up, which must close the port by
    // itself.
    TapiSerial serial(u"modem");
    serial.SetAddress("555 0100");
    EXPECT_EQ(serial.Open(), 1);
    EXPECT_TRUE(port()->IsOpen());
  }
  EXPECT_FALSE(port()->IsOpen()) << "destroyed while connected";
}

TEST(TapiReplies, RecordsWithBadSizesOrOffsetsAreRefused) {
  // Builds a little-endian record with the total size at byte 0 and the used size at byte 8, then
  // writes each given field at its byte offset. The needed size at byte 4 stays 0 unless a field
  // sets it. The total must be at least 12, or the used size would fall outside the buffer.
  auto record = [](DWORD total, DWORD used, std::vector<std::pair<std::size_t, DWORD>> fields) {
    std::vector<BYTE> bytes(total, 0);
    platform::PutLittleEndian<DWORD>(bytes.data(), total);
    platform::PutLittleEndian<DWORD>(&bytes[8], used);
    for (auto [offset, value] : fields) platform::PutLittleEndian<DWORD>(&bytes[offset], value);
    return bytes;
  };
  constexpr std::size_t kSize = offsetof(VARSTRING, dwStringSize);
  constexpr std::size_t kOffset = offsetof(VARSTRING, dwStringOffset);
  // The fixed part of VARSTRING takes 24 bytes, so the four-byte id fills bytes 24 to 27 and ends
  // exactly at the used size of 28.
  EXPECT_EQ(ReadLineDeviceId(record(28, 28, {{kSize, 4}, {kOffset, 24}, {24, 7}})), 7u);
  // 26 + 4 = 30 runs past the 28 bytes of the record.
  EXPECT_FALSE(ReadLineDeviceId(record(28, 28, {{kSize, 4}, {kOffset, 26}})));
  EXPECT_FALSE(ReadLineDeviceId(record(28, 32, {{kSize, 4}, {kOffset, 24}}))) << "used beyond the buffer";
  EXPECT_FALSE(ReadLineDeviceId(record(28, 26, {{kSize, 4}, {kOffset, 24}}))) << "part beyond the used size";
  EXPECT_FALSE(ReadLineDeviceId(record(28, 28, {{kSize, 2}, {kOffset, 24}}))) << "too short for an id";
  // In 32 bits 0xFFFFFFF0 + 24 wraps to 8, which would pass a plain comparison with 28; the reader
  // must check without letting the sum wrap.
  EXPECT_FALSE(ReadLineDeviceId(record(28, 28, {{kSize, 0xFFFFFFF0}, {kOffset, 24}}))) << "wrapping size";
  EXPECT_FALSE(ReadLineDeviceId(record(28, 28, {{kSize, 4}, {kOffset, 4}}))) << "inside the fixed part";
  EXPECT_FALSE(ReadLineDeviceId(record(20, 20, {}))) << "no fixed part";
  EXPECT_FALSE(ReadCommHandle(record(32, 32, {{kSize, 4}, {kOffset, 24}}))) << "too short for a handle";
  // Twelve bytes are enough here, since only the field at bytes 4 to 7 is wanted; the seven-byte
  // buffer below ends one byte before that field does.
  EXPECT_EQ(ReadNeededSize(record(12, 12, {{4, 99}})), 99u);
  EXPECT_FALSE(ReadNeededSize(std::vector<BYTE>(7, 0)));

  constexpr std::size_t kDialSize = offsetof(LINETRANSLATEOUTPUT, dwDialableStringSize);
  constexpr std::size_t kDialOffset = offsetof(LINETRANSLATEOUTPUT, dwDialableStringOffset);
  // Eight bytes at offset 40 hold four UTF-16 units: the three digits written below and a
  // terminating zero, which must not appear in the result.
  std::vector<BYTE> translated = record(48, 48, {{kDialSize, 8}, {kDialOffset, 40}});
  for (std::size_t i = 0; i < 3; ++i) translated[40 + 2 * i] = static_cast<BYTE>('1' + i);
  EXPECT_EQ(ReadDialableString(translated), u"123");
  // 40 + 10 = 50 lies beyond the 48 bytes used.
  EXPECT_FALSE(ReadDialableString(record(48, 48, {{kDialSize, 10}, {kDialOffset, 40}})));

  constexpr std::size_t kNameSize = offsetof(LINEDEVCAPS, dwLineNameSize);
  constexpr std::size_t kNameOffset = offsetof(LINEDEVCAPS, dwLineNameOffset);
  constexpr std::size_t kModes = offsetof(LINEDEVCAPS, dwMediaModes);
  // The name takes bytes 250 to 253, which is 'M' and a terminating zero in UTF-16, and ends well
  // inside the 260 bytes.
  std::vector<BYTE> caps = record(260, 260, {{kNameSize, 4}, {kNameOffset, 250}, {kModes, LINEMEDIAMODE_DATAMODEM}});
  caps[250] = 'M';
  const auto info = ReadDevCaps(caps);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->lineName, u"M");
  EXPECT_EQ(info->mediaModes, LINEMEDIAMODE_DATAMODEM);
  EXPECT_FALSE(ReadDevCaps(record(260, 40, {}))) << "used size short of the media modes";
  // 250 + 12 = 262 passes the used size by two bytes, so the whole record is refused and not just
  // its name.
  EXPECT_FALSE(ReadDevCaps(record(260, 260, {{kNameSize, 12}, {kNameOffset, 250}})));
}

}  // namespace
