// The site the Windows Media Player manager gives its hosted control: as a service of it, the
// control finds IWMPRemoteMediaServices, whose "Remote" makes it attach to the running player.
#pragma once

#include "atl/atlcom.h"
#include "speaker/MediaAccess/WMPInterfaces.h"
#include "win/servprov.h"

class CRemoteHost : public CComObjectRootEx<CComSingleThreadModel>,
                    public IServiceProvider,
                    public IWMPRemoteMediaServices {
 public:
  BEGIN_COM_MAP(CRemoteHost)
  COM_INTERFACE_ENTRY(IServiceProvider)
  COM_INTERFACE_ENTRY(IWMPRemoteMediaServices)
  END_COM_MAP()

  // Every service is this object: the service id is not looked at.
  HRESULT QueryService(REFGUID guidService, REFIID riid, void** ppvObject) override;
  HRESULT GetServiceType(BSTR* type) override;
  HRESULT GetApplicationName(BSTR* name) override;
  HRESULT GetScriptableObject(BSTR* name, IDispatch** object) override;
  HRESULT GetCustomUIMode(BSTR* file) override;
};
