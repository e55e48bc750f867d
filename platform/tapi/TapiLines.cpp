/*
 * Keeps the telephony state of a machine: line devices, applications, open lines and calls, and
 * turns what happens to a call into callbacks. A call is played from a script held in scheduled_
 * or dialled by a ModemDialer thread, and both paths end in Queue, which appends to the
 * application's message queue. A window message posted to the application's hidden window then
 * makes DeliverNext run the callback for one queued entry. The maps and queues are guarded by
 * mutex_, so the methods collect ports, dialers and windows under the lock and release or post to
 * them after it is dropped. Call handles are looked up afresh after each relock, since another
 * thread may have removed the call.
 */
#include "platform/tapi/TapiLines.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/comm/OpenSerialPort.h"
#include "platform/comm/SerialPorts.h"
#include "platform/kernel/Kernel.h"
#include "platform/tapi/ModemDialer.h"
#include "platform/tapi/TapiRecords.h"
#include "platform/user/WindowClasses.h"
#include "win/byteorder.h"
#include "win/text.h"

namespace platform {

namespace {

using namespace std::chrono_literals;

constexpr char16_t kTapiWindowClass[] = u"TapiLineMessages";
// Private message numbers start at WM_USER, so this does not clash with system messages that reach
// the same window.
constexpr UINT kDeliverMessage = WM_USER + 0x100;
constexpr UINT_PTR kStepTimer = 1;
constexpr DWORD kCapsFixedSize14 = sizeof(LINEDEVCAPS);
// Records for versions below 1.4 end just before dwLineFeatures, so their fixed part stops at that
// field's offset.
constexpr DWORD kCapsFixedSize10 = offsetof(LINEDEVCAPS, dwLineFeatures);

// Runs on the thread that called Initialize, as that thread owns the window; callbacks therefore
// arrive while it pumps messages.
LRESULT TapiWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kDeliverMessage) {
    Machine::Current().Get<TapiLines>().DeliverNext(window);
    return 0;
  }
  if (message == WM_TIMER && wParam == kStepTimer) {
    Machine::Current().Get<TapiLines>().RunDueSteps(window);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

struct TapiWindowClass {
  TapiWindowClass() {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = &TapiWindowProc;
    description.lpszClassName = kTapiWindowClass;
    WindowClasses::AddSystemClass(description);
  }
};
// The constructor of this static object registers the class during static initialization, ahead of
// any CreateWindowExW in Initialize.
const TapiWindowClass kTapiWindowClassRegistration;

// Callback parameters are DWORDs, so a handle keeps just its low 32 bits here.
template <class Handle>
DWORD HandleValue(Handle handle) {
  return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(handle));
}

// The digits and dialling characters of an address.
std::u16string Dialable(std::u16string_view address) {
  // Spaces, brackets, hyphens and letters are dropped: "+1 (425) 555-0100" becomes "+14255550100".
  // Translate uses this for the dialable string, while MakeCall passes on the address it was
  // given.
  std::u16string dialable;
  for (char16_t c : address)
    if ((c >= u'0' && c <= u'9') || c == u'*' || c == u'#' || c == u',' || c == u'+') dialable += c;
  return dialable;
}

// Works on UTF-16 units, one output character for each: a non-ASCII unit becomes '?', so a
// surrogate pair yields two.
std::string Narrow(std::u16string_view text) {
  std::string narrow;
  for (char16_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  return narrow;
}

// A LINECALLPARAMS record handed in (or none): 0 or its error.
LONG ReadOptionalCallParams(const LINECALLPARAMS* params, CallParameters& out) {
  // No record is not an error: `out` keeps its defaults. Otherwise the length of the record is
  // taken from its first DWORD, dwTotalSize.
  if (params == nullptr) return 0;
  const auto* bytes = reinterpret_cast<const BYTE*>(params);
  return ReadCallParams(std::span<const BYTE>(bytes, GetLittleEndian<DWORD>(bytes)), out);
}

}  // namespace

// Made first, the kernel and the ports outlive the providers that use them; held here, they are
// never looked up on the machine (whose lock its teardown holds) under this component's lock.
TapiLines::TapiLines(Machine& machine)
    : kernel_(machine.Get<Kernel>()), ports_(machine.Get<SerialPorts>()), clock_(kernel_.Clock()) {}

// Each ReleaseCall erases the first entry, so the loop ends with the map empty. Dialers are
// stopped after the lock is dropped, because ProviderState and ProviderReply need the same mutex.
TapiLines::~TapiLines() {
  std::vector<HANDLE> ports;
  std::vector<std::shared_ptr<ModemDialer>> dialers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    while (!calls_.empty()) ReleaseCall(calls_.begin()->first, ports, dialers);
  }
  Release(ports, dialers);
}

