// The class objects running programs registered with CoRegisterClassObject, which local-server
// activation hands out while their program runs.
#pragma once

#include <mutex>
#include <vector>

#include "platform/com/Apartment.h"
#include "platform/machine/Machine.h"
#include "win/com.h"

namespace platform {

class ClassObjects : public Machine::Component {
 public:
  explicit ClassObjects(Machine& machine);
  // Releases what is still registered (a program that crashed never revoked its own).
  ~ClassObjects() override;

  HRESULT Register(REFCLSID clsid, IUnknown* object, DWORD* cookie);
  // E_INVALIDARG for a cookie not given or already revoked.
  HRESULT Revoke(DWORD cookie);
  // A new reference to the class object a running program registered for `clsid`; null when
  // none is registered or its program has ended.
  IUnknown* Find(REFCLSID clsid);

 private:
  struct Entry {
    CLSID clsid;
    IUnknown* object;
    Apartment home;
    DWORD cookie;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;
  DWORD nextCookie_ = 1;
};

}  // namespace platform
