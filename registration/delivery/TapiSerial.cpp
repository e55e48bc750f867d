/*
 * Lends a serial device the port of a TAPI call. The line manager dials and owns the comm handle,
 * while the device only uses it between TakeCallPort and ForgetHandles. Status texts and the loss
 * of the line come back through ComMgrCallback, which the constructor registers with this object
 * as its context.
 */
#include "registration/delivery/TapiSerial.h"

#include "win/text.h"

TapiSerial::TapiSerial(const WCHAR* name) : SerialDevice(name) { lineMgr_.SetStatusCallback(&ComMgrCallback, this); }

TapiSerial::~TapiSerial() {
  // Noted before Shutdown ends the call, so that the device's own handle can be compared with it
  // afterwards.
  const HANDLE callPort = lineMgr_.CommHandle();
  lineMgr_.Shutdown();
  // The manager closed the call's port; the serial device must not close it again.
  if (callPort != nullptr && ReadHandle() == callPort) ForgetHandles();
}

void TapiSerial::TakeCallPort() { SetHandles(lineMgr_.CommHandle()); }

LONG TapiSerial::Open() {
  LONG status = 0;
  lineMgr_.OpenLine(&status, LINEMAPPER);
  if (!lineMgr_.Dial(platform::ClassicToWide(Address()).c_str(), LINEMAPPER)) return 0;
  TakeCallPort();
  OpenX();
  return 1;
}

void TapiSerial::SetCancelFlag(BYTE* flag) { lineMgr_.SetCancelFlag(flag); }

LONG TapiSerial::OnLineClosed() {
  Log(u"Tapi Closed by itself");
  ForgetHandles();
  SetAborted(true);
  return 0;
}

ComLineMgr& TapiSerial::GetLineMgr() { return lineMgr_; }

void TapiSerial::OnLineStatus(const WCHAR* text) {
  Log(text);
  ShowStatus(text);
  AppendInfo(text);
}

void ComMgrCallback(const WCHAR* text, LONG code, TapiSerial* serial) {
  if (serial == nullptr) return;
  // A dead line is told by a null text with this code; a text is shown whatever its code is.
  if (text == nullptr && code == ComLineMgr::kLineDead) {
    serial->Log(u"Line Dead in ComMgrCallback");
    serial->OnLineClosed();
    return;
  }
  if (text != nullptr) serial->OnLineStatus(text);
}
