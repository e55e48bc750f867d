/*
 * Dials a modem call through TAPI and gets the comm handle of the connected call. Dial opens the
 * line, places the call and then pumps messages in WaitForConnect; TAPI's messages come back
 * through TapiLineCallback to OnMessage, which sets commHandle_ or stop_ and so ends the wait.
 * HangUp is the common way out for a finished, failed or refused call, and Shutdown adds closing
 * the line and the TAPI session. Progress goes to the status callback as text, and a dead line as
 * a null text with kLineDead. GetModemList needs only the session, not an open line.
 */
#include "registration/delivery/ComLineMgr.h"

#include <cstddef>
#include <map>

#include "afx/CWinApp.h"
#include "registration/delivery/ComMgrTexts.h"
#include "registration/delivery/TapiReplies.h"
#include "registration/kit/HgStringList.h"
#include "win/byteorder.h"
#include "win/format.h"
#include "win/kernel.h"
#include "win/libloader.h"
#include "win/time.h"
#include "win/user.h"

namespace {

constexpr DWORD kLowestApiVersion = 0x00010000;
constexpr DWORD kHighestApiVersion = 0x00010004;
constexpr DWORD kCallParamsSize = 1136;
constexpr DWORD kCallStatusSize = 1060;
constexpr DWORD kCommIdSize = 1048;
constexpr DWORD kLineIdSize = 64;
constexpr DWORD kTranslateSize = 1024;
constexpr DWORD kDevCapsStartSize = 1264;
// A provider that keeps asking for more is given up on.
constexpr DWORD kDevCapsMaxSize = 64 * 1024;
// Bounds the rounds for one device, since the needed size could grow with each answer.
constexpr int kDevCapsTries = 8;
constexpr DWORD kDeallocatePauseMs = 100;

// The live managers by the instance they gave lineOpen (user-interface thread only).
std::map<DWORD_PTR, ComLineMgr*>& LiveLineManagers() {
  static std::map<DWORD_PTR, ComLineMgr*> managers;
  return managers;
}
// Counts up and is not reused, so a message for a destroyed manager finds no entry, where a raw
// pointer would lead to freed memory.
DWORD_PTR g_nextLineMgrInstance = 1;

// A record of `size` bytes whose first field says so.
std::vector<BYTE> SizedRecord(DWORD size) {
  std::vector<BYTE> record(size, 0);
  platform::PutLittleEndian<DWORD>(record.data(), size);
  return record;
}

// The offset must leave four bytes within the record; nothing is checked here.
void PutParam(std::vector<BYTE>& record, std::size_t offset, DWORD value) {
  platform::PutLittleEndian<DWORD>(&record[offset], value);
}

HINSTANCE ApplicationInstance() {
  HINSTANCE instance = AfxGetInstanceHandle();
  return instance != nullptr ? instance : GetModuleHandleW(nullptr);
}

struct DisconnectText {
  DWORD mode;
  ComMgrText text;
};
constexpr DisconnectText kDisconnectTexts[] = {
    {LINEDISCONNECTMODE_NORMAL, ComMgrText::RemoteDisconnected},
    {LINEDISCONNECTMODE_UNKNOWN, ComMgrText::DisconnectedUnknown},
    {LINEDISCONNECTMODE_REJECT, ComMgrText::Rejected},
    {LINEDISCONNECTMODE_PICKUP, ComMgrText::PickedUp},
    {LINEDISCONNECTMODE_FORWARDED, ComMgrText::Forwarded},
    {LINEDISCONNECTMODE_BUSY, ComMgrText::DisconnectedBusy},
    {LINEDISCONNECTMODE_NOANSWER, ComMgrText::NoAnswer},
    {LINEDISCONNECTMODE_BADADDRESS, ComMgrText::BadAddress},
    {LINEDISCONNECTMODE_UNREACHABLE, ComMgrText::Unreachable},
    {LINEDISCONNECTMODE_CONGESTION, ComMgrText::Congestion},
    {LINEDISCONNECTMODE_INCOMPATIBLE, ComMgrText::Incompatible},
    {LINEDISCONNECTMODE_UNAVAIL, ComMgrText::Unavailable},
    {LINEDISCONNECTMODE_NODIALTONE, ComMgrText::NoDialTone},
};

// Modes are compared whole, so a value with several mode bits set matches no row and gives
// BadDisconnectReason, like an unknown one.
ComMgrText DisconnectTextOf(DWORD mode) {
  for (const DisconnectText& entry : kDisconnectTexts) {
    if (entry.mode == mode) return entry.text;
  }
  return ComMgrText::BadDisconnectReason;
}

// Null means there is no text for the code, and GetModemList then skips the device without a
// trace.
const WCHAR* DevCapsErrorTrace(LONG error) {
  switch (error) {
    case LINEERR_INIFILECORRUPT:
    case LINEERR_INVALCARD:
    case LINEERR_INVALLOCATION: return u"The values in the INI file are invalid\n";
    case LINEERR_NODRIVER: return u"There is a problem with your Telephoney device driver\n";
    case LINEERR_NOMEM: return u"Out of memory. Cancelling action\n";
    case LINEERR_OPERATIONFAILED: return u"The TAPI operation failed\n";
    case LINEERR_RESOURCEUNAVAIL: return u"A TAPI resource is unavailable at this time\n";
    case LINEERR_NOMULTIPLEINSTANCE: return u"Remove one of your copies of your Telephony diriver\n";
    default: return nullptr;
  }
}

}  // namespace

