/*
 * Answers the hosted control's questions about its site: QueryService leads to this same object,
 * which then names the service type and the application.
 */
#include "speaker/MediaAccess/CRemoteHost.h"

#include "win/errors.h"

HRESULT CRemoteHost::QueryService(REFGUID, REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  return AtlInternalQueryInterface(riid, ppvObject);
}

HRESULT CRemoteHost::GetServiceType(BSTR* type) {
  if (type == nullptr) return E_POINTER;
  *type = SysAllocString(u"Remote");
  return *type == nullptr ? E_POINTER : S_OK;
}

HRESULT CRemoteHost::GetApplicationName(BSTR* name) {
  if (name == nullptr) return E_POINTER;
  *name = SysAllocString(u"WQX Remote Host");
  return S_OK;
}

HRESULT CRemoteHost::GetScriptableObject(BSTR* name, IDispatch** object) {
  // Both outputs may be null; those given are cleared so the caller is not left with a stale
  // pointer.
  if (name != nullptr) *name = nullptr;
  if (object != nullptr) *object = nullptr;
  return E_NOTIMPL;
}

HRESULT CRemoteHost::GetCustomUIMode(BSTR*) { return E_NOTIMPL; }