// The device ID is the position in devices_: the first line added is 0, the next 1. The other
// methods index by it after checking it against the size.
DWORD TapiLines::AddLine(LineDevice device) {
  std::lock_guard<std::mutex> lock(mutex_);
  devices_.push_back(std::move(device));
  return static_cast<DWORD>(devices_.size() - 1);
}

// Having a script is what makes MakeCall play a call instead of dialling a modem. A second script
// for the same device replaces the first; calls already made keep the steps they scheduled.
void TapiLines::SetCallScript(DWORD device, CallScript script) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_[device] = std::move(script);
}

// Applies to one Initialize, which swaps the value back to 0 as it reads it.
void TapiLines::FailNextInitialize(LONG error) {
  std::lock_guard<std::mutex> lock(mutex_);
  failInitialize_ = error;
}

// Unlike the error for Initialize, this one stays in force until it is set to 0.
void TapiLines::FailTranslate(LONG error) {
  std::lock_guard<std::mutex> lock(mutex_);
  failTranslate_ = error;
}

// Returns a copy, so the caller can read it without the lock. It holds addresses as they were
// passed to MakeCall, without those of calls refused before a request ID was given.
std::vector<std::u16string> TapiLines::Dialled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dialled_;
}

std::size_t TapiLines::ApplicationCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return apps_.size();
}

std::size_t TapiLines::LineCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_.size();
}

std::size_t TapiLines::CallCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_.size();
}

// The Find methods expect mutex_ to be held, and the pointer they return is good only until the
// entry is erased or the lock is dropped.
TapiLines::App* TapiLines::FindApp(HLINEAPP app) {
  auto it = apps_.find(app);
  return it == apps_.end() ? nullptr : &it->second;
}

TapiLines::Line* TapiLines::FindLine(HLINE line) {
  auto it = lines_.find(line);
  return it == lines_.end() ? nullptr : &it->second;
}

TapiLines::Call* TapiLines::FindCall(HCALL call) {
  auto it = calls_.find(call);
  return it == calls_.end() ? nullptr : &it->second;
}

// IDs run from 1 after a wrap: 0x7FFFFFFF is followed by 1. Staying within the positive range of
// LONG keeps them apart from the negative LINEERR codes that the same functions return.
DWORD TapiLines::NextRequest() {
  const DWORD request = nextRequest_;
  nextRequest_ = nextRequest_ >= 0x7FFFFFFF ? 1 : nextRequest_ + 1;
  return request;
}

// Needs mutex_ held. Returns the window to be posted to once the lock is dropped, or null when the
// application is gone and the message is discarded.
HWND TapiLines::Queue(HLINEAPP app, Message message) {
  App* found = FindApp(app);
  if (found == nullptr) return nullptr;
  found->queue.push_back(message);
  return found->window;
}

// A window may be listed several times, and must be: DeliverNext takes one entry per posted
// message, so three queued entries need three posts.
void TapiLines::Post(const std::vector<HWND>& windows) {
  for (HWND window : windows) PostMessageW(window, kDeliverMessage, 0, 0);
}

// Must be called without mutex_: Stop waits for the dialer's thread, and that thread could itself
// be waiting for the mutex in ProviderState or ProviderReply.
void TapiLines::Release(const std::vector<HANDLE>& ports, const std::vector<std::shared_ptr<ModemDialer>>& dialers) {
  // A provider stops before the handle it uses goes.
  for (const auto& dialer : dialers) dialer->Stop();
  for (HANDLE port : ports) CloseHandle(port);
}

// Port number 0 means the device has none. Null also stands for a port that could not be opened,
// and the error code is not passed on.
HANDLE TapiLines::OpenPort(int number) {
  if (number == 0) return nullptr;
  DWORD error = 0;
  auto port = ports_.Open(number, error);
  return port ? kernel_.Handles().Add(std::move(port)) : nullptr;
}

// Needs mutex_ held. The port and dialer are handed to the caller for Release rather than closed
// here. An unknown handle is ignored.
void TapiLines::ReleaseCall(HCALL handle, std::vector<HANDLE>& ports,
                            std::vector<std::shared_ptr<ModemDialer>>& dialers) {
  auto it = calls_.find(handle);
  if (it == calls_.end()) return;
  if (it->second.port != nullptr) ports.push_back(it->second.port);
  if (it->second.dialer) dialers.push_back(it->second.dialer);
  calls_.erase(it);
  // Steps still waiting go with the call, so ArmTimer does not wake the window for a call that no
  // longer exists.
  std::erase_if(scheduled_, [handle](const Scheduled& item) { return item.call == handle; });
}