// The instance is the number given to lineOpen, looked up afresh for each message.
void TapiLineCallback(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2,
                      DWORD_PTR param3) {
  const auto found = LiveLineManagers().find(instance);
  if (found == LiveLineManagers().end()) return;
  found->second->OnMessage(device, message, param1, param2, param3);
}

// The map keeps this object's address, so the manager must stay where it was built until its
// destructor takes the entry out.
ComLineMgr::ComLineMgr() : callStatus_(SizedRecord(kCallStatusSize)), instance_(g_nextLineMgrInstance++) {
  LiveLineManagers()[instance_] = this;
}

// Shutdown runs while the manager is still registered and its callback still set, so messages that
// arrive during the hang-up are handled as usual. Only then is the entry removed.
ComLineMgr::~ComLineMgr() {
  Shutdown();
  LiveLineManagers().erase(instance_);
  statusCallback_ = nullptr;
  serial_ = nullptr;
}

void ComLineMgr::SetStatusCallback(ComStatusCallback callback, TapiSerial* serial) {
  statusCallback_ = callback;
  serial_ = serial;
}

// Does no formatting unless trace_ is set. Trace lines go out through the same status callback as
// the messages for the user.
template <class... Args>
void ComLineMgr::Trace(std::u16string_view format, const Args&... args) {
  if (!trace_) return;
  Report(platform::FormatChecked(format, args...));
}

void ComLineMgr::Report(const std::u16string& text) {
  if (statusCallback_ != nullptr) statusCallback_(text.c_str(), 0, serial_);
}

void ComLineMgr::ReportLineDead() {
  if (statusCallback_ != nullptr) statusCallback_(nullptr, kLineDead, serial_);
}

// Clearing the handle makes a second call harmless, which matters because an idle call closes it
// once in OnCallState and again through HangUp.
void ComLineMgr::CloseCommHandle() {
  if (commHandle_ != nullptr) CloseHandle(commHandle_);
  commHandle_ = nullptr;
}

