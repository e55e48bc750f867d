// Running objects: an object that distinguishes being loaded from running, and OleRun, which
// puts such an object into its running state.
#pragma once

#include "win/com.h"

struct IBindCtx;

// {00000126-0000-0000-C000-000000000046}
constexpr IID IID_IRunnableObject{0x00000126, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IRunnableObject : IUnknown {
  virtual HRESULT GetRunningClass(CLSID* lpClsid) = 0;
  virtual HRESULT Run(IBindCtx* pbc) = 0;
  virtual BOOL IsRunning() = 0;
  virtual HRESULT LockRunning(BOOL fLock, BOOL fLastUnlockCloses) = 0;
  virtual HRESULT SetContainedObject(BOOL fContained) = 0;

 protected:
  ~IRunnableObject() = default;
};
template <>
inline constexpr const IID* platform::kInterfaceId<IRunnableObject> = &IID_IRunnableObject;

// S_OK for an object without IRunnableObject or already running; otherwise the result of its
// Run, without a bind context. E_INVALIDARG for a null object.
HRESULT OleRun(LPUNKNOWN pUnknown);
