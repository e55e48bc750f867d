// Scripted calls on a manual clock: messages come only while the thread pumps, at the script's
// times, and every handle a call makes goes again.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/comm/SerialPorts.h"
#include "platform/comm/tests/CommTestSupport.h"
#include "platform/kernel/Kernel.h"
#include "platform/machine/TestMachine.h"
#include "platform/tapi/TapiLines.h"
#include "platform/tapi/tests/TapiTestSupport.h"

namespace {

using namespace std::chrono_literals;
using platform::CallScript;
using platform::CallStep;
using platform::LineDevice;
using platform::TapiLines;
using tapitest::Pump;
using tapitest::Reply;
using tapitest::State;
using tapitest::Take;

constexpr DWORD kVersion = 0x00010004;
// An arbitrary value given to lineOpen, to be recognised again when LINE_CLOSE brings it back.
constexpr DWORD_PTR kInstance = 0x5EED;

// `after` counts from the step before, not from the start of the call: delays of 100ms, 0ms and 1s
// fall due at 100, 100 and 1100 ms.
CallStep Step(std::chrono::milliseconds after, DWORD state, DWORD detail = 0, DWORD privilege = 0) {
  return CallStep{after, CallStep::Kind::State, state, detail, privilege};
}

// Device 0 takes voice and has no port set; device 1 is the modem on port 5. Call() runs the whole
// way from lineInitialize to lineMakeCall, and Advance() then moves the script. A test that shuts
// its application down itself must set app_ to null, or TearDown does it again.
class ScriptedCall : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before any call exists, so that time moves through Advance() alone and the exact
    // millisecond of a step can be tested.
    clock().SetMode(platform::MachineClock::Mode::Manual);
    line_ = &machine_->Get<platform::SerialPorts>().AddScriptedPort(5);
    LineDevice voice;
    voice.name = u"Voice Line";
    voice.mediaModes = LINEMEDIAMODE_INTERACTIVEVOICE;
    // Added first, so the line mapper has to pass over a device that does not take data calls
    // instead of settling for device 0.
    lines().AddLine(voice);
    LineDevice modem;
    modem.name = u"Test Modem";
    modem.port = 5;
    modemDevice_ = lines().AddLine(modem);
    // The ports and devices are in place by now; what the application opens from here on must be
    // gone again in TearDown.
    handlesBefore_ = kernel().Handles().Count();
    tapitest::Log().clear();
  }
  void TearDown() override {
    if (app_ != nullptr) {
      EXPECT_EQ(lineShutdown(app_), 0);
    }
    Pump();
    // Some tests end with a call still present, so this also checks that lineShutdown takes the
    // calls along.
    EXPECT_EQ(lines().CallCount(), 0u);
    EXPECT_EQ(kernel().Handles().Count(), handlesBefore_) << "a handle was left open";
  }

  TapiLines& lines() { return machine_->Get<TapiLines>(); }
  platform::Kernel& kernel() { return machine_->Get<platform::Kernel>(); }
  platform::MachineClock& clock() { return kernel().Clock(); }

  // Overwrites app_, so an application from an earlier call must be shut down first.
  DWORD Initialize() {
    DWORD devices = 0;
    EXPECT_EQ(lineInitialize(&app_, nullptr, &tapitest::Record, "Registration Line Mgr", &devices), 0);
    return devices;
  }
  // Opens the line the modem flow opens (the mapper's choice for a data call) and calls.
  HCALL Call(const CallScript& script) {
    // The script must be in place before the call is made. The device count of 2 checked below
    // holds just for the devices from SetUp, so tests that add their own call Initialize()
    // directly.
    lines().SetCallScript(modemDevice_, script);
    EXPECT_EQ(Initialize(), 2u);
    EXPECT_EQ(lineOpen(app_, LINEMAPPER, &line_handle_, kVersion, 0, kInstance, LINECALLPRIVILEGE_NONE,
                       LINEMEDIAMODE_DATAMODEM, &tapitest::DataCallParams()),
              0);
    HCALL call = nullptr;
    request_ = lineMakeCallW(line_handle_, &call, u"555 0100", 0, &tapitest::DataCallParams());
    EXPECT_GT(request_, 0);
    return call;
  }
  // The clock jumps the full distance before the thread pumps, so all steps due within it arrive
  // in one go, in script order.
  void Advance(std::chrono::milliseconds by) {
    clock().Advance(by);
    Pump();
  }

  platform::TestMachine machine_;
  platform::ScriptedLine* line_ = nullptr;
  DWORD modemDevice_ = 0;
  std::size_t handlesBefore_ = 0;
  HLINEAPP app_ = nullptr;
  HLINE line_handle_ = nullptr;
  LONG request_ = 0;
};