// The session is created once and kept, while the version is negotiated on each call. Having no
// devices counts as failure even when lineInitialize gives 0, so callers must go by the return
// value and not by the status.
bool ComLineMgr::Initialize(LONG* status) {
  if (app_ == nullptr) {
    const LONG result = lineInitialize(&app_, ApplicationInstance(), &TapiLineCallback, "Registration Line Mgr", &devices_);
    if (result != 0 || devices_ == 0) {
      if (status != nullptr) *status = result;
      return false;
    }
  }
  Trace(u"Got line app %lX     about to negotiate", static_cast<DWORD>(reinterpret_cast<UINT_PTR>(app_)));
  LINEEXTENSIONID extension{};
  const LONG result = lineNegotiateAPIVersion(app_, 0, kLowestApiVersion, kHighestApiVersion, &version_, &extension);
  Trace(u"Negotiated version %lX with stat %lX", version_, static_cast<DWORD>(result));
  if (result != 0) {
    if (status != nullptr) *status = result;
    return false;
  }
  return true;
}

bool ComLineMgr::OpenLine(LONG* status, DWORD deviceId) {
  Trace(u"About to lineInit");
  if (!Initialize(status)) return false;
  if (line_ == nullptr) {
    // Built once and kept, because Dial passes the same record to lineMakeCallW after the line is
    // open.
    if (callParams_.empty()) {
      callParams_ = SizedRecord(kCallParamsSize);
      PutParam(callParams_, offsetof(LINECALLPARAMS, dwBearerMode), LINEBEARERMODE_VOICE);
      PutParam(callParams_, offsetof(LINECALLPARAMS, dwMinRate), 2400);
      PutParam(callParams_, offsetof(LINECALLPARAMS, dwMaxRate), 9600);
      PutParam(callParams_, offsetof(LINECALLPARAMS, dwMediaMode), LINEMEDIAMODE_DATAMODEM);
      PutParam(callParams_, offsetof(LINECALLPARAMS, dwAddressMode), LINEADDRESSMODE_ADDRESSID);
    }
    const LONG result = lineOpen(app_, deviceId, &line_, version_, 0, instance_, LINECALLPRIVILEGE_NONE,
                                 LINEMEDIAMODE_DATAMODEM, reinterpret_cast<const LINECALLPARAMS*>(callParams_.data()));
    if (status != nullptr) *status = result;
    if (result != 0) {
      line_ = nullptr;
      MessageBoxW(nullptr, u"A phone line could not be opened", nullptr, MB_OK);
      return false;
    }
    Trace(u"Got the line %lX", static_cast<DWORD>(reinterpret_cast<UINT_PTR>(line_)));
  }
  return line_ != nullptr;
}

// Turns the number into the form the line's location settings call for: the open line gives its
// device id, and lineTranslateAddressW applies that device's dialling rules. Any step that fails
// falls back to the number as given, so dialling still goes ahead. The number must not be null;
// Dial passes an empty text in that case.
std::u16string ComLineMgr::TranslateNumber(const WCHAR* number) {
  std::vector<BYTE> id = SizedRecord(kLineIdSize);
  if (lineGetIDW(line_, 0, nullptr, LINECALLSELECT_LINE, reinterpret_cast<LPVARSTRING>(id.data()), u"tapi/line") != 0)
    return number;
  const std::optional<DWORD> device = ReadLineDeviceId(id);
  if (!device) return number;
  std::vector<BYTE> output = SizedRecord(kTranslateSize);
  if (lineTranslateAddressW(app_, *device, kHighestApiVersion, number, 0, 0,
                            reinterpret_cast<LPLINETRANSLATEOUTPUT>(output.data())) != 0)
    return number;
  const std::optional<std::u16string> dialable = ReadDialableString(output);
  return dialable && !dialable->empty() ? *dialable : std::u16string(number);
}

