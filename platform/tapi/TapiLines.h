// The machine's telephony: its line devices and the applications, lines and calls of the line
// functions. A call is placed by a provider: on a device with a script the call follows the
// script on the machine clock; otherwise the provider's thread dials the modem on the device's
// serial port with AT commands, in real time.
//
// Messages for an application wait in its queue and reach its callback through its hidden window
// (on the thread that called lineInitialize), one per posted window message; a scripted step runs
// when that window's timer comes due, so scripted calls move only while the thread pumps.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/Machine.h"
#include "platform/tapi/LineDevice.h"
#include "win/tapi.h"
#include "win/user.h"

namespace platform {

class Kernel;
class MachineClock;
class ModemDialer;
class SerialPorts;

class TapiLines : public Machine::Component {
 public:
  explicit TapiLines(Machine& machine);
  ~TapiLines() override;

  // Test controls.
  // Adds a device; returns its id (0, 1, ...).
  DWORD AddLine(LineDevice device);
  // The device's calls follow `script` from now on.
  void SetCallScript(DWORD device, CallScript script);
  // The next lineInitialize fails with `error`.
  void FailNextInitialize(LONG error);
  // lineTranslateAddressW fails with `error` (0: works).
  void FailTranslate(LONG error);
  // The numbers calls were placed to, in order.
  std::vector<std::u16string> Dialled() const;
  std::size_t ApplicationCount() const;
  std::size_t LineCount() const;
  std::size_t CallCount() const;

  // The line functions' work.
  LONG Initialize(LPHLINEAPP app, LINECALLBACK callback, LPDWORD devices);
  LONG Shutdown(HLINEAPP app);
  LONG Negotiate(HLINEAPP app, DWORD device, DWORD low, DWORD high, LPDWORD version);
  LONG GetDevCaps(HLINEAPP app, DWORD device, DWORD version, LPLINEDEVCAPS caps);
  LONG Open(HLINEAPP app, DWORD device, LPHLINE line, DWORD version, DWORD_PTR instance, DWORD privileges,
            DWORD mediaModes, const LINECALLPARAMS* params);
  LONG Close(HLINE line);
  LONG Translate(HLINEAPP app, DWORD device, DWORD version, LPCWSTR address, DWORD card, LPLINETRANSLATEOUTPUT out);
  LONG MakeCall(HLINE line, LPHCALL call, LPCWSTR address, const LINECALLPARAMS* params);
  LONG Drop(HCALL call);
  LONG Deallocate(HCALL call);
  LONG GetCallStatus(HCALL call, LPLINECALLSTATUS status);
  LONG GetId(HLINE line, HCALL call, DWORD select, LPVARSTRING out, LPCWSTR deviceClass);

  // The hidden window's messages.
  void DeliverNext(HWND window);
  void RunDueSteps(HWND window);

  // The modem provider's reports, from its thread.
  void ProviderState(HCALL call, DWORD state, DWORD detail);
  void ProviderReply(HCALL call, DWORD request, LONG result);

 private:
  struct Message {
    DWORD device;
    DWORD message;
    DWORD_PTR instance;
    DWORD_PTR params[3];
  };
  struct App {
    HWND window = nullptr;
    LINECALLBACK callback = nullptr;
    std::deque<Message> queue;
  };
  struct Line {
    HLINEAPP app;
    DWORD device;
    DWORD_PTR instance;
  };
  struct Call {
    HLINE line = nullptr;
    HLINEAPP app = nullptr;
    DWORD device = 0;
    DWORD_PTR instance = 0;
    DWORD state = 0;
    DWORD detail = 0;
    DWORD privilege = LINECALLPRIVILEGE_OWNER;
    HANDLE port = nullptr;  // the provider's own handle of the device's port while it holds it
    std::shared_ptr<ModemDialer> dialer;
    int refusedDeallocations = 0;
  };
  struct Scheduled {
    std::chrono::nanoseconds due;
    HLINEAPP app;
    HCALL call;
    bool reply;  // the LINE_REPLY of `request`, else `step`
    DWORD request;
    LONG result;
    CallStep step;
  };
  using Locked = std::unique_lock<std::mutex>;

  // Each runs under mutex_, and calls no function of the platform that takes a lock of the
  // machine (which its teardown holds while this component goes).
  App* FindApp(HLINEAPP app);
  Line* FindLine(HLINE line);
  Call* FindCall(HCALL call);
  // Queues a message for `app`; the window to post to is returned (null when there is none).
  HWND Queue(HLINEAPP app, Message message);
  // `privilege` goes with the message when the script changes it (0 otherwise); a port the call
  // lets go of goes in `ports`, to be closed outside the lock.
  void SetCallState(HCALL handle, Call& call, DWORD state, DWORD detail, std::vector<HWND>& posts,
                    std::vector<HANDLE>& ports, DWORD privilege = 0);
  // Takes the calls (or the lines' calls) out; their ports and dialers go in `released`.
  void ReleaseCall(HCALL handle, std::vector<HANDLE>& ports, std::vector<std::shared_ptr<ModemDialer>>& dialers);
  void RemoveLine(HLINE handle, std::vector<HANDLE>& ports, std::vector<std::shared_ptr<ModemDialer>>& dialers);
  HANDLE OpenPort(int number);
  DWORD NextRequest();

  // Outside mutex_.
  static void Post(const std::vector<HWND>& windows);
  static void Release(const std::vector<HANDLE>& ports, const std::vector<std::shared_ptr<ModemDialer>>& dialers);
  void ArmTimer(HLINEAPP app);

  Kernel& kernel_;
  SerialPorts& ports_;
  MachineClock& clock_;
  mutable std::mutex mutex_;  // guards the fields below
  std::vector<LineDevice> devices_;
  std::map<DWORD, CallScript> scripts_;
  std::map<HLINEAPP, App> apps_;
  std::map<HLINE, Line> lines_;
  std::map<HCALL, Call> calls_;
  std::vector<Scheduled> scheduled_;
  std::vector<std::u16string> dialled_;
  LONG failInitialize_ = 0;
  LONG failTranslate_ = 0;
  UINT_PTR nextHandle_ = 0x10;
  DWORD nextRequest_ = 1;
};

}  // namespace platform