void TapiLines::RemoveLine(HLINE handle, std::vector<HANDLE>& ports,
                           std::vector<std::shared_ptr<ModemDialer>>& dialers) {
  // Handles are gathered first because ReleaseCall erases from calls_, which would invalidate the
  // iterator of a loop still walking it.
  std::vector<HCALL> calls;
  for (const auto& [call, state] : calls_)
    if (state.line == handle) calls.push_back(call);
  for (HCALL call : calls) ReleaseCall(call, ports, dialers);
  lines_.erase(handle);
}

// Needs mutex_ held. Records the state, moves the port as the state requires and queues
// LINE_CALLSTATE; the caller then releases `ports` and posts to `posts`.
void TapiLines::SetCallState(HCALL handle, Call& call, DWORD state, DWORD detail, std::vector<HWND>& posts,
                             std::vector<HANDLE>& ports, DWORD privilege) {
  call.state = state;
  call.detail = detail;
  // A scripted call holds the port while it is connected; a modem's provider holds it throughout.
  if (!call.dialer) {
    // If the port cannot be opened the state is still reported as connected, but the handle stays
    // null and GetId answers LINEERR_INVALCALLSTATE for the call.
    if (state == LINECALLSTATE_CONNECTED && call.port == nullptr) call.port = OpenPort(devices_[call.device].port);
    if (state == LINECALLSTATE_IDLE && call.port != nullptr) {
      // Clearing call.port after passing the handle on keeps ReleaseCall from listing it for
      // closing a second time.
      ports.push_back(call.port);
      call.port = nullptr;
    }
  }
  if (HWND window = Queue(call.app, Message{HandleValue(handle), LINE_CALLSTATE, call.instance, {state, detail, privilege}}))
    posts.push_back(window);
}

LONG TapiLines::Initialize(LPHLINEAPP app, LINECALLBACK callback, LPDWORD devices) {
  if (app == nullptr || callback == nullptr || devices == nullptr) return LINEERR_INVALPOINTER;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The exchange both reads and clears the error, so the next attempt goes ahead.
    if (const LONG error = std::exchange(failInitialize_, 0); error != 0) return error;
  }
  // A popup of no size that is not shown; it exists to carry messages and the step timer to the
  // calling thread. It is made before the application is registered, so a failure leaves nothing
  // to undo.
  HWND window = CreateWindowExW(0, kTapiWindowClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (window == nullptr) return LINEERR_NOMEM;
  std::lock_guard<std::mutex> lock(mutex_);
  const auto handle = reinterpret_cast<HLINEAPP>(nextHandle_++);
  App& made = apps_[handle];
  made.window = window;
  made.callback = callback;
  *app = handle;
  *devices = static_cast<DWORD>(devices_.size());
  return 0;
}

// Closes the application's lines and their calls without sending messages about them. Deliveries
// still in the message queue find no matching application in DeliverNext and do nothing.
LONG TapiLines::Shutdown(HLINEAPP app) {
  std::vector<HANDLE> ports;
  std::vector<std::shared_ptr<ModemDialer>> dialers;
  HWND window;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    App* found = FindApp(app);
    if (found == nullptr) return LINEERR_INVALAPPHANDLE;
    window = found->window;
    std::vector<HLINE> lines;
    for (const auto& [line, state] : lines_)
      if (state.app == app) lines.push_back(line);
    for (HLINE line : lines) RemoveLine(line, ports, dialers);
    apps_.erase(app);
  }
  Release(ports, dialers);
  // DestroyWindow fails from any thread but the window's own. WM_CLOSE then lets DefWindowProcW
  // destroy it on the right thread.
  if (!DestroyWindow(window)) PostMessageW(window, WM_CLOSE, 0, 0);
  return 0;
}