bool ComLineMgr::Dial(const WCHAR* number, DWORD deviceId) {
  Trace(u"Checking Line Available");
  // HangUp leaves stop_ set, so a new call has to clear it. It is cleared here and not in
  // WaitForConnect, so that a stop raised while the line opens or the call is placed still ends
  // the wait.
  stop_ = false;
  LONG status = 0;
  if (!OpenLine(&status, deviceId)) {
    Report(GetComMgrText(ComMgrText::NoLine));
    return false;
  }
  PutParam(callParams_, offsetof(LINECALLPARAMS, dwAddressMode), 0);
  Trace(u"About to call number");
  const std::u16string dialable = TranslateNumber(number != nullptr ? number : u"");
  const LONG result = lineMakeCallW(line_, &call_, dialable.c_str(), 0,
                                    reinterpret_cast<const LINECALLPARAMS*>(callParams_.data()));
  Trace(u"Back from Make call stat = %lX", static_cast<DWORD>(result));
  // Only a negative value is an error. A positive one is a request number, and its outcome arrives
  // later as LINE_REPLY.
  if (result < 0) {
    call_ = nullptr;
    Report(LineErrorText(result));
    return false;
  }
  return WaitForConnect();
}

// Pumps messages because the TAPI callback runs from this thread's message loop; without the pump
// no call state would arrive. Success is judged by commHandle_ alone, so a call that connects
// without giving a handle counts as failed.
bool ComLineMgr::WaitForConnect() {
  lastReply_ = LINEERR_OPERATIONFAILED;
  const DWORD start = GetTickCount();
  while (!stop_ && commHandle_ == nullptr) {
    if (cancelFlag_ != nullptr && *cancelFlag_ != 0) break;
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        // The quit belongs to the loop that called this wait.
        PostQuitMessage(static_cast<int>(message.wParam));
        break;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 0x20,
    // or 32 ms.
    if (GetTickCount() - start > kConnectWaitMs) stop_ = true;
  }
  return commHandle_ != nullptr;
}

void ComLineMgr::OnMessage(DWORD device, DWORD message, DWORD_PTR param1, DWORD_PTR param2, DWORD_PTR param3) {
  Trace(u"ComCallBack  dev:%lX   msg:%lX   p1:%lX  p2:%lX  p3:%lX", device, message, static_cast<DWORD>(param1),
        static_cast<DWORD>(param2), static_cast<DWORD>(param3));
  switch (message) {
    // For this message the device argument is the call handle. It is only 32 bits wide, so call_
    // is cut to the same width before the two are compared.
    case LINE_CALLSTATE:
      // A late message of a call this manager let go of says nothing about the current one.
      if (call_ == nullptr || static_cast<DWORD>(reinterpret_cast<UINT_PTR>(call_)) != device) return;
      OnCallState(static_cast<DWORD>(param1), static_cast<DWORD>(param2), static_cast<DWORD>(param3));
      return;
    case LINE_CLOSE:
      // The system has already closed the line, so the handles are dropped without lineClose or
      // lineDeallocateCall. app_ stays, and the next Dial opens a new line in the same session.
      line_ = nullptr;
      call_ = nullptr;
      Report(u"Line was closed");
      ReportLineDead();
      CloseCommHandle();
      connected_ = false;
      // Nothing can connect on a closed line.
      stop_ = true;
      return;
    case LINE_LINEDEVSTATE:
    case LINE_CREATE: return;
    case LINE_REPLY: {
      // Narrowed to 32 bits before the sign is read, so that a code with its top bit set compares
      // equal to the negative LINEERR values.
      const LONG result = static_cast<LONG>(static_cast<DWORD>(param2));
      if (result != 0) {
        Trace(u"LINE_REPLY error: %lX", static_cast<DWORD>(result));
        Trace(u"%s", LineErrorText(result).c_str());
        stop_ = true;
      } else {
        // Success here only means the request was accepted. The wait goes on until a connected
        // state brings the comm handle.
        Trace(u"LINE_REPLY: successfully replied.\n");
      }
      replySeen_ = true;
      lastReply_ = result;
      return;
    }
    default: Trace(u"lineCallbackFunc message ignored\n"); return;
  }
}

