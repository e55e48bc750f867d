/*
 * Keeps a list of class objects, each with a counted reference, the apartment that registered it
 * and a cookie for revoking it. One mutex guards the list, and the Co functions reach it through
 * the current machine.
 */
#include "platform/com/ClassObjects.h"

#include <algorithm>

#include "platform/com/ComObjects.h"
#include "platform/com/ServedObject.h"

namespace platform {

// The record of served objects is made first, so that it outlives the class objects released here.
ClassObjects::ClassObjects(Machine& machine) { machine.Get<ComObjects>(); }

ClassObjects::~ClassObjects() {
  for (const Entry& entry : entries_) entry.object->Release();
}

HRESULT ClassObjects::Register(REFCLSID clsid, IUnknown* object, DWORD* cookie) {
  if (object == nullptr || cookie == nullptr) return E_INVALIDARG;
  object->AddRef();
  std::lock_guard<std::mutex> lock(mutex_);
  *cookie = nextCookie_++;
  // The caller's apartment is recorded so that Find can tell when its program has ended.
  entries_.push_back({clsid, object, Apartment::Current(), *cookie});
  return S_OK;
}

HRESULT ClassObjects::Revoke(DWORD cookie) {
  IUnknown* object = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.cookie == cookie; });
    if (it == entries_.end()) return E_INVALIDARG;
    object = it->object;
    entries_.erase(it);
  }
  // Released outside the lock, because a last release runs the object's own code, which could call
  // back into this class and block on the mutex.
  object->Release();
  return S_OK;
}

IUnknown* ClassObjects::Find(REFCLSID clsid) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Entry& entry : entries_) {
    // Entries of ended programs are passed over, so a later registration of the same class is
    // still found.
    if (!IsEqualGUID(entry.clsid, clsid) || entry.home.Ended()) continue;
    // Taken under the lock, so a concurrent Revoke cannot drop the last reference first.
    entry.object->AddRef();
    return entry.object;
  }
  return nullptr;
}

}  // namespace platform

HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD, DWORD, LPDWORD lpdwRegister) {
  return platform::Machine::Current().Get<platform::ClassObjects>().Register(rclsid, pUnk, lpdwRegister);
}

HRESULT CoRevokeClassObject(DWORD dwRegister) {
  return platform::Machine::Current().Get<platform::ClassObjects>().Revoke(dwRegister);
}

HRESULT CoDisconnectObject(LPUNKNOWN pUnk, DWORD) {
  if (pUnk == nullptr) return E_INVALIDARG;
  if (auto* served = dynamic_cast<platform::ServedObject*>(pUnk)) served->Disconnect();
  return S_OK;
}