LONG TapiLines::Negotiate(HLINEAPP app, DWORD device, DWORD low, DWORD high, LPDWORD version) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (FindApp(app) == nullptr) return LINEERR_INVALAPPHANDLE;
  if (version == nullptr) return LINEERR_INVALPOINTER;
  if (device >= devices_.size()) return LINEERR_BADDEVICEID;
  const LineDevice& line = devices_[device];
  // Picks the highest version both sides accept. With a device of 1.3 to 1.4 and an application
  // asking for 1.3 to 2.0, the result is 1.4 (0x00010004); had the application asked for 2.0 at
  // least, 1.4 would fall below its minimum and be refused.
  const DWORD chosen = std::min(high, line.highestVersion);
  if (low > high || chosen < std::max(low, line.lowestVersion)) return LINEERR_INCOMPATIBLEAPIVERSION;
  *version = chosen;
  return 0;
}

LONG TapiLines::GetDevCaps(HLINEAPP app, DWORD device, DWORD version, LPLINEDEVCAPS caps) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (FindApp(app) == nullptr) return LINEERR_INVALAPPHANDLE;
  if (caps == nullptr) return LINEERR_INVALPOINTER;
  if (device >= devices_.size()) return LINEERR_BADDEVICEID;
  const LineDevice& line = devices_[device];
  if (version < line.lowestVersion || version > line.highestVersion) return LINEERR_INCOMPATIBLEAPIVERSION;
  if (line.devCapsError != 0) return line.devCapsError;
  // The version the application passes decides the size of the fixed part: from 1.4 on the whole
  // LINEDEVCAPS, below it the shorter one.
  RecordWriter writer(version >= 0x00010004 ? kCapsFixedSize14 : kCapsFixedSize10);
  // The permanent ID is derived from the device ID: device 2 reports 0x1002.
  writer.Field(offsetof(LINEDEVCAPS, dwPermanentLineID), 0x1000 + device);
  writer.Field(offsetof(LINEDEVCAPS, dwStringFormat), STRINGFORMAT_UNICODE);
  writer.Field(offsetof(LINEDEVCAPS, dwAddressModes), LINEADDRESSMODE_ADDRESSID);
  writer.Field(offsetof(LINEDEVCAPS, dwNumAddresses), 1);
  writer.Field(offsetof(LINEDEVCAPS, dwBearerModes), LINEBEARERMODE_VOICE | LINEBEARERMODE_PASSTHROUGH);
  writer.Field(offsetof(LINEDEVCAPS, dwMaxRate), line.baud);
  writer.Field(offsetof(LINEDEVCAPS, dwMediaModes), line.mediaModes);
  writer.Field(offsetof(LINEDEVCAPS, dwMaxNumActiveCalls), 1);
  writer.Part(offsetof(LINEDEVCAPS, dwProviderInfoSize), offsetof(LINEDEVCAPS, dwProviderInfoOffset),
              TextBytes(u"Modem provider"));
  writer.Part(offsetof(LINEDEVCAPS, dwLineNameSize), offsetof(LINEDEVCAPS, dwLineNameOffset), TextBytes(line.name));
  writer.Part(offsetof(LINEDEVCAPS, dwDevSpecificSize), offsetof(LINEDEVCAPS, dwDevSpecificOffset),
              std::vector<BYTE>(line.devSpecificBytes, 0));
  bool complete = false;
  const LONG result = writer.WriteTo(reinterpret_cast<BYTE*>(caps), &complete);
  // For such a device the name offset is overwritten to point 16 bytes past the needed size: a
  // record needing 400 bytes gets offset 416. This is done only once the writer reports the record
  // complete.
  if (result == 0 && complete && line.badNameOffset)
    PutLittleEndian<DWORD>(reinterpret_cast<BYTE*>(caps) + offsetof(LINEDEVCAPS, dwLineNameOffset),
                           writer.NeededSize() + 16);
  return result;
}

