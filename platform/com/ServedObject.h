// Objects the machine serves through COM: the reference count, the interface query over the
// interfaces an object implements, and the accounting of live objects that tests read.
#pragma once

#include <atomic>
#include <string>

#include "win/com.h"
#include "win/propidl.h"

namespace platform {

class ComObjects;

// The IID of each interface a served object answers for; specialised beside its declaration.
template <class Interface>
inline constexpr const IID* kInterfaceId = nullptr;
template <>
inline constexpr const IID* kInterfaceId<IUnknown> = &IID_IUnknown;
template <>
inline constexpr const IID* kInterfaceId<IPropertyStore> = &IID_IPropertyStore;

class ServedObject {
 public:
  ServedObject(const ServedObject&) = delete;
  ServedObject& operator=(const ServedObject&) = delete;
  virtual ~ServedObject() = default;

  const std::string& Kind() const { return kind_; }

 protected:
  // Made with one reference, counted live on the current machine under `kind`.
  explicit ServedObject(std::string kind);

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
