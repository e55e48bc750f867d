// The sink of iTunes's events: it switches its manager's use of automation off and on and keeps
// iTunes's request to quit. A manager that lets go of iTunes clears the sink's pointer, so an
// event that still arrives does nothing.
#pragma once

#include "atl/atlcom.h"
#include "speaker/MediaAccess/ITunesInterfaces.h"

class CITunesPlayerManager;

class CIiTunesEvents : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch {
 public:
  BEGIN_COM_MAP(CIiTunesEvents)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY_IID(DIID__IiTunesEvents, IDispatch)
  END_COM_MAP()

  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argumentError) override;

  CITunesPlayerManager* m_pManager = nullptr;  // not owned
};