LONG TapiLines::Open(HLINEAPP app, DWORD device, LPHLINE line, DWORD version, DWORD_PTR instance, DWORD privileges,
                     DWORD mediaModes, const LINECALLPARAMS* params) {
  // The parameters are read before the lock is taken, so an error in them is returned ahead of one
  // about the handle.
  CallParameters read;
  if (const LONG error = ReadOptionalCallParams(params, read); error != 0) return error;
  std::lock_guard<std::mutex> lock(mutex_);
  if (FindApp(app) == nullptr) return LINEERR_INVALAPPHANDLE;
  if (line == nullptr) return LINEERR_INVALPOINTER;
  if (privileges & ~(LINECALLPRIVILEGE_NONE | LINECALLPRIVILEGE_MONITOR | LINECALLPRIVILEGE_OWNER))
    return LINEERR_INVALCALLPRIVILEGE;
  // LINEMAPPER asks for any suitable device. It must be replaced by a real ID before the range
  // check below, which it would fail. The first match in the order of AddLine wins.
  if (device == LINEMAPPER) {
    // Call parameters, when given, decide the media mode to look for; the chosen device must still
    // pass the test of `mediaModes` below.
    const DWORD wanted = params != nullptr ? read.mediaMode : mediaModes;
    auto suits = [&](const LineDevice& candidate) {
      return (candidate.mediaModes & wanted) == wanted && candidate.openError == 0 &&
             version >= candidate.lowestVersion && version <= candidate.highestVersion;
    };
    auto found = std::find_if(devices_.begin(), devices_.end(), suits);
    if (found == devices_.end()) return LINEERR_LINEMAPPERFAILED;
    device = static_cast<DWORD>(found - devices_.begin());
  }
  if (device >= devices_.size()) return LINEERR_BADDEVICEID;
  const LineDevice& chosen = devices_[device];
  if (version < chosen.lowestVersion || version > chosen.highestVersion) return LINEERR_INCOMPATIBLEAPIVERSION;
  if (chosen.openError != 0) return chosen.openError;
  // All requested bits must be present: a device with 0x14 accepts 0x10 but refuses 0x18, as the
  // AND leaves 0x10.
  if ((chosen.mediaModes & mediaModes) != mediaModes) return LINEERR_INVALMEDIAMODE;
  const auto handle = reinterpret_cast<HLINE>(nextHandle_++);
  lines_[handle] = Line{app, device, instance};
  *line = handle;
  return 0;
}

LONG TapiLines::Close(HLINE line) {
  std::vector<HANDLE> ports;
  std::vector<std::shared_ptr<ModemDialer>> dialers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (FindLine(line) == nullptr) return LINEERR_INVALLINEHANDLE;
    // Takes the line's calls with it, whatever their state; no message is queued for them.
    RemoveLine(line, ports, dialers);
  }
  Release(ports, dialers);
  return 0;
}

LONG TapiLines::Translate(HLINEAPP app, DWORD device, DWORD version, LPCWSTR address, DWORD card,
                          LPLINETRANSLATEOUTPUT out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (FindApp(app) == nullptr) return LINEERR_INVALAPPHANDLE;
  if (address == nullptr || out == nullptr) return LINEERR_INVALPOINTER;
  if (device >= devices_.size()) return LINEERR_BADDEVICEID;
  // Only the lower bound of 1.0 is checked here, not the version range of the device.
  if (version < 0x00010000) return LINEERR_INCOMPATIBLEAPIVERSION;
  if (failTranslate_ != 0) return failTranslate_;
  if (card != 0) return LINEERR_INVALCARD;
  RecordWriter writer(sizeof(LINETRANSLATEOUTPUT));
  writer.Field(offsetof(LINETRANSLATEOUTPUT, dwCurrentCountry), 1);
  writer.Field(offsetof(LINETRANSLATEOUTPUT, dwDestCountry), 1);
  writer.Part(offsetof(LINETRANSLATEOUTPUT, dwDialableStringSize), offsetof(LINETRANSLATEOUTPUT, dwDialableStringOffset),
              TextBytes(Dialable(address)));
  writer.Part(offsetof(LINETRANSLATEOUTPUT, dwDisplayableStringSize),
              offsetof(LINETRANSLATEOUTPUT, dwDisplayableStringOffset), TextBytes(address));
  return writer.WriteTo(reinterpret_cast<BYTE*>(out));
}

