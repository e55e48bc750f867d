// A small template library in the shape of the classic COM one: smart interface pointers and
// connection-point advising.
#pragma once

#include "win/com.h"
#include "win/ocidl.h"
#include "win/oleauto.h"

// An owned reference to an interface: released when replaced or destroyed.
template <class T>
class CComPtr {
 public:
  CComPtr() = default;
  CComPtr(T* lp) : p(lp) {  // NOLINT: converts as the classic one does
    if (p != nullptr) p->AddRef();
  }
  CComPtr(const CComPtr& other) : CComPtr(other.p) {}
  CComPtr(CComPtr&& other) noexcept : p(other.p) { other.p = nullptr; }
  ~CComPtr() { Release(); }
  CComPtr& operator=(T* lp) {
    if (lp != nullptr) lp->AddRef();
    Release();
    p = lp;
    return *this;
  }
  CComPtr& operator=(const CComPtr& other) { return *this = other.p; }
  CComPtr& operator=(CComPtr&& other) noexcept {
    if (this != &other) {
      Release();
      p = other.p;
      other.p = nullptr;
    }
    return *this;
  }

  operator T*() const { return p; }
  T& operator*() const { return *p; }
  T* operator->() const { return p; }
  // For an out-parameter: the pointer must be empty, so that nothing held is overwritten.
  T** operator&() {
    Release();
    return &p;
  }
  bool operator!() const { return p == nullptr; }

  void Release() {
    T* held = p;
    if (held != nullptr) {
      p = nullptr;
      held->Release();
    }
  }
  void Attach(T* lp) {
    Release();
    p = lp;
  }
  T* Detach() {
    T* held = p;
    p = nullptr;
    return held;
  }
  HRESULT CopyTo(T** lpp) const {
    if (lpp == nullptr) return E_POINTER;
    *lpp = p;
    if (p != nullptr) p->AddRef();
    return S_OK;
  }
  template <class Q>
  HRESULT QueryInterface(Q** lpp) const {
    static_assert(platform::kInterfaceId<Q> != nullptr, "an interface with a known IID");
    if (lpp == nullptr) return E_POINTER;
    if (p == nullptr) return E_POINTER;
    return p->QueryInterface(*platform::kInterfaceId<Q>, reinterpret_cast<void**>(lpp));
  }
  HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter = nullptr, DWORD dwClsContext = CLSCTX_ALL) {
    static_assert(platform::kInterfaceId<T> != nullptr, "an interface with a known IID");
    Release();
    return ::CoCreateInstance(rclsid, pUnkOuter, dwClsContext, *platform::kInterfaceId<T>, reinterpret_cast<void**>(&p));
  }

  T* p = nullptr;
};

namespace platform {
// The connection point for `iid` of the object `object`.
inline HRESULT AtlConnectionPoint(IUnknown* object, const IID& iid, CComPtr<IConnectionPoint>& point) {
  if (object == nullptr) return E_INVALIDARG;
  CComPtr<IConnectionPointContainer> container;
  HRESULT hr = object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  if (FAILED(hr)) return hr;
  return container->FindConnectionPoint(iid, &point);
}
}  // namespace platform

// Advises the connection point for `iid` of the object `pUnkCP` of the sink `pUnk`.
inline HRESULT AtlAdvise(IUnknown* pUnkCP, IUnknown* pUnk, const IID& iid, LPDWORD pdw) {
  CComPtr<IConnectionPoint> point;
  const HRESULT hr = platform::AtlConnectionPoint(pUnkCP, iid, point);
  return FAILED(hr) ? hr : point->Advise(pUnk, pdw);
}

inline HRESULT AtlUnadvise(IUnknown* pUnkCP, const IID& iid, DWORD dw) {
  CComPtr<IConnectionPoint> point;
  const HRESULT hr = platform::AtlConnectionPoint(pUnkCP, iid, point);
  return FAILED(hr) ? hr : point->Unadvise(dw);
}
