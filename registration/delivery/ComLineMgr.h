// The TAPI line manager: opens a line on a modem, places the data call, waits for it to connect,
// hands over the call's comm handle, follows the call's states and reports them as texts to its
// status callback, hangs up and shuts TAPI down; it also lists the modems. All on the
// user-interface thread: line messages arrive while the connect wait or a transfer's idle step
// dispatches messages.
//
// Messages reach a manager by the instance it gave lineOpen, and each manager keeps its own status
// callback, so a short-lived manager (the modem list) cannot take a dialling one's messages; a
// message for a manager that is gone is dropped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win/tapi.h"
#include "win/types.h"

class HgStringList;
class TapiSerial;

// A status text, or (text null) the line-dead code.
using ComStatusCallback = void (*)(const WCHAR* text, LONG code, TapiSerial* serial);

class ComLineMgr {
 public:
  static constexpr LONG kLineDead = 68;
  static constexpr DWORD kConnectWaitMs = 50000;
  static constexpr int kDeallocateTries = 100;

  ComLineMgr();
  ComLineMgr(const ComLineMgr&) = delete;
  ComLineMgr& operator=(const ComLineMgr&) = delete;

  virtual ~ComLineMgr();
  // True when the call connected and its comm handle was obtained.
  virtual bool Dial(const WCHAR* number, DWORD deviceId);
  virtual bool OpenLine(LONG* status, DWORD deviceId);

  // Entries "<line name>^<device number>" of the lines that take data calls ("No Modem
  // Available^-1" when none); null when TAPI cannot be initialised.
  std::unique_ptr<HgStringList> GetModemList();
  void HangUp();
  void Shutdown();
  void SetStatusCallback(ComStatusCallback callback, TapiSerial* serial);
  // The user's cancel flag (not owned; may be null), seen by the connect wait.
  void SetCancelFlag(BYTE* flag) { cancelFlag_ = flag; }
  static std::u16string LineErrorText(LONG code);

  HANDLE CommHandle() const { return commHandle_; }
  bool Connected() const { return connected_; }
  DWORD LastCallState() const { return lastCallState_; }
  LONG LastReply() const { return lastReply_; }

  // A line message for this manager (TapiLineCallback).
  void OnMessage(DWORD device, DWORD message, DWORD_PTR param1, DWORD_PTR param2, DWORD_PTR param3);

 private:
  bool Initialize(LONG* status);
  bool WaitForConnect();
  std::u16string TranslateNumber(const WCHAR* number);
  void OnCallState(DWORD state, DWORD detail, DWORD privilege);
  void OnConnected();
  void Report(const std::u16string& text);
  void ReportLineDead();
  void CloseCommHandle();
  // Trace texts reach the status callback only while tracing.
  template <class... Args>
  void Trace(std::u16string_view format, const Args&... args);

  HLINEAPP app_ = nullptr;
  HLINE line_ = nullptr;
  HCALL call_ = nullptr;
  std::vector<BYTE> callParams_;
  std::vector<BYTE> callStatus_;
  HANDLE commHandle_ = nullptr;
  DWORD lastCallState_ = 0;
  bool stateSeen_ = false;
  bool connected_ = false;
  LONG lastReply_ = 0;
  bool replySeen_ = false;
  bool hangingUp_ = false;
  bool stop_ = false;
  BYTE* cancelFlag_ = nullptr;
  bool trace_ = false;
  DWORD devices_ = 0;
  DWORD version_ = 0;
  DWORD_PTR instance_ = 0;
  ComStatusCallback statusCallback_ = nullptr;
  TapiSerial* serial_ = nullptr;
};

// The line callback given to lineInitialize: passes each message to the manager it is for.
void TapiLineCallback(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2,
                      DWORD_PTR param3);