// Returns a positive request ID at once, with the outcome reported later through LINE_REPLY.
// Without a script the device's modem is dialled; with one, the reply and steps are put on the
// schedule.
LONG TapiLines::MakeCall(HLINE line, LPHCALL call, LPCWSTR address, const LINECALLPARAMS* params) {
  CallParameters read;
  if (const LONG error = ReadOptionalCallParams(params, read); error != 0) return error;
  std::shared_ptr<ModemDialer> dialer;
  HLINEAPP app;
  LONG request;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Line* found = FindLine(line);
    if (found == nullptr) return LINEERR_INVALLINEHANDLE;
    if (call == nullptr) return LINEERR_INVALPOINTER;
    if (address == nullptr || *address == 0) return LINEERR_INVALADDRESS;
    const LineDevice& device = devices_[found->device];
    if (device.makeCallError != 0) return device.makeCallError;
    app = found->app;
    Call made;
    made.line = line;
    made.app = app;
    made.device = found->device;
    made.instance = found->instance;
    const auto script = scripts_.find(found->device);
    HANDLE port = nullptr;
    if (script == scripts_.end()) {
      // A modem's provider holds the port from the dial on.
      port = OpenPort(device.port);
      if (port == nullptr) return LINEERR_CALLUNAVAIL;
      made.port = port;
    }
    const auto handle = reinterpret_cast<HCALL>(nextHandle_++);
    request = static_cast<LONG>(NextRequest());
    dialled_.emplace_back(address);
    if (script != scripts_.end()) {
      made.refusedDeallocations = script->second.refusedDeallocations;
      // Delays add up, each step counting from the one before. With a reply after 100 ms and steps
      // after 200 and 300 ms, the due times are 100, 300 and 600 ms from now.
      auto due = clock_.Uptime() + script->second.replyAfter;
      if (script->second.replies)
        scheduled_.push_back(Scheduled{due, app, handle, true, static_cast<DWORD>(request), script->second.reply, {}});
      // Steps follow only a successful reply; a script that fails the request, or does not answer,
      // schedules none.
      if (script->second.replies && script->second.reply == 0) {
        for (const CallStep& step : script->second.steps) {
          due += step.after;
          scheduled_.push_back(Scheduled{due, app, handle, false, 0, 0, step});
        }
      }
    } else {
      made.dialer =
          std::make_shared<ModemDialer>(*this, handle, port, Narrow(address), device, static_cast<DWORD>(request));
      dialer = made.dialer;
    }
    // The call is registered and its handle stored before the dialer starts or a step runs, since
    // both report by looking the handle up.
    calls_.emplace(handle, std::move(made));
    *call = handle;
  }
  if (dialer) {
    // Started outside the lock, because the new thread's reports take mutex_.
    dialer->Start();
  } else {
    HWND window;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      window = FindApp(app)->window;
    }
    // Runs what is due already, such as a reply with no delay, and arms the timer for the rest.
    // Callbacks still wait for the message loop.
    RunDueSteps(window);
  }
  return request;
}

// A running dialer takes the request over. For a scripted call, or a dialer that has finished, the
// drop is completed here with a reply and an idle state.
LONG TapiLines::Drop(HCALL call) {
  std::shared_ptr<ModemDialer> dialer;
  DWORD request;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Call* found = FindCall(call);
    if (found == nullptr) return LINEERR_INVALCALLHANDLE;
    if (found->state == LINECALLSTATE_IDLE) return LINEERR_INVALCALLSTATE;
    request = NextRequest();
    // The shared pointer keeps the dialer alive if another thread releases the call once the lock
    // is dropped.
    dialer = found->dialer;
  }
  if (dialer && dialer->RequestDrop(request)) return static_cast<LONG>(request);
  std::vector<HWND> posts;
  std::vector<HANDLE> ports;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Looked up again, as the call may have been released while the mutex was free.
    Call* found = FindCall(call);
    if (found == nullptr) return LINEERR_INVALCALLHANDLE;
    // Cancels the rest of the script, including a reply to MakeCall that has not been sent yet.
    std::erase_if(scheduled_, [call](const Scheduled& item) { return item.call == call; });
    if (HWND window = Queue(found->app, Message{0, LINE_REPLY, found->instance, {request, 0, 0}})) posts.push_back(window);
    // The call may have become idle in the meantime; the test avoids reporting idle twice. The
    // reply is queued first, so it arrives before the state.
    if (found->state != LINECALLSTATE_IDLE) SetCallState(call, *found, LINECALLSTATE_IDLE, 0, posts, ports);
  }
  Release(ports, {});
  Post(posts);
  return static_cast<LONG>(request);
}

LONG TapiLines::Deallocate(HCALL call) {
  std::vector<HANDLE> ports;
  std::vector<std::shared_ptr<ModemDialer>> dialers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Call* found = FindCall(call);
    if (found == nullptr) return LINEERR_INVALCALLHANDLE;
    if (found->state != LINECALLSTATE_IDLE) return LINEERR_INVALCALLSTATE;
    // Counts down on idle calls only: with a value of 2 the first two attempts are refused and the
    // third releases the call.
    if (found->refusedDeallocations > 0) {
      --found->refusedDeallocations;
      return LINEERR_INVALCALLSTATE;
    }
    ReleaseCall(call, ports, dialers);
  }
  Release(ports, dialers);
  return 0;
}

