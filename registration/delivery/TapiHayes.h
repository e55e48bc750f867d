// The modem registration's device: a Hayes device whose call TAPI places on the chosen modem
// (or on a line TAPI picks when none was chosen).
#pragma once

#include "registration/delivery/HayesDevice.h"

class TapiHayes : public HayesDevice {
 public:
  explicit TapiHayes(const WCHAR* name);
  ~TapiHayes() override;

  // True when the call connected; the call's port is then the device's. `unused` is not written.
  virtual bool DialNumber(const char* number, void* unused);
  // Ends the call and lets TAPI go; the manager closes the call's port.
  virtual LONG HangUp();
  virtual void ClearDeviceId();

  void SetDeviceId(DWORD id) { deviceId_ = id; }
  DWORD DeviceId() const { return deviceId_; }

 private:
  DWORD deviceId_ = LINEMAPPER;
};
