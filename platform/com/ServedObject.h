// Objects the machine serves through COM: the reference count, the interface query over the
// interfaces an object implements, the accounting of live objects that tests read, and the
// apartment each lives in, where calls from other apartments run (Serve).
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "platform/com/Apartment.h"
#include "win/com.h"
#include "win/propidl.h"

namespace platform {

class ComObjects;

class ServedObject {
 public:
  ServedObject(const ServedObject&) = delete;
  ServedObject& operator=(const ServedObject&) = delete;
  virtual ~ServedObject() = default;

  const std::string& Kind() const { return kind_; }
  // The apartment of the thread that made it.
  const Apartment& Home() const { return home_; }
  // CoDisconnectObject: other apartments' calls answer RPC_E_DISCONNECTED from now on.
  void Disconnect() { disconnected_ = true; }

 protected:
  // Made with one reference, counted live on the current machine under `kind`.
  explicit ServedObject(std::string kind);

  // A method's body, run as a call through a proxy: at once in the object's own apartment,
  // otherwise on its thread while the caller waits (Apartment::Call), or not at all once the
  // object is disconnected.
  HRESULT Serve(const std::function<HRESULT()>& body);

  ULONG AddReference();
  // The last reference lets go of what the object holds (Released) and ends its life; a release
  // past zero is a fault the machine records, never a second destruction.
  ULONG ReleaseReference();
  // Called once, when the last reference goes.
  virtual void Released() {}

 private:
  ComObjects& objects_;
  std::string kind_;
  std::atomic<ULONG> references_{1};
  const Apartment home_;
  std::atomic<bool> disconnected_{false};
};

template <class... Interfaces>
class Served : public Interfaces..., public ServedObject {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (HRESULT failure = QueryFailure(riid); FAILED(failure)) return failure;
    if (IsEqualGUID(riid, IID_IUnknown)) *object = static_cast<IUnknown*>(&FirstInterface());
    ((*object == nullptr && IsEqualGUID(riid, *kInterfaceId<Interfaces>) ? *object = static_cast<Interfaces*>(this)
                                                                          : nullptr),
     ...);
    if (*object == nullptr) return E_NOINTERFACE;
    AddReference();
    return S_OK;
  }
  ULONG AddRef() override { return AddReference(); }
  ULONG Release() override { return ReleaseReference(); }

 protected:
  using ServedObject::ServedObject;
  // A failure the query gives before looking at the interfaces (a test's injected error, an
  // interface this object holds back).
  virtual HRESULT QueryFailure(REFIID /*riid*/) { return S_OK; }

 private:
  template <class First, class...>
  struct Head {
    using Type = First;
  };
  auto& FirstInterface() { return static_cast<typename Head<Interfaces...>::Type&>(*this); }
};

}  // namespace platform
