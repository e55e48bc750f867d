// The serial device whose port is the comm handle of a TAPI data call, placed by its own line
// manager to the device's address.
#pragma once

#include "registration/delivery/ComLineMgr.h"
#include "registration/delivery/SerialDevice.h"

class TapiSerial : public SerialDevice {
 public:
  explicit TapiSerial(const WCHAR* name);
  ~TapiSerial() override;

  // 1 when the call to the address connected and its port is ready, else 0.
  LONG Open() override;
  virtual void SetCancelFlag(BYTE* flag);
  // The line went away by itself: forgets the port and aborts what waits on it.
  virtual LONG OnLineClosed();
  virtual ComLineMgr& GetLineMgr();

  // A status text of the line: logged, shown and kept in the info string.
  void OnLineStatus(const WCHAR* text);

 protected:
  // Takes the connected call's comm handle as the port (the manager keeps and closes it).
  void TakeCallPort();

 private:
  ComLineMgr lineMgr_;
};

// The status callback a TapiSerial gives its manager.
void ComMgrCallback(const WCHAR* text, LONG code, TapiSerial* serial);