void ComLineMgr::OnCallState(DWORD state, DWORD detail, DWORD privilege) {
  lastCallState_ = state;
  stateSeen_ = true;
  if (privilege != 0) {
    // A monitor can only watch a call, not control it, so the call is let go and its state is not
    // looked at.
    if (privilege == LINECALLPRIVILEGE_MONITOR) {
      Trace(u"line given monitor privilege; closing\n");
      HangUp();
      return;
    }
    if (privilege != LINECALLPRIVILEGE_OWNER) {
      Trace(u"Unknown LINECALLPRIVILEGE message: closing\n");
      HangUp();
      return;
    }
    Trace(u"line given owner privilege; closing\n");
    HangUp();
  }
  switch (state) {
    case LINECALLSTATE_IDLE:
      CloseCommHandle();
      connected_ = false;
      // call_ is cleared only if the release works. HangUp below then skips the call, or tries
      // again when it did not.
      if (call_ != nullptr && lineDeallocateCall(call_) == 0) call_ = nullptr;
      Report(GetComMgrText(ComMgrText::Idle));
      ReportLineDead();
      HangUp();
      return;
    case LINECALLSTATE_DIALTONE: Report(GetComMgrText(ComMgrText::DialTone)); return;
    case LINECALLSTATE_DIALING: Report(GetComMgrText(ComMgrText::Dialing)); return;
    case LINECALLSTATE_RINGBACK: Report(GetComMgrText(ComMgrText::RingBack)); return;
    case LINECALLSTATE_PROCEEDING: Report(GetComMgrText(ComMgrText::Proceeding)); return;
    case LINECALLSTATE_BUSY:
      stop_ = true;
      Report(GetComMgrText(ComMgrText::Busy));
      HangUp();
      return;
    case LINECALLSTATE_SPECIALINFO:
      stop_ = true;
      Report(GetComMgrText(ComMgrText::SpecialInfo));
      HangUp();
      return;
    case LINECALLSTATE_CONNECTED:
      // The text is chosen before OnConnected sets connected_, so a first connection is not
      // reported as a repeat.
      Report(GetComMgrText(connected_ ? ComMgrText::AlreadyConnected : ComMgrText::Connected));
      if (!connected_) OnConnected();
      return;
    case LINECALLSTATE_DISCONNECTED:
      Report(GetComMgrText(DisconnectTextOf(detail)));
      ReportLineDead();
      // The states that end a call set stop_, so WaitForConnect leaves its loop at the next check
      // and does not sit out its time limit.
      connected_ = false;
      stop_ = true;
      HangUp();
      return;
    default: Trace(u"Unhandled LINECALLSTATE message\n"); return;
  }
}

void ComLineMgr::OnConnected() {
  // Set before the handle is asked for, so a repeated connected message does not fetch a second
  // handle over the first.
  connected_ = true;
  std::vector<BYTE> id = SizedRecord(kCommIdSize);
  const LONG result =
      lineGetIDW(nullptr, 0, call_, LINECALLSELECT_CALL, reinterpret_cast<LPVARSTRING>(id.data()), u"comm/datamodem");
  const std::optional<HANDLE> handle = result == 0 ? ReadCommHandle(id) : std::nullopt;
  if (!handle || *handle == nullptr) {
    // A handle given in a record that cannot be read cannot be closed either; the call fails.
    stop_ = true;
    return;
  }
  commHandle_ = *handle;
}