TEST_F(ScriptedCall, ACallConnectsStepByStepWhileTheThreadPumps) {
  CallScript script;
  script.steps = {Step(0ms, LINECALLSTATE_DIALTONE), Step(100ms, LINECALLSTATE_DIALING),
                  Step(0ms, LINECALLSTATE_PROCEEDING), Step(1s, LINECALLSTATE_RINGBACK),
                  Step(2s, LINECALLSTATE_CONNECTED)};
  HCALL call = Call(script);
  // Even the reply and a step with no delay wait for the pump; lineMakeCallW does not call back
  // from inside itself.
  EXPECT_TRUE(Take().empty()) << "nothing before the thread pumps";
  Pump();
  EXPECT_EQ(Take(), (std::vector<std::vector<DWORD_PTR>>{Reply(request_), State(LINECALLSTATE_DIALTONE)}));
  // One millisecond short of the DIALING step. The next millisecond brings PROCEEDING as well,
  // since its delay is 0.
  Advance(99ms);
  EXPECT_TRUE(Take().empty());
  Advance(1ms);
  EXPECT_EQ(Take(), (std::vector<std::vector<DWORD_PTR>>{State(LINECALLSTATE_DIALING), State(LINECALLSTATE_PROCEEDING)}));
  EXPECT_EQ(tapitest::CallState(call), LINECALLSTATE_PROCEEDING);
  LONG result = 0;
  EXPECT_EQ(tapitest::CommHandle(call, &result), nullptr);
  EXPECT_EQ(result, LINEERR_INVALCALLSTATE) << "no comm handle before the call connects";
  // RINGBACK is due at 1100 ms and CONNECTED at 3100 ms; the clock stood at 100 ms, so this
  // reaches the last step exactly.
  Advance(3s);
  EXPECT_EQ(Take(), (std::vector<std::vector<DWORD_PTR>>{State(LINECALLSTATE_RINGBACK), State(LINECALLSTATE_CONNECTED)}));
  EXPECT_EQ(lines().Dialled(), std::vector<std::u16string>{u"555 0100"});

  // Each query hands over a new handle of the port, which the caller closes.
  HANDLE first = tapitest::CommHandle(call);
  HANDLE second = tapitest::CommHandle(call);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(commtest::Write(first, "data").error, ERROR_SUCCESS);
  // What goes into the handle comes out at the scripted far end, so it is a working handle of port
  // 5.
  EXPECT_EQ(line_->Heard(), "data");
  // Closing one handle must leave the other and the provider's own in working order; the port is
  // still expected open further down.
  CloseHandle(second);

  // A record too small for the handle gets the size it needs, and no handle is made.
  const std::size_t handles = kernel().Handles().Count();
  VARSTRING small{};
  small.dwTotalSize = sizeof small;
  EXPECT_EQ(lineGetIDW(nullptr, 0, call, LINECALLSELECT_CALL, &small, u"COMM/DATAMODEM"), 0);
  // The text "Test Modem" takes 11 units with its terminator, so 22 bytes follow the handle. The
  // call returns 0 although nothing but the header fits, so a program has to compare the needed
  // size with its own.
  EXPECT_EQ(small.dwNeededSize, sizeof(VARSTRING) + sizeof(HANDLE) + sizeof(u"Test Modem"));
  EXPECT_EQ(small.dwUsedSize, sizeof(VARSTRING));
  // A handle made here would leak, as the caller has no way to learn its value.
  EXPECT_EQ(kernel().Handles().Count(), handles);

  // "tapi/line" names the device of the line.
  BYTE record[64] = {};
  reinterpret_cast<VARSTRING*>(record)->dwTotalSize = sizeof record;
  EXPECT_EQ(lineGetIDW(line_handle_, 0, nullptr, LINECALLSELECT_LINE, reinterpret_cast<VARSTRING*>(record), u"tapi/line"), 0);
  // The device id is a DWORD directly behind the VARSTRING header.
  EXPECT_EQ(platform::GetLittleEndian<DWORD>(&record[sizeof(VARSTRING)]), modemDevice_);
  EXPECT_EQ(lineGetIDW(line_handle_, 0, nullptr, LINECALLSELECT_LINE, reinterpret_cast<VARSTRING*>(record), u"wave/in"),
            LINEERR_INVALDEVICECLASS);

  EXPECT_EQ(lineDeallocateCall(call), LINEERR_INVALCALLSTATE) << "not idle yet";
  const LONG drop = lineDrop(call, nullptr, 0);
  EXPECT_GT(drop, 0);
  EXPECT_EQ(tapitest::CallState(call), LINECALLSTATE_IDLE) << "idle at once, before any message";
  Pump();
  // On a scripted line the reply comes before the idle state; on a modem line the provider's
  // thread reports idle first.
  EXPECT_EQ(Take(), (std::vector<std::vector<DWORD_PTR>>{Reply(drop), State(LINECALLSTATE_IDLE)}));
  // An idle call cannot be dropped again but still has a valid handle. The first deallocation ends
  // that, so the second finds no call at all.
  EXPECT_EQ(lineDrop(call, nullptr, 0), LINEERR_INVALCALLSTATE);
  EXPECT_EQ(lineDeallocateCall(call), 0);
  EXPECT_EQ(lineDeallocateCall(call), LINEERR_INVALCALLHANDLE);
  // The provider let its handle go at idle; the program's own keeps the port open until closed.
  EXPECT_TRUE(machine_->Get<platform::SerialPorts>().Port(5)->IsOpen());
  CloseHandle(first);
  // The port closes with its last handle: the provider's went at idle, and `second` was closed
  // earlier.
  EXPECT_FALSE(machine_->Get<platform::SerialPorts>().Port(5)->IsOpen());
  EXPECT_EQ(lineClose(line_handle_), 0);
  EXPECT_EQ(lineClose(line_handle_), LINEERR_INVALLINEHANDLE);
}