LONG TapiLines::GetCallStatus(HCALL call, LPLINECALLSTATUS status) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Call* found = FindCall(call);
  if (found == nullptr) return LINEERR_INVALCALLHANDLE;
  if (status == nullptr) return LINEERR_INVALPOINTER;
  RecordWriter writer(sizeof(LINECALLSTATUS));
  writer.Field(offsetof(LINECALLSTATUS, dwCallState), found->state);
  writer.Field(offsetof(LINECALLSTATUS, dwCallStateMode), found->detail);
  writer.Field(offsetof(LINECALLSTATUS, dwCallPrivilege), found->privilege);
  return writer.WriteTo(reinterpret_cast<BYTE*>(status));
}

LONG TapiLines::GetId(HLINE line, HCALL call, DWORD select, LPVARSTRING out, LPCWSTR deviceClass) {
  if (out == nullptr || deviceClass == nullptr) return LINEERR_INVALPOINTER;
  std::lock_guard<std::mutex> lock(mutex_);
  RecordWriter writer(sizeof(VARSTRING));
  writer.Field(offsetof(VARSTRING, dwStringFormat), STRINGFORMAT_BINARY);
  // For a line the answer is its device ID as a little-endian DWORD; the class name is compared
  // without regard to case.
  if (select == LINECALLSELECT_LINE) {
    const Line* found = FindLine(line);
    if (found == nullptr) return LINEERR_INVALLINEHANDLE;
    if (_wcsicmp(deviceClass, u"tapi/line") != 0) return LINEERR_INVALDEVICECLASS;
    std::vector<BYTE> id(sizeof(DWORD));
    PutLittleEndian<DWORD>(id.data(), found->device);
    writer.Part(offsetof(VARSTRING, dwStringSize), offsetof(VARSTRING, dwStringOffset), std::move(id));
    return writer.WriteTo(reinterpret_cast<BYTE*>(out));
  }
  if (select != LINECALLSELECT_CALL) return LINEERR_INVALCALLSELECT;
  const Call* found = FindCall(call);
  if (found == nullptr) return LINEERR_INVALCALLHANDLE;
  if (_wcsicmp(deviceClass, u"comm/datamodem") != 0) return LINEERR_INVALDEVICECLASS;
  // The port is offered only while connected, although a modem's call holds it from the dial on.
  if (found->state != LINECALLSTATE_CONNECTED || found->port == nullptr) return LINEERR_INVALCALLSTATE;
  const std::vector<BYTE> name = TextBytes(devices_[found->device].name);
  // The value is a handle followed by the device name. The handle's bytes are zero for now,
  // because the size must be known before a handle is made.
  std::vector<BYTE> value(sizeof(HANDLE) + name.size());
  std::copy(name.begin(), name.end(), value.begin() + sizeof(HANDLE));
  // Passed as a copy, since `value` is used again below once the handle is filled in.
  writer.Part(offsetof(VARSTRING, dwStringSize), offsetof(VARSTRING, dwStringOffset), value);
  // The new handle is made only when the record can carry it, so none is ever lost.
  if (GetLittleEndian<DWORD>(reinterpret_cast<const BYTE*>(out)) >= writer.NeededSize()) {
    // Adds a second handle to the same port object. The application closes its own, while
    // found->port remains the call's and is closed by Release.
    const HANDLE handle = kernel_.Handles().Add(kernel_.Object(found->port));
    PutLittleEndian<UINT_PTR>(value.data(), reinterpret_cast<UINT_PTR>(handle));
    RecordWriter filled(sizeof(VARSTRING));
    filled.Field(offsetof(VARSTRING, dwStringFormat), STRINGFORMAT_BINARY);
    filled.Part(offsetof(VARSTRING, dwStringSize), offsetof(VARSTRING, dwStringOffset), std::move(value));
    return filled.WriteTo(reinterpret_cast<BYTE*>(out));
  }
  // Reached when the buffer is too small; the record written here carries no handle.
  return writer.WriteTo(reinterpret_cast<BYTE*>(out));
}

// Takes one entry per window message, oldest first. An application that has gone or has an empty
// queue leaves the callback null.
void TapiLines::DeliverNext(HWND window) {
  LINECALLBACK callback = nullptr;
  Message message{};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [handle, app] : apps_) {
      if (app.window != window || app.queue.empty()) continue;
      callback = app.callback;
      message = app.queue.front();
      app.queue.pop_front();
      break;
    }
  }
  // Called without the lock, because the callback may well call line functions that take mutex_,
  // which is not recursive.
  if (callback != nullptr)
    callback(message.device, message.message, message.instance, message.params[0], message.params[1],
             message.params[2]);
}