// Ends the current call and resets the call's state; with no call it does only the reset. The
// guard turns a nested call into a no-op, since a call state handled while the TAPI calls below
// run would lead back here through OnCallState.
void ComLineMgr::HangUp() {
  if (hangingUp_) return;
  hangingUp_ = true;
  if (call_ != nullptr) {
    // The record is reused for every hang-up, so its size field is written again before TAPI reads
    // it.
    platform::PutLittleEndian<DWORD>(callStatus_.data(), kCallStatusSize);
    const bool idle = lineGetCallStatus(call_, reinterpret_cast<LPLINECALLSTATUS>(callStatus_.data())) == 0 &&
                      platform::GetLittleEndian<DWORD>(&callStatus_[offsetof(LINECALLSTATUS, dwCallState)]) ==
                          LINECALLSTATE_IDLE;
    // A status query that fails also counts as not idle, so the call is dropped when in doubt.
    if (!idle) lineDrop(call_, nullptr, 0);
    for (int attempt = 0; attempt < kDeallocateTries; ++attempt) {
      // lineDrop finishes in the background and a call can be released only once it is idle, so
      // each try waits first. This blocks the thread for 100 ms a try, up to kDeallocateTries
      // times.
      Sleep(kDeallocatePauseMs);
      const LONG result = lineDeallocateCall(call_);
      // A handle the system no longer knows is gone already.
      if (result == 0 || result == LINEERR_INVALCALLHANDLE) break;
    }
  }
  stop_ = true;
  call_ = nullptr;
  CloseCommHandle();
  connected_ = false;
  hangingUp_ = false;
}

// Goes from the inside out: the call, then the line it is on, then the session that owns the line.
// Cleared handles make a second Shutdown harmless, such as the one from the destructor.
void ComLineMgr::Shutdown() {
  HangUp();
  if (line_ != nullptr) lineClose(line_);
  line_ = nullptr;
  if (app_ != nullptr) lineShutdown(app_);
  app_ = nullptr;
}

std::u16string ComLineMgr::LineErrorText(LONG code) {
  switch (code) {
    case 0: return u"";
    case LINEERR_CALLUNAVAIL: return GetComMgrText(ComMgrText::CallUnavailable);
    case LINEERR_RESOURCEUNAVAIL: return GetComMgrText(ComMgrText::ResourceUnavailable);
    case LINEERR_ADDRESSBLOCKED: return GetComMgrText(ComMgrText::AddressBlocked);
    // The unknown-error text is used as a format that takes the code as its one argument, so a
    // changed text must keep a matching placeholder.
    default: return platform::FormatChecked(GetComMgrText(ComMgrText::UnknownLineError), static_cast<DWORD>(code));
  }
}

// Returns null when TAPI cannot be started, and otherwise a list with at least one entry.
std::unique_ptr<HgStringList> ComLineMgr::GetModemList() {
  if (!Initialize(nullptr)) return nullptr;
  auto list = std::make_unique<HgStringList>();
  for (DWORD device = 0; device < devices_; ++device) {
    std::vector<BYTE> caps = SizedRecord(kDevCapsStartSize);
    LONG result = LINEERR_STRUCTURETOOSMALL;
    for (int tries = 0; tries < kDevCapsTries; ++tries) {
      result = lineGetDevCapsW(app_, device, version_, 0, reinterpret_cast<LPLINEDEVCAPS>(caps.data()));
      // A call can succeed and still report that it needs more room. If 1264 bytes were given and
      // 3000 are needed, the record is rebuilt at 3000 and the next round ends with result 0.
      const std::optional<DWORD> needed = ReadNeededSize(caps);
      if (result != 0 || !needed || *needed <= caps.size()) break;
      // Marks the answer as incomplete, so that running out of tries or passing the size limit
      // skips the device and does not read a cut-off record.
      result = LINEERR_STRUCTURETOOSMALL;
      if (*needed > kDevCapsMaxSize) break;
      caps = SizedRecord(*needed);
    }
    if (result != 0) {
      if (const WCHAR* text = DevCapsErrorTrace(result)) Trace(u"%s", text);
      continue;
    }
    const std::optional<DevCapsInfo> info = ReadDevCaps(caps);
    if (!info || (info->mediaModes & LINEMEDIAMODE_DATAMODEM) == 0) continue;
    // The device number follows the caret, as in "Modem^2". It is the TAPI index and not the place
    // in the list, because skipped devices leave gaps.
    list->AddString(platform::FormatChecked(u"%s^%u", info->lineName.c_str(), device));
  }
  if (list->GetCount() == 0) list->AddString(GetComMgrText(ComMgrText::NoModem));
  return list;
}