TEST_F(ScriptedCall, EndingsPrivilegesAndOtherMessagesAsScripted) {
  // `messages` holds what follows the reply, each row being the message and its three parameters.
  // A scripted message with 7 and 8 thus arrives as {LINE_LINEDEVSTATE, 7, 8, 0}, and a call state
  // has its privilege in the last place.
  struct Case {
    const char* what;
    std::vector<CallStep> steps;
    std::vector<std::vector<DWORD_PTR>> messages;  // after the reply
  } cases[] = {
      {"busy", {Step(1s, LINECALLSTATE_BUSY)}, {State(LINECALLSTATE_BUSY)}},
      {"no answer",
       {Step(1s, LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NOANSWER)},
       {State(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NOANSWER)}},
      {"owner, then monitor",
       {Step(1s, LINECALLSTATE_DIALING, 0, LINECALLPRIVILEGE_OWNER),
        Step(0s, LINECALLSTATE_CONNECTED, 0, LINECALLPRIVILEGE_MONITOR)},
       {State(LINECALLSTATE_DIALING, 0, LINECALLPRIVILEGE_OWNER),
        State(LINECALLSTATE_CONNECTED, 0, LINECALLPRIVILEGE_MONITOR)}},
      {"device state and creation",
       {CallStep{1s, CallStep::Kind::Message, LINE_LINEDEVSTATE, 7, 8}, CallStep{0s, CallStep::Kind::Message, LINE_CREATE}},
       {{LINE_LINEDEVSTATE, 7, 8, 0}, {LINE_CREATE, 0, 0, 0}}},
      {"silence", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallScript script;
    script.steps = c.steps;
    HCALL call = Call(script);
    Pump();
    // The first delay in these scripts is 1s, so the reply stands alone here.
    EXPECT_EQ(Take(), std::vector<std::vector<DWORD_PTR>>{Reply(request_)});
    Advance(1s);
    // The scripted steps are all due within the first second. The extra hour shows that nothing
    // follows them, and that the silent script stays silent.
    Advance(1h);
    EXPECT_EQ(Take(), c.messages);
    // None of these scripts reaches idle by itself, and deallocation would be refused without it.
    if (tapitest::CallState(call) != LINECALLSTATE_IDLE) lineDrop(call, nullptr, 0);
    EXPECT_EQ(lineDeallocateCall(call), 0);
    // The messages of the drop have not been pumped yet. They must go with the application,
    // because the next case expects its own reply and nothing else.
    EXPECT_EQ(lineShutdown(app_), 0);
    app_ = nullptr;
    Take();
  }
}

TEST_F(ScriptedCall, AFailedRequestLeavesNoCall) {
  CallScript script;
  script.reply = LINEERR_CALLUNAVAIL;
  script.replyAfter = 500ms;
  script.steps = {Step(0ms, LINECALLSTATE_DIALTONE)};
  // The request itself is accepted and a call handle is given out; the failure shows up later, in
  // the reply.
  HCALL call = Call(script);
  Pump();
  // The dial tone has no delay of its own but is held back with the late reply, and after the
  // failure it does not come at all.
  EXPECT_TRUE(Take().empty());
  Advance(500ms);
  EXPECT_EQ(Take(), std::vector<std::vector<DWORD_PTR>>{Reply(request_, LINEERR_CALLUNAVAIL)});
  // The failed reply ends the call, so the handle given out before it is no longer valid and there
  // is nothing to deallocate.
  EXPECT_EQ(tapitest::CallState(call), 0xDEADu);
  EXPECT_EQ(lineDeallocateCall(call), LINEERR_INVALCALLHANDLE);
  EXPECT_EQ(lines().CallCount(), 0u);

  // Without any reply, nothing comes at all.
  lineShutdown(app_);
  app_ = nullptr;
  // Starts from a fresh script, so that the error and the delay of the first half do not carry
  // over.
  script = CallScript{};
  script.replies = false;
  script.steps = {Step(0ms, LINECALLSTATE_DIALTONE)};
  call = Call(script);
  // The call itself still exists here; the shutdown in TearDown removes it.
  Advance(1h);
  EXPECT_TRUE(Take().empty());
}

TEST_F(ScriptedCall, TheProviderClosingTheLineTakesItsCallsAndPort) {
  CallScript script;
  script.steps = {Step(0ms, LINECALLSTATE_CONNECTED), CallStep{2s, CallStep::Kind::Close}};
  HCALL call = Call(script);
  Pump();
  // This is the program's own handle, apart from the one the provider holds, so the closing of the
  // line does not close it for the program.
  HANDLE comm = tapitest::CommHandle(call);
  ASSERT_NE(comm, nullptr);
  Take();
  Advance(2s);
  // Reads the log itself because the rows of Take() leave out the device and the instance, which
  // are checked here.
  const auto messages = tapitest::Log();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, LINE_CLOSE);
  // LINE_CLOSE carries the line handle in the place of the device, cut to 32 bits.
  EXPECT_EQ(messages[0].device, static_cast<DWORD>(reinterpret_cast<UINT_PTR>(line_handle_)));
  EXPECT_EQ(messages[0].instance, kInstance);
  Take();
  // The provider has already removed the line and its call, so a program that tidies up after
  // LINE_CLOSE gets invalid-handle errors for both.
  EXPECT_EQ(lineClose(line_handle_), LINEERR_INVALLINEHANDLE);
  EXPECT_EQ(lineDeallocateCall(call), LINEERR_INVALCALLHANDLE);
  // TearDown counts handles, and this one does not go with the line.
  CloseHandle(comm);
}