// Plays the steps of one application that have come due, then sets the timer for the next. Reached
// from the timer and straight from MakeCall.
void TapiLines::RunDueSteps(HWND window) {
  std::vector<HWND> posts;
  std::vector<HANDLE> ports;
  std::vector<std::shared_ptr<ModemDialer>> dialers;
  HLINEAPP app = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [handle, state] : apps_)
      if (state.window == window) app = handle;
    // A timer message can still arrive after Shutdown has removed the application.
    if (app == nullptr) return;
    const auto now = clock_.Uptime();
    std::vector<Scheduled> due;
    // In order of time; what is due at one instant keeps the script's order.
    std::stable_sort(scheduled_.begin(), scheduled_.end(),
                     [](const Scheduled& a, const Scheduled& b) { return a.due < b.due; });
    // Due items are moved to a list of their own, because ReleaseCall and RemoveLine erase from
    // scheduled_ while the items are played.
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
      if (it->app == app && it->due <= now) {
        due.push_back(*it);
        it = scheduled_.erase(it);
      } else {
        ++it;
      }
    }
    for (const Scheduled& item : due) {
      Call* call = FindCall(item.call);
      // An earlier item of this same pass may have released the call, by a failed reply or a
      // closed line.
      if (call == nullptr) continue;
      const CallStep& step = item.step;
      if (item.reply) {
        if (HWND target = Queue(app, Message{0, LINE_REPLY, call->instance, {item.request, static_cast<DWORD>(item.result), 0}}))
          posts.push_back(target);
        // A call whose request failed never existed.
        if (item.result != 0) ReleaseCall(item.call, ports, dialers);
      } else if (step.kind == CallStep::Kind::State) {
        // A privilege of 0 in a step leaves the call's own unchanged, though the message still
        // carries the 0.
        if (step.privilege != 0) call->privilege = step.privilege;
        SetCallState(item.call, *call, step.state, step.detail, posts, ports, step.privilege);
      } else if (step.kind == CallStep::Kind::Close) {
        // Copied first: RemoveLine erases the call that `call` points to.
        const HLINE line = call->line;
        const DWORD_PTR instance = call->instance;
        RemoveLine(line, ports, dialers);
        if (HWND target = Queue(app, Message{HandleValue(line), LINE_CLOSE, instance, {0, 0, 0}})) posts.push_back(target);
      } else {
        // For the remaining kinds step.state is the message number itself, with detail and
        // privilege as its first two parameters.
        if (HWND target = Queue(app, Message{HandleValue(item.call), step.state, call->instance,
                                             {step.detail, step.privilege, 0}}))
          posts.push_back(target);
      }
    }
  }
  Release(ports, dialers);
  Post(posts);
  // ArmTimer locks mutex_ itself, so it has to come after the block above.
  ArmTimer(app);
}

void TapiLines::ArmTimer(HLINEAPP app) {
  HWND window = nullptr;
  std::optional<std::chrono::nanoseconds> next;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    App* found = FindApp(app);
    if (found == nullptr) return;
    window = found->window;
    for (const Scheduled& item : scheduled_)
      if (item.app == app && (!next || item.due < *next)) next = item.due;
  }
  if (!next) {
    // A window timer repeats until killed, so it is stopped once no step is left for this
    // application.
    KillTimer(window, kStepTimer);
    return;
  }
  // Rounded up so the timer does not fire early: 2.3 ms becomes 3. A time already past is raised
  // to 1 ms. Setting the same timer ID again replaces the earlier wait.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - clock_.Uptime());
  SetTimer(window, kStepTimer, static_cast<UINT>(std::clamp<long long>(wait.count(), 1, 0x7FFFFFFF)), nullptr);
}

// A dialer's way to report a state from its own thread; the posted message carries it over to the
// application's thread. A report for a call already released is dropped.
void TapiLines::ProviderState(HCALL call, DWORD state, DWORD detail) {
  std::vector<HWND> posts;
  std::vector<HANDLE> ports;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Call* found = FindCall(call);
    if (found == nullptr) return;
    SetCallState(call, *found, state, detail, posts, ports);
  }
  Release(ports, {});
  Post(posts);
}

// Answers a request with the ID it was given by MakeCall or Drop. The window is posted to after
// the lock is released.
void TapiLines::ProviderReply(HCALL call, DWORD request, LONG result) {
  HWND window = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Call* found = FindCall(call);
    if (found == nullptr) return;
    window = Queue(found->app, Message{0, LINE_REPLY, found->instance, {request, static_cast<DWORD>(result), 0}});
  }
  if (window != nullptr) Post({window});
}

}  // namespace platform
