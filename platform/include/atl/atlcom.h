// COM objects in the shape of the classic template library: a root class with the reference
// count and an interface map, and CComObject, which makes the IUnknown of a class built on it.
//
//   class CSink : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch {
//    public:
//     BEGIN_COM_MAP(CSink)
//       COM_INTERFACE_ENTRY(IDispatch)
//       COM_INTERFACE_ENTRY_IID(DIID_Events, IDispatch)
//     END_COM_MAP()
//     ...
//   };
//   CComObject<CSink>* sink = nullptr;
//   CComObject<CSink>::CreateInstance(&sink);  // no reference yet: the first AddRef or query takes one
#pragma once

#include <atomic>
#include <new>

#include "atl/atlbase.h"

struct CComSingleThreadModel {};
struct CComMultiThreadModel {};

namespace platform {

// One entry of an interface map; the map ends with an entry without a cast. The entry holds its
// own copy of the IID: a map made in several files then refers to no file's own constant.
struct ComMapEntry {
  IID iid;
  IUnknown* (*cast)(void* object);
};

// The interface `riid` names, from the map; IID_IUnknown gives the first entry's.
inline HRESULT MapQueryInterface(void* object, const ComMapEntry* entries, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  for (const ComMapEntry* entry = entries; entry->cast != nullptr; ++entry) {
    if (IsEqualGUID(riid, entry->iid) || (entry == entries && IsEqualGUID(riid, IID_IUnknown))) {
      IUnknown* found = entry->cast(object);
      found->AddRef();
      *ppv = found;
      return S_OK;
    }
  }
  return E_NOINTERFACE;
}

}  // namespace platform

// The reference count (atomic in both models: a program's peers may release from their own
// threads) and the construction hooks.
template <class ThreadModel>
class CComObjectRootEx {
 public:
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

 protected:
  ULONG InternalAddRef() { return static_cast<ULONG>(++m_dwRef); }
  ULONG InternalRelease() { return static_cast<ULONG>(--m_dwRef); }

  std::atomic<LONG> m_dwRef{0};
};

#define BEGIN_COM_MAP(x)                                          \
 public:                                                          \
  using AtlComMapClass = x;                                       \
  static const ::platform::ComMapEntry* AtlComMapEntries() {      \
    static const ::platform::ComMapEntry entries[] = {
#define COM_INTERFACE_ENTRY_IID(iid, x)                                                       \
  {(iid), [](void* object) -> IUnknown* {                                                     \
     return static_cast<x*>(static_cast<AtlComMapClass*>(object));                           \
   }},
#define COM_INTERFACE_ENTRY(x) COM_INTERFACE_ENTRY_IID(*::platform::kInterfaceId<x>, x)
#define END_COM_MAP()                                                                  \
  {GUID_NULL, nullptr}};                                                               \
  return entries;                                                                      \
  }                                                                                    \
  HRESULT AtlInternalQueryInterface(REFIID riid, void** ppv) {                         \
    return ::platform::MapQueryInterface(this, AtlComMapEntries(), riid, ppv);         \
  }                                                                                    \
  IUnknown* GetUnknown() { return AtlComMapEntries()[0].cast(this); }

// The object a class built on CComObjectRootEx becomes: deleted when its last reference goes.
template <class Base>
class CComObject final : public Base {
 public:
  CComObject() = default;
  ~CComObject() { this->FinalRelease(); }

  ULONG AddRef() override { return this->InternalAddRef(); }
  ULONG Release() override {
    const ULONG count = this->InternalRelease();
    if (count == 0) delete this;
    return count;
  }
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return this->AtlInternalQueryInterface(riid, ppv); }

  // A new object with no reference yet, after its FinalConstruct; null and its error when that
  // fails.
  static HRESULT CreateInstance(CComObject<Base>** pp) {
    if (pp == nullptr) return E_POINTER;
    *pp = nullptr;
    auto* object = new (std::nothrow) CComObject<Base>();
    if (object == nullptr) return E_OUTOFMEMORY;
    object->InternalAddRef();  // FinalConstruct may hand out and take back references
    const HRESULT hr = object->FinalConstruct();
    object->InternalRelease();
    if (FAILED(hr)) {
      delete object;
      return hr;
    }
    *pp = object;
    return S_OK;
  }
};