TEST_F(ScriptedCall, DeallocationRefusedTwiceWorksTheThirdTime) {
  CallScript script;
  script.refusedDeallocations = 2;
  HCALL call = Call(script);
  Pump();
  // Makes the call idle at once, so the two refusals below come from the script's count and not
  // from the state of the call. The error is the same in both situations, so a program has to try
  // again.
  lineDrop(call, nullptr, 0);
  EXPECT_EQ(lineDeallocateCall(call), LINEERR_INVALCALLSTATE);
  EXPECT_EQ(lineDeallocateCall(call), LINEERR_INVALCALLSTATE);
  EXPECT_EQ(lineDeallocateCall(call), 0);
}

TEST_F(ScriptedCall, ShutdownLetsEveryCallAndHandleGo) {
  CallScript script;
  // The second step is still waiting when the application shuts down.
  script.steps = {Step(0ms, LINECALLSTATE_CONNECTED), Step(10s, LINECALLSTATE_DISCONNECTED, 1)};
  Call(script);
  Pump();
  EXPECT_EQ(lines().CallCount(), 1u);
  EXPECT_TRUE(machine_->Get<platform::SerialPorts>().Port(5)->IsOpen());
  // Neither the call nor the line is closed first; shutdown has to release both, and the
  // provider's handle of the port with them.
  EXPECT_EQ(lineShutdown(app_), 0);
  app_ = nullptr;
  EXPECT_EQ(lines().LineCount(), 0u);
  EXPECT_EQ(lines().ApplicationCount(), 0u);
  EXPECT_FALSE(machine_->Get<platform::SerialPorts>().Port(5)->IsOpen());
  // Moves far past the step due at 10s, which must not reach the callback of an application that
  // is gone.
  Advance(1h);
  Take();
}

