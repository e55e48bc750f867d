/*
 * Places the call through the inherited line manager, then takes the call's comm handle as the
 * device's port and opens it for use.
 */
#include "registration/delivery/TapiHayes.h"

#include "win/text.h"

TapiHayes::TapiHayes(const WCHAR* name) : HayesDevice(name) {}

TapiHayes::~TapiHayes() { HangUp(); }

bool TapiHayes::DialNumber(const char* number, void*) {
  SetAddress(number);
  const std::u16string wide = platform::ClassicToWide(Address());
  Log(u"About to call number");
  Log(wide.c_str());
  if (!GetLineMgr().Dial(wide.c_str(), deviceId_)) {
    Log(u"Tapi did not connect to number");
    return false;
  }
  TakeCallPort();
  Log(u"About to open device");
  OpenX();
  Log(u"Back from OpenX");
  Log(ReadHandle() != nullptr ? u"Unit is valid" : u"Unit NOT Valid ! ! ! ");
  Settings().connected = 1;
  return true;
}

LONG TapiHayes::HangUp() {
  // The manager closes the port first; forgetting the handles then keeps the serial device from
  // closing it a second time.
  GetLineMgr().Shutdown();
  ForgetHandles();
  return 0;
}

void TapiHayes::ClearDeviceId() { deviceId_ = LINEMAPPER; }