TEST_F(ScriptedCall, InitializeNegotiateAndOpenRefusals) {
  // Applies to one call, so the Initialize() below succeeds.
  lines().FailNextInitialize(LINEERR_NODRIVER);
  HLINEAPP app = nullptr;
  DWORD devices = 0;
  EXPECT_EQ(lineInitialize(&app, nullptr, &tapitest::Record, "x", &devices), LINEERR_NODRIVER);
  Initialize();

  // The result is the highest version that both the range and the device allow: 0x10000 to 0x30000
  // gives 0x20002. A range wholly above that fails, and so does one whose low end exceeds its high
  // end. Device 2 does not exist until later in this test.
  struct Negotiation {
    DWORD device, low, high;
    LONG result;
    DWORD version;
  } negotiations[] = {
      {0, 0x10000, 0x10004, 0, 0x10004},
      {1, 0x10000, 0x30000, 0, 0x20002},
      {1, 0x30000, 0x30001, LINEERR_INCOMPATIBLEAPIVERSION, 0},
      {1, 0x10004, 0x10000, LINEERR_INCOMPATIBLEAPIVERSION, 0},
      {2, 0x10000, 0x10004, LINEERR_BADDEVICEID, 0},
  };
  for (const Negotiation& n : negotiations) {
    DWORD version = 0;
    LINEEXTENSIONID extension{1, 2, 3, 4};
    EXPECT_EQ(lineNegotiateAPIVersion(app_, n.device, n.low, n.high, &version, &extension), n.result);
    EXPECT_EQ(version, n.version);
  }
  EXPECT_EQ(lineNegotiateAPIVersion(nullptr, 0, 0x10000, 0x10004, &devices, nullptr), LINEERR_INVALAPPHANDLE);

  HLINE line = nullptr;
  // The opens share one `line` variable. The line count checked after the refusals shows that none
  // of them left a line behind.
  const auto open = [&](DWORD device, DWORD media, const LINECALLPARAMS* params) {
    return lineOpen(app_, device, &line, kVersion, 0, 1, LINECALLPRIVILEGE_NONE, media, params);
  };
  // Device 0 is the voice line. Naming it for data is a media mode error, while the mapper reports
  // its own error when no device suits.
  EXPECT_EQ(open(0, LINEMEDIAMODE_DATAMODEM, nullptr), LINEERR_INVALMEDIAMODE);
  EXPECT_EQ(open(7, LINEMEDIAMODE_DATAMODEM, nullptr), LINEERR_BADDEVICEID);
  LINECALLPARAMS broken = tapitest::DataCallParams();
  // Far below the 112 bytes of the fixed part, so the parameters are refused before any device is
  // chosen.
  broken.dwTotalSize = 20;
  EXPECT_EQ(open(LINEMAPPER, LINEMEDIAMODE_DATAMODEM, &broken), LINEERR_STRUCTURETOOSMALL);
  EXPECT_EQ(lineOpen(app_, 1, &line, 0x40000, 0, 1, LINECALLPRIVILEGE_NONE, LINEMEDIAMODE_DATAMODEM, nullptr),
            LINEERR_INCOMPATIBLEAPIVERSION);
  LineDevice refusing;
  refusing.openError = LINEERR_RESOURCEUNAVAIL;
  const DWORD third = lines().AddLine(refusing);
  EXPECT_EQ(open(third, LINEMEDIAMODE_DATAMODEM, nullptr), LINEERR_RESOURCEUNAVAIL);
  EXPECT_EQ(open(LINEMAPPER, LINEMEDIAMODE_AUTOMATEDVOICE, nullptr), LINEERR_LINEMAPPERFAILED);
  EXPECT_EQ(lines().LineCount(), 0u);

  // A modem call on a port that is in use.
  ASSERT_EQ(open(1, LINEMEDIAMODE_DATAMODEM, nullptr), 0);
  // The program holds the port, so the provider cannot open it. The call fails at once with an
  // error and no reply follows.
  HANDLE busy = commtest::OpenPort(u"COM5");
  HCALL call = nullptr;
  EXPECT_EQ(lineMakeCallW(line, &call, u"1", 0, nullptr), LINEERR_CALLUNAVAIL);
  // The port is still in use, so this error shows that the address is checked before the port is
  // tried.
  EXPECT_EQ(lineMakeCallW(line, &call, u"", 0, nullptr), LINEERR_INVALADDRESS);
  CloseHandle(busy);
}

TEST_F(ScriptedCall, CapabilitiesGrowAndReportFaults) {
  LineDevice large;
  large.name = u"Large Modem";
  // More than the 1264-byte buffer below can hold, which forces the second, larger query.
  large.devSpecificBytes = 2000;
  const DWORD largeDevice = lines().AddLine(large);
  LineDevice spoilt;
  spoilt.badNameOffset = true;
  const DWORD spoiltDevice = lines().AddLine(spoilt);
  LineDevice failing;
  failing.devCapsError = LINEERR_NODRIVER;
  const DWORD failingDevice = lines().AddLine(failing);
  Initialize();

  std::vector<BYTE> buffer(1264, 0);
  auto* caps = reinterpret_cast<LINEDEVCAPS*>(buffer.data());
  caps->dwTotalSize = 1264;
  ASSERT_EQ(lineGetDevCapsW(app_, modemDevice_, kVersion, 0, caps), 0);
  EXPECT_EQ(caps->dwMediaModes & LINEMEDIAMODE_DATAMODEM, LINEMEDIAMODE_DATAMODEM);
  EXPECT_EQ(caps->dwStringFormat, STRINGFORMAT_UNICODE);
  ASSERT_LE(caps->dwLineNameOffset + caps->dwLineNameSize, caps->dwUsedSize);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(&buffer[caps->dwLineNameOffset])), u"Test Modem");

  caps->dwTotalSize = 1264;
  ASSERT_EQ(lineGetDevCapsW(app_, largeDevice, kVersion, 0, caps), 0);
  // The query succeeds with just the fixed part filled in; the needed size is the sign that
  // something is missing.
  EXPECT_EQ(caps->dwUsedSize, sizeof(LINEDEVCAPS));
  EXPECT_EQ(caps->dwLineNameSize, 0u) << "no part of a record that does not fit";
  // Copied out first, because assign() below clears the buffer and may move it, which leaves
  // `caps` dangling until it is set again.
  const DWORD needed = caps->dwNeededSize;
  EXPECT_GT(needed, 2000u);
  buffer.assign(needed, 0);
  caps = reinterpret_cast<LINEDEVCAPS*>(buffer.data());
  caps->dwTotalSize = needed;
  ASSERT_EQ(lineGetDevCapsW(app_, largeDevice, kVersion, 0, caps), 0);
  EXPECT_EQ(caps->dwUsedSize, needed);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(&buffer[caps->dwLineNameOffset])), u"Large Modem");

  ASSERT_EQ(lineGetDevCapsW(app_, spoiltDevice, kVersion, 0, caps), 0);
  // The query reports success although the name lies outside the used part, so a program has to
  // check offsets before it follows them.
  EXPECT_GT(caps->dwLineNameOffset, caps->dwUsedSize);
  EXPECT_EQ(lineGetDevCapsW(app_, failingDevice, kVersion, 0, caps), LINEERR_NODRIVER);
  caps->dwTotalSize = sizeof(LINEDEVCAPS) - 1;
  EXPECT_EQ(lineGetDevCapsW(app_, modemDevice_, kVersion, 0, caps), LINEERR_STRUCTURETOOSMALL);
  // Three bytes less than the size just refused, yet enough here: the required size depends on the
  // version passed in.
  caps->dwTotalSize = sizeof(LINEDEVCAPS) - 4;
  EXPECT_EQ(lineGetDevCapsW(app_, modemDevice_, 0x10003, 0, caps), 0) << "before 1.4 the record ends earlier";
}

TEST_F(ScriptedCall, TranslationKeepsTheDiallingCharacters) {
  Initialize();
  std::vector<BYTE> buffer(256, 0);
  auto* out = reinterpret_cast<LINETRANSLATEOUTPUT*>(buffer.data());
  out->dwTotalSize = 256;
  ASSERT_EQ(lineTranslateAddressW(app_, 0, 0x10004, u"(555) 010-0,9#", 0, 0, out), 0);
  // Digits, the comma and # stay; brackets, the space and the hyphen go. The displayable text
  // keeps the address as it was given.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(&buffer[out->dwDialableStringOffset])), u"5550100,9#");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(&buffer[out->dwDisplayableStringOffset])),
            u"(555) 010-0,9#");
  EXPECT_EQ(lineTranslateAddressW(app_, 0, 0x10004, u"1", 1, 0, out), LINEERR_INVALCARD);
  // Unlike FailNextInitialize, this stays in force until it is set back to 0.
  lines().FailTranslate(LINEERR_INIFILECORRUPT);
  EXPECT_EQ(lineTranslateAddressW(app_, 0, 0x10004, u"1", 0, 0, out), LINEERR_INIFILECORRUPT);
}

}  // namespace
